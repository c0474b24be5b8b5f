// OLE objects: the picture the template stores for the object, else an empty frame.
//
// The object's data sits hex-encoded in a kept attribute whose name ends in "Data" (OleData,
// Picture.PropData ...): an OLE stream or a metafile whose bytes hold a picture file
// somewhere inside. That picture is drawn into the box, keeping its shape, centred. The
// program cannot run the object's application, so without such a picture the box prints
// as a frame (the object's own frame, else all four sides), showing where it stands.
#include "report/objects/EmbeddedPicture.h"
#include "report/objects/SpecialKinds.h"

namespace orvel::report::objects
{

namespace
{

class OleObject : public SpecialObject
{
public:
    OleObject(int image, int imageStyle, int boxStyle, double inset)
        : m_image(image), m_imageStyle(imageStyle), m_boxStyle(boxStyle), m_inset(inset)
    {
    }

    double evaluate(prepare::RowContext&, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        if (m_boxStyle >= 0) {
            // An empty text: its fill and frame, as a framed empty memo prints.
            PreparedItem frame;
            frame.kind = PreparedItem::Text;
            frame.style = m_boxStyle;
            frame.rect = box;
            items->push_back(frame);
        }
        if (m_image >= 0) {
            PreparedItem picture;
            picture.kind = PreparedItem::Image;
            picture.style = m_imageStyle;
            picture.image = m_image;
            picture.rect = box.adjusted(m_inset, m_inset, -m_inset, -m_inset);
            items->push_back(picture);
        }
        return box.height();
    }

private:
    int m_image;
    int m_imageStyle;
    int m_boxStyle; // -1: no fill and no frame
    double m_inset; // the picture stays inside the frame's lines
};

QImage storedPicture(const KeptXml& kept)
{
    for (const auto& attr : kept.attributes)
        if (attr.name.endsWith(QLatin1String("Data"), Qt::CaseInsensitive)) {
            QImage img = pictureFromHex(attr.value);
            if (!img.isNull())
                return img;
        }
    return {};
}

} // namespace

std::unique_ptr<SpecialObject> compileOle(const ReportObject& object, PreparedReport* out)
{
    const QImage picture = storedPicture(object.kept);
    int image = -1;
    if (!picture.isNull()) {
        out->images.push_back(picture);
        image = int(out->images.size()) - 1;
    }
    ItemStyle box = specialBaseStyle(object);
    if (image < 0 && box.frame.sides == 0)
        box.frame.sides = FrameSpec::Left | FrameSpec::Right | FrameSpec::Top | FrameSpec::Bottom;
    const bool hasBox = box.fill.isValid() || box.frame.sides != 0;
    ItemStyle imageStyle;
    imageStyle.stretched = true;
    imageStyle.keepAspect = true;
    imageStyle.center = true;
    return std::make_unique<OleObject>(image, out->styleIndex(imageStyle),
                                       hasBox ? out->styleIndex(box) : -1,
                                       box.frame.sides ? box.frame.width / 2 : 0.0);
}

} // namespace orvel::report::objects
