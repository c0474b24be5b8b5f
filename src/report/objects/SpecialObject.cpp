/*
 * Compiles special report objects by dispatching on the object's type to each kind's compile
 * function, and paints prepared items by dispatching on the item's kind. It can also render one
 * item into a transparent image of its box. SingleItemObject serves kinds whose output does not
 * depend on the row: it emits one item with a fixed kind and style filling the box. compileBox
 * builds on it for objects printed as fill and frame only.
 */
#include "report/objects/SpecialObject.h"

#include "report/objects/SpecialKinds.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvel::report
{

using namespace objects;

namespace objects
{

namespace
{

/// An object that prints one item filling its box, the same for every row.
class SingleItemObject : public SpecialObject
{
public:
    SingleItemObject(PreparedItem::Kind kind, int style) : m_kind(kind), m_style(style) {}
    // Ignores the row: every call pushes the same item at box. It answers box's height, so the
    // object never asks its band for more room.
    double evaluate(prepare::RowContext&, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        PreparedItem item;
        item.kind = m_kind;
        item.style = m_style;
        item.rect = box;
        items->push_back(item);
        return box.height();
    }

private:
    PreparedItem::Kind m_kind;
    int m_style;
};

} // namespace

std::unique_ptr<SpecialObject> singleItemObject(PreparedItem::Kind kind, int style)
{
    return std::make_unique<SingleItemObject>(kind, style);
}

std::unique_ptr<SpecialObject> compileBox(const ReportObject& object, PreparedReport* out)
{
    ItemStyle style = specialBaseStyle(object);
    // An object with neither a fill nor any frame side prints nothing and gets no object.
    if (!style.fill.isValid() && style.frame.sides == 0)
        return nullptr;
    // A frame with no sides is stored with width 0.
    style.frame.width = style.frame.sides ? style.frame.width : 0;
    return singleItemObject(PreparedItem::Rect, out->styleIndex(style));
}

} // namespace objects

ItemStyle specialBaseStyle(const ReportObject& object)
{
    ItemStyle style;
    style.fill = object.fill;
    style.frame = object.frame;
    return style;
}

// Any type not listed answers nullptr, so the object prints nothing.
std::unique_ptr<SpecialObject> compileSpecialObject(const ReportObject& object, PreparedReport* out,
                                                    const ReportTemplate* report)
{
    switch (object.type) {
    case ReportObject::Gradient:
        return compileGradient(object, out);
    case ReportObject::CheckBox:
        return compileCheckBox(object, out);
    case ReportObject::Barcode:
        return compileBarcode(object, out);
    case ReportObject::RichText:
        return compileRichText(object, out);
    case ReportObject::Chart:
        return compileChart(object, out, report);
    case ReportObject::CrossTab:
        return compileCrossTab(object, out);
    case ReportObject::Ole:
        return compileOle(object, out);
    default:
        return nullptr;
    }
}

QImage specialItemImage(const PreparedItem& item, const ItemStyle& style,
                        const PreparedReport& report, double scale)
{
    // Normalizing keeps widths and heights positive for boxes given with negative size.
    const QRectF r = item.rect.normalized();
    // The size is rounded up and kept at least 1 pixel: a 100.2 by 40 box at scale 2 becomes 201
    // by 80 pixels, and an empty box becomes 1 by 1.
    QImage img(QSize(std::max(1, int(std::ceil(r.width() * scale))),
                     std::max(1, int(std::ceil(r.height() * scale)))),
               QImage::Format_ARGB32_Premultiplied);
    // Areas the painter leaves untouched stay transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling first and then translating maps the item's top-left corner to the image origin, so
    // the painter draws in template coordinates.
    p.scale(scale, scale);
    p.translate(-r.topLeft());
    paintSpecialItem(&p, item, style, report);
    p.end();
    return img;
}

void paintSpecialItem(QPainter* p, const PreparedItem& item, const ItemStyle& style,
                      const PreparedReport&)
{
    // Saving and restoring keeps painter changes made by a kind's paint function from reaching
    // later items. Kinds not listed paint nothing.
    p->save();
    switch (item.kind) {
    case PreparedItem::Gradient:
        paintGradient(p, item, style);
        break;
    case PreparedItem::CheckBox:
        paintCheckBox(p, item, style);
        break;
    case PreparedItem::Barcode:
        paintBarcode(p, item, style);
        break;
    case PreparedItem::RichText:
        paintRichText(p, item, style);
        break;
    case PreparedItem::Chart:
        paintChart(p, item, style);
        break;
    default:
        break;
    }
    p->restore();
}

} // namespace orvel::report
