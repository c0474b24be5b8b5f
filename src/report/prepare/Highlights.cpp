#include "report/prepare/Highlights.h"

#include "report/template/Fr3Names.h"

#include <cmath>

namespace orvel::report::prepare
{

namespace
{

/// Attributes of one highlight, read through a name prefix.
class HighlightAttributes
{
public:
    HighlightAttributes(const std::vector<XmlNode::Attribute>& attributes, QString prefix)
        : m_attributes(attributes), m_prefix(std::move(prefix))
    {
    }
    bool has(const char* key) const { return find(key) != nullptr; }
    QString str(const char* key) const
    {
        const XmlNode::Attribute* a = find(key);
        return a ? a->value : QString();
    }
    bool flag(const char* key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        const QString t = str(key).trimmed();
        return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
               t == QLatin1String("1");
    }
    /// A colour, or fallback when it is missing or unreadable.
    QColor color(const char* key, const QColor& fallback) const
    {
        if (!has(key))
            return fallback;
        bool ok = true;
        const QColor c = fr3::colorFromText(str(key), &ok);
        return ok ? c : fallback;
    }

private:
    const XmlNode::Attribute* find(const char* key) const
    {
        const QString name = m_prefix + QLatin1String(key);
        for (const auto& a : m_attributes)
            if (a.name == name)
                return &a;
        return nullptr;
    }
    const std::vector<XmlNode::Attribute>& m_attributes;
    QString m_prefix;
};

void applyFont(const HighlightAttributes& a, FontSpec* font)
{
    if (a.has("Font.Name") && !a.str("Font.Name").trimmed().isEmpty())
        font->name = a.str("Font.Name");
    bool ok = false;
    const int height = a.str("Font.Height").trimmed().toInt(&ok);
    if (ok && height != 0 && std::abs(height) <= 10000)
        font->pixelHeight = std::abs(height);
    if (a.has("Font.Style")) {
        const int style = fr3::setFromText(a.str("Font.Style"), fr3::fontStyleNames(), &ok);
        if (ok)
            font->style = style & 15;
    }
    const QColor color = a.color("Font.Color", font->color);
    if (color.isValid())
        font->color = color;
}

void addHighlight(const HighlightAttributes& a, bool applyFont_, bool applyFill,
                  const ItemStyle& base, PreparedReport* out, std::vector<CompiledHighlight>* list)
{
    Expression condition = Expression::parse(a.str("Condition"));
    if (!condition.isValid())
        return;
    ItemStyle style = base;
    if (applyFont_)
        applyFont(a, &style.font);
    if (applyFill) {
        if (a.has("Color"))
            style.fill = a.color("Color", style.fill);
        else if (a.has("Fill.BackColor"))
            style.fill = a.color("Fill.BackColor", style.fill);
    }
    list->push_back({std::move(condition), out->styleIndex(style), a.flag("Visible", true)});
}

void collectElements(const std::vector<XmlNode>& nodes, int depth, const ItemStyle& base,
                     PreparedReport* out, std::vector<CompiledHighlight>* list)
{
    if (depth > 2)
        return;
    for (const XmlNode& node : nodes) {
        if (node.name == QLatin1String("TfrxHighlight")) {
            const HighlightAttributes a(node.attributes, QString());
            addHighlight(a, a.flag("ApplyFont", true), a.flag("ApplyFill", true), base, out, list);
        } else if (node.name == QLatin1String("Highlights")) {
            collectElements(node.children, depth + 1, base, out, list);
        }
    }
}

} // namespace

std::vector<CompiledHighlight> compileHighlights(const ReportObject& object, const ItemStyle& base,
                                                 PreparedReport* out)
{
    std::vector<CompiledHighlight> list;
    const HighlightAttributes single(object.kept.attributes, QStringLiteral("Highlight."));
    if (!single.str("Condition").trimmed().isEmpty())
        addHighlight(single, true, true, base, out, &list);
    collectElements(object.kept.children, 0, base, out, &list);
    return list;
}

const CompiledHighlight* activeHighlight(const std::vector<CompiledHighlight>& highlights,
                                         const ExpressionContext& context)
{
    for (const CompiledHighlight& h : highlights) {
        const QVariant v = h.condition.evaluate(context);
        bool on = false;
        if (v.typeId() == QMetaType::Bool)
            on = v.toBool();
        else if (v.canConvert<double>() && v.typeId() != QMetaType::QString)
            on = v.toDouble() != 0;
        else
            on = v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        if (on)
            return &h;
    }
    return nullptr;
}

} // namespace orvel::report::prepare
