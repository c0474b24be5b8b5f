// Rich text objects: RTF from the template or from a data field, with expressions in its
// text filled in per row, drawn as formatted text in the object's box.
#include "report/model/XmlNode.h"
#include "report/objects/KeptSettings.h"
#include "report/objects/RichTemplate.h"
#include "report/objects/RichTextLayout.h"
#include "report/objects/RtfReader.h"
#include "report/objects/SpecialKinds.h"
#include "report/prepare/PrepareContext.h"
#include "report/render/BoxPainting.h"
#include "report/template/Fr3Names.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace orvel::report::objects
{

namespace
{

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

/// The RTF bytes a value holds as hex digits; empty when it holds no such thing.
QByteArray hexRtf(const QString& value)
{
    QString digits = value;
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    if (digits.isEmpty() || digits.size() % 2 != 0 ||
        !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return {};
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    return RtfReader::isRtf(bytes) ? bytes : QByteArray();
}

/// The document a template value or a field value holds: RTF as hex digits, RTF text, or
/// else plain text. Text that claims to be RTF but cannot be read prints nothing.
RichDocument documentOf(const QVariant& value)
{
    RichDocument doc;
    RtfReader reader;
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (RtfReader::isRtf(bytes)) {
            reader.read(bytes, &doc);
            return doc;
        }
        return documentOf(XmlTree::decodeBytes(bytes));
    }
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return doc;
    const QByteArray hex = hexRtf(text);
    if (!hex.isEmpty())
        reader.read(hex, &doc);
    else if (RtfReader::isRtfText(text))
        reader.readText(text, &doc);
    else
        doc = RichDocument::fromPlainText(text);
    return doc;
}

/// The rich text a template object holds: its RichEdit attribute or child element.
QString templateRtf(const ReportObject& object)
{
    if (object.kept.hasAttribute(QLatin1String("RichEdit")))
        return object.kept.attribute(QLatin1String("RichEdit"));
    for (const XmlNode& child : object.kept.children)
        if (child.name == QLatin1String("RichEdit"))
            return child.hasAttribute(QStringLiteral("Text"))
                       ? child.attribute(QStringLiteral("Text"))
                       : child.text;
    return {};
}

class RichTextObject : public SpecialObject
{
public:
    RichTextObject(const ReportObject& object, int style, double gapX, double gapY)
        : m_style(style), m_gapX(gapX), m_gapY(gapY)
    {
        const KeptSettings kept(object.kept);
        m_stretch = fr3::stretchFromName(kept.text("StretchMode"));
        m_field = kept.text("DataField");
        m_dataSet = kept.text("DataSetName", kept.text("DataSet"));
        if (!m_field.isEmpty() && !m_dataSet.isEmpty())
            return;
        m_field.clear();
        QString delimiters = kept.text("ExpressionDelimiters");
        if (delimiters.isEmpty())
            delimiters = QStringLiteral("[,]");
        m_template = RichTemplate(documentOf(templateRtf(object)), delimiters,
                                  kept.flag("AllowExpressions", true));
        if (m_template.isConstant())
            m_payload = m_template.evaluate(prepare::RowContext()).toPayload();
    }

    double evaluate(prepare::RowContext& row, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        PreparedItem item;
        item.kind = PreparedItem::RichText;
        item.style = m_style;
        item.rect = box;
        std::optional<RichDocument> doc;
        if (!m_field.isEmpty())
            doc = documentOf(row.field(m_dataSet, m_field));
        else if (!m_template.isConstant())
            doc = m_template.evaluate(row);
        item.text = doc ? doc->toPayload() : m_payload;

        double need = box.height();
        if (m_stretch != StretchMode::None) {
            // A document without expressions is measured once.
            if (doc) {
                need = std::max(need, measure(*doc, box.width()));
            } else {
                if (!m_measured || m_measured->first != box.width())
                    m_measured.emplace(box.width(), measure(m_template.evaluate(row), box.width()));
                need = std::max(need, m_measured->second);
            }
            item.rect.setHeight(need);
        }
        items->push_back(std::move(item));
        return need;
    }

    bool grows() const override { return m_stretch != StretchMode::None; }

    bool usesTotalPages() const override
    {
        return m_template.usesVariable(QStringLiteral("TotalPages#"));
    }

    void fitBand(std::vector<PreparedItem>* items, const QRectF& box, double bandHeight,
                 bool bandStretched) const override
    {
        // Only a stretched band makes room: elsewhere the text stays in its box, cut off.
        for (PreparedItem& item : *items) {
            if (!bandStretched)
                item.rect.setHeight(box.height());
            else if (m_stretch == StretchMode::MaxHeight)
                item.rect.setHeight(std::max(item.rect.height(), bandHeight - box.top()));
        }
    }

private:
    /// Height of the document in a box of the width, gaps included.
    double measure(const RichDocument& doc, double width) const
    {
        return doc.isEmpty() ? 0 : RichTextLayout(doc, width - 2 * m_gapX).height() + 2 * m_gapY;
    }

    int m_style;
    double m_gapX, m_gapY;
    StretchMode m_stretch = StretchMode::None;
    QString m_dataSet, m_field;
    RichTemplate m_template;
    QString m_payload; // of a document without expressions
    mutable std::optional<std::pair<double, double>> m_measured;
};

} // namespace

std::unique_ptr<SpecialObject> compileRichText(const ReportObject& object, PreparedReport* out)
{
    const KeptSettings kept(object.kept);
    ItemStyle style = specialBaseStyle(object);
    style.gapX = std::clamp(kept.number("GapX", 2), 0.0, 1000.0);
    style.gapY = std::clamp(kept.number("GapY", 1), 0.0, 1000.0);
    return std::make_unique<RichTextObject>(object, out->styleIndex(style), style.gapX, style.gapY);
}

void paintRichText(QPainter* p, const PreparedItem& item, const ItemStyle& style)
{
    paintBoxFill(p, item.rect, style.fill);
    const RichDocument doc = RichDocument::fromPayload(item.text);
    if (!doc.isEmpty()) {
        const QRectF inner = item.rect.adjusted(style.gapX, style.gapY, -style.gapX, -style.gapY);
        const RichTextLayout layout(doc, inner.width());
        // Text that stays inside its box needs no clip, which keeps PDF output small.
        const bool clip = layout.height() > inner.height() || layout.width() > inner.width();
        p->save();
        if (clip)
            p->setClipRect(item.rect, Qt::IntersectClip);
        layout.draw(p, inner.topLeft());
        p->restore();
    }
    paintBoxFrame(p, item.rect, style.frame);
}

} // namespace orvel::report::objects
