/*
 * Reads a kept element's attributes as typed values, each giving its fallback when the attribute
 * is missing or unreadable. Flag, number, colour and choice all read through text; font instead
 * borrows the text object reader for the Font.* attributes.
 */
#include "report/objects/KeptSettings.h"

#include "report/template/Fr3Names.h"
#include "report/template/TemplateFormat.h"

namespace orvel::report::objects
{

QString KeptSettings::text(const char* name, const QString& fallback) const
{
    return has(name) ? m_kept.attribute(QLatin1String(name)) : fallback;
}

bool KeptSettings::flag(const char* name, bool fallback) const
{
    const QString t = text(name).trimmed();
    // Case is ignored only for the words: "TRUE" and "1" read as true, while "yes" or "2" falls
    // back.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return fallback;
}

double KeptSettings::number(const char* name, double fallback) const
{
    double v = 0;
    return parseTemplateNumber(text(name), &v) ? v : fallback;
}

QColor KeptSettings::color(const char* name, const QColor& fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const QColor c = fr3::colorFromText(text(name), &ok);
    return ok ? c : fallback;
}

int KeptSettings::choice(const char* name, const QStringList& names, int fallback) const
{
    const QString t = text(name).trimmed();
    // Names are tried before numbers: with names {a, b}, "B" or "1" gives 1, while "2" or "-1"
    // gives the fallback.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(t, Qt::CaseInsensitive) == 0)
            return int(i);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && n < names.size() ? n : fallback;
}

FontSpec KeptSettings::font(const FontSpec& fallback) const
{
    // The Font.* attributes mean what they mean on a text object: read them as one.
    XmlNode memo;
    memo.name = QStringLiteral("TfrxMemoView");
    for (const XmlNode::Attribute& a : m_kept.attributes)
        if (a.name.startsWith(QLatin1String("Font.")))
            memo.attributes.push_back(a);
    ReportObject o;
    // When no Font.* attribute is present, or the reader rejects the node, the whole fallback is
    // kept.
    if (memo.attributes.empty() || !TemplateFormat::objectFromNode(memo, &o))
        return fallback;
    // Only attributes that are present override the fallback, so a template giving just
    // Font.Height keeps the fallback's name, style, colour and charset.
    FontSpec font = fallback;
    if (has("Font.Name"))
        font.name = o.font.name;
    if (has("Font.Height"))
        font.pixelHeight = o.font.pixelHeight;
    if (has("Font.Style"))
        font.style = o.font.style;
    if (has("Font.Color"))
        font.color = o.font.color;
    if (has("Font.Charset"))
        font.charset = o.font.charset;
    return font;
}

} // namespace orvel::report::objects
