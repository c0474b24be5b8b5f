/*
 * Turns a text object's kept designer attributes into an ordered list of compiled highlights and
 * picks, for each row, the first one whose condition holds. The single highlight, stored as
 * Highlight.* attributes, is compiled first. TfrxHighlight elements found among the object's
 * children, or inside nested Highlights containers, follow it. Each highlight starts from the
 * object's base style and overlays only the font and fill values it names. The prepared report
 * then stores that style and gives back an index. Because activeHighlight reads the list in order,
 * the single highlight wins over the elements when both hold.
 */
#include "report/prepare/Highlights.h"

#include "report/objects/KeptSettings.h"
#include "report/template/Fr3Names.h"

#include <cmath>

namespace orvel::report::prepare
{

namespace
{

using objects::KeptSettings;

/// True/False (also 1/0); anything else that is not true is false.
bool flag(const KeptSettings& a, const char* key, bool fallback)
{
    if (!a.has(key))
        return fallback;
    // Only "True" in any case or "1", after trimming, counts as true. So "yes" or "-1" give false,
    // and a key that is present but empty gives false rather than the fallback.
    const QString t = a.text(key).trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

/// The designer's single highlight: the attributes named Highlight.*, without the prefix.
KeptXml singleHighlight(const KeptXml& kept)
{
    const QLatin1String prefix("Highlight.");
    KeptXml out;
    for (const XmlNode::Attribute& a : kept.attributes)
        if (a.name.startsWith(prefix))
            out.attributes.push_back({a.name.mid(prefix.size()), a.value});
    return out;
}

void applyFont(const KeptSettings& a, FontSpec* font)
{
    if (a.has("Font.Name") && !a.text("Font.Name").trimmed().isEmpty())
        font->name = a.text("Font.Name");
    bool ok = false;
    // A missing or non-numeric height leaves the base height. Heights are taken by magnitude, so
    // -13 and 13 both give 13; zero and magnitudes over 10000 are ignored.
    const int height = a.text("Font.Height").trimmed().toInt(&ok);
    if (ok && height != 0 && std::abs(height) <= 10000)
        font->pixelHeight = std::abs(height);
    if (a.has("Font.Style")) {
        const int style = fr3::setFromText(a.text("Font.Style"), fr3::fontStyleNames(), &ok);
        // Only the low four bits of the parsed set are kept.
        if (ok)
            font->style = style & 15;
    }
    // The base colour is the fallback; an invalid result leaves the base colour as it was.
    const QColor color = a.color("Font.Color", font->color);
    if (color.isValid())
        font->color = color;
}

void addHighlight(const KeptSettings& a, bool applyFont_, bool applyFill, const ItemStyle& base,
                  PreparedReport* out, std::vector<CompiledHighlight>* list)
{
    Expression condition = Expression::parse(a.text("Condition"));
    // A condition that does not parse adds nothing to the list.
    if (!condition.isValid())
        return;
    ItemStyle style = base;
    if (applyFont_)
        applyFont(a, &style.font);
    if (applyFill) {
        // Color takes precedence over Fill.BackColor when both are present.
        if (a.has("Color"))
            style.fill = a.color("Color", style.fill);
        else if (a.has("Fill.BackColor"))
            style.fill = a.color("Fill.BackColor", style.fill);
    }
    // The list holds only the index of the style the report stores, not the style itself.
    list->push_back({std::move(condition), out->styleIndex(style), flag(a, "Visible", true)});
}

void collectElements(const std::vector<XmlNode>& nodes, int depth, const ItemStyle& base,
                     PreparedReport* out, std::vector<CompiledHighlight>* list)
{
    // Depth 0 is the object's own children, so TfrxHighlight elements are found at most two
    // Highlights containers deep.
    if (depth > 2)
        return;
    for (const XmlNode& node : nodes) {
        if (node.name == QLatin1String("TfrxHighlight")) {
            const KeptXml attributes{node.attributes, {}};
            const KeptSettings a(attributes);
            addHighlight(a, flag(a, "ApplyFont", true), flag(a, "ApplyFill", true), base, out,
                         list);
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
    const KeptXml single = singleHighlight(object.kept);
    const KeptSettings a(single);
    // The single highlight is compiled only when its condition text is not blank, and its font and
    // fill always apply. Elements, by contrast, can switch either off through ApplyFont or
    // ApplyFill.
    if (!a.text("Condition").trimmed().isEmpty())
        addHighlight(a, true, true, base, out, &list);
    collectElements(object.kept.children, 0, base, out, &list);
    return list;
}

const CompiledHighlight* activeHighlight(const std::vector<CompiledHighlight>& highlights,
                                         const ExpressionContext& context)
{
    for (const CompiledHighlight& h : highlights) {
        const QVariant v = h.condition.evaluate(context);
        bool on = false;
        // A Bool result is used as it is, and numbers are on when non-zero (2 is on, 0 is off).
        // Strings are never read as numbers, so "1" is off and only "true" in any case is on.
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
