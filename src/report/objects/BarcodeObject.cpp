// Bar codes: the object's data for each row (its Expression, data field or Text with
// [expressions]) encoded as the template's bar type and drawn as vector bars.
//
// Data that its bar type cannot hold (letters in an EAN-13, a wrong check digit ...) does not
// stop the report: the rest of the page is still worth printing, so the box shows the
// encoder's reason in red instead, where the user sees which row is wrong. An empty value
// prints the box alone, as a row with no code has nothing to show.
#include "report/objects/BarcodePainter.h"
#include "report/objects/KeptSettings.h"
#include "report/objects/RowValue.h"
#include "report/objects/SpecialKinds.h"
#include "report/prepare/PrepareContext.h"
#include "report/render/BoxPainting.h"
#include "report/render/ReportFonts.h"

#include <QPainter>

namespace orvel::report::objects
{

namespace
{

class BarcodeObject : public SpecialObject
{
public:
    BarcodeObject(RowValue value, std::optional<BarcodeLook> look, QString barType, int style,
                  int errorStyle)
        : m_value(std::move(value)), m_look(look), m_barType(std::move(barType)), m_style(style),
          m_errorStyle(errorStyle)
    {
    }

    double evaluate(prepare::RowContext& row, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        PreparedItem item;
        item.kind = PreparedItem::Barcode;
        item.style = m_style;
        item.rect = box;
        item.text = m_value.text(row).trimmed();
        QString error;
        if (!m_look)
            error = QStringLiteral("지원하지 않는 바코드 종류: %1").arg(m_barType);
        else if (!item.text.isEmpty())
            encodeBarcode(m_look->kind, item.text, m_look->checkDigit, &error);
        if (!error.isEmpty()) {
            item.kind = PreparedItem::Text;
            item.style = m_errorStyle;
            item.text = error;
        }
        items->push_back(std::move(item));
        return box.height();
    }

private:
    RowValue m_value;
    std::optional<BarcodeLook> m_look; // none: a bar type we cannot draw
    QString m_barType;
    int m_style;
    int m_errorStyle;
};

} // namespace

std::unique_ptr<SpecialObject> compileBarcode(const ReportObject& object, PreparedReport* out)
{
    const KeptSettings kept(object.kept);
    const bool twoDimensional = object.elementName == QLatin1String("TfrxBarcode2DView");
    const QString barType = kept.text("BarType", twoDimensional ? QStringLiteral("bcCodeQR")
                                                                : QStringLiteral("bcCode39"));
    std::optional<BarcodeLook> look;
    if (const auto kind = BarcodeSymbol::kindFromName(barType)) {
        look = BarcodeLook();
        look->kind = *kind;
        look->showText = kept.flag("ShowText", true);
        look->checkDigit = kept.flag("CalcCheckSum", false);
        look->autoSize = kept.flag("AutoSize", true);
        const double zoom = kept.number("Zoom", 1);
        look->zoom = zoom > 0.01 && zoom <= 100 ? zoom : 1;
        const int rotation = int(kept.number("Rotation", 0));
        look->rotation = rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
    }
    ItemStyle style = specialBaseStyle(object);
    style.font = kept.font();
    if (look)
        look->store(&style);
    ItemStyle errorStyle = specialBaseStyle(object);
    errorStyle.font = style.font;
    errorStyle.font.color = QColor(220, 0, 0);
    errorStyle.hAlign = HAlign::Center;
    errorStyle.vAlign = VAlign::Center;
    return std::make_unique<BarcodeObject>(RowValue::fromObject(object, "Text"), look, barType,
                                           out->styleIndex(style), out->styleIndex(errorStyle));
}

void paintBarcode(QPainter* p, const PreparedItem& item, const ItemStyle& s)
{
    const QRectF r = item.rect.normalized();
    paintBoxFill(p, r, s.fill);
    if (!item.text.isEmpty())
        paintBarcodeSymbol(p, r, item.text, BarcodeLook::of(s), ReportFonts::font(s.font),
                           s.font.color);
    paintBoxFrame(p, r, s.frame);
}

} // namespace orvel::report::objects
