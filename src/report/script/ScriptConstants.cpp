/*
 * Turns the script's predefined names into values and converts colour integers to and from QColor.
 * find() builds one lookup table on its first call and answers every later lookup from it. Keys
 * are lower-case only, so callers must fold a name's case before asking. The colour helpers read
 * an integer with red in the low byte, green in the next and blue in the third; this is the same
 * layout the colour entries of the table use. The None and Default markers, and anything outside
 * 24 bits, have no QColor.
 */
#include "report/script/ScriptConstants.h"

#include <QHash>

namespace orvel::report
{

namespace ScriptConstants
{

std::optional<ScriptValue> find(const QString& lower)
{
    // The table is built by an immediately invoked lambda held in a function-local static. The
    // language runs that build exactly once, on the first call, and later calls only read the
    // finished table.
    static const QHash<QString, ScriptValue> table = [] {
        QHash<QString, ScriptValue> t;
        t.insert(QStringLiteral("true"), ScriptValue(true));
        t.insert(QStringLiteral("false"), ScriptValue(false));
        // Each colour is a plain integer in the byte order toColor reads. Two spellings can share
        // one value, as clgray and clgrey do.
        const std::pair<const char*, qint64> colours[] = {{"clblack", 0x000000},
                                                          {"clmaroon", 0x000080},
                                                          {"clgreen", 0x008000},
                                                          {"clolive", 0x008080},
                                                          {"clnavy", 0x800000},
                                                          {"clpurple", 0x800080},
                                                          {"clteal", 0x808000},
                                                          {"clgray", 0x808080},
                                                          {"clgrey", 0x808080},
                                                          {"clsilver", 0xC0C0C0},
                                                          {"clred", 0x0000FF},
                                                          {"cllime", 0x00FF00},
                                                          {"clyellow", 0x00FFFF},
                                                          {"clblue", 0xFF0000},
                                                          {"clfuchsia", 0xFF00FF},
                                                          {"claqua", 0xFFFF00},
                                                          {"clwhite", 0xFFFFFF},
                                                          {"clltgray", 0xC0C0C0},
                                                          {"cldkgray", 0x808080},
                                                          {"clmedgray", 0xA4A0A0},
                                                          {"clmoneygreen", 0xC0DCC0},
                                                          {"clskyblue", 0xF0CAA6},
                                                          {"clcream", 0xF0FBFF},
                                                          {"clnone", ScriptColors::None},
                                                          {"cldefault", ScriptColors::Default}};
        // Colours become plain integer values, not sets.
        for (const auto& [name, value] : colours)
            t.insert(QString::fromLatin1(name), ScriptValue(value));
        // Font styles are sets: fsBold alone or [fsBold, fsItalic]; bits as FontSpec::Style.
        const std::pair<const char*, qint64> styles[] = {
            {"fsbold", 1}, {"fsitalic", 2}, {"fsunderline", 4}, {"fsstrikeout", 8}};
        // Each style name is a set with a single bit. A set constructor ORs these masks, so
        // [fsBold, fsItalic] gives 1 | 2 = 3.
        for (const auto& [name, value] : styles)
            t.insert(QString::fromLatin1(name), ScriptValue::set(value));
        // Frame sides, a set too; bits as FrameSpec::Side.
        const std::pair<const char*, qint64> sides[] = {
            {"ftleft", 1}, {"ftright", 2}, {"fttop", 4}, {"ftbottom", 8}};
        // Frame sides follow the same single-bit set scheme, so [ftLeft, ftTop] gives 1 | 4 = 5.
        for (const auto& [name, value] : sides)
            t.insert(QString::fromLatin1(name), ScriptValue::set(value));
        // Text alignment, as the template's HAlign and VAlign attributes number them.
        const std::pair<const char*, qint64> aligns[] = {
            {"haleft", 0},         {"haright", 1},  {"hacenter", 2}, {"hablock", 3},
            {"vatop", 0},          {"vabottom", 1}, {"vacenter", 2}, {"taleftjustify", 0},
            {"tarightjustify", 1}, {"tacenter", 2}};
        // Alignment names are plain integers, not sets. The horizontal and vertical families reuse
        // the same numbers: haLeft and vaTop are both 0, so the value alone does not show which
        // family it came from.
        for (const auto& [name, value] : aligns)
            t.insert(QString::fromLatin1(name), ScriptValue(value));
        return t;
    }();
    // The match is exact on the key. A mixed-case name misses and yields nullopt.
    const auto it = table.constFind(lower);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ScriptConstants

namespace ScriptColors
{

QColor toColor(qint64 tcolor)
{
    // A marker, a negative number or anything above 0xFFFFFF gives a default-constructed QColor,
    // which is invalid.
    if (tcolor == None || tcolor == Default || tcolor < 0 || tcolor > 0xFFFFFF)
        return {};
    // Example: 0x0080FF gives red 0xFF, green 0x80 and blue 0x00.
    return QColor(int(tcolor & 0xFF), int(tcolor >> 8 & 0xFF), int(tcolor >> 16 & 0xFF));
}

qint64 fromColor(const QColor& color)
{
    // An invalid or fully transparent colour maps to None. Any other alpha is dropped, so a
    // half-transparent colour comes back as opaque.
    if (!color.isValid() || color.alpha() == 0)
        return None;
    return qint64(color.red()) | qint64(color.green()) << 8 | qint64(color.blue()) << 16;
}

} // namespace ScriptColors

} // namespace orvel::report
