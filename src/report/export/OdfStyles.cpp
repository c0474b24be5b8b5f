/*
 * Turns spreadsheet number-format codes and cell styles into OpenDocument XML through a
 * QXmlStreamWriter. A format code is first cut to its positive section by firstSection and walked
 * by scan, which strips quoting, brackets and padding. odfValueKind then classifies it, and either
 * datePieces or numberShape breaks it into pieces that writeDateStyle or writeNumberStyle turn
 * into a data-style element. The remaining public functions write namespace declarations, font
 * faces, table-cell styles and cell paragraphs. Each writes at the writer's current position, so
 * callers must open the right parent element first.
 */
#include "report/export/OdfStyles.h"

#include "report/export/SheetXml.h"

#include <vector>

namespace orvel::report
{

namespace
{

// One piece of a date format: a field, or literal text.
struct DatePiece {
    // The enum order must match the element table in writeDateStyle, which is indexed by kind.
    // Month and MonthName both map to number:month.
    enum Kind { Text, Year, Month, MonthName, Day, DayName, Hours, Minutes, Seconds, AmPm };
    Kind kind = Text;
    // For Month and Day this is true on two letters or on four or more. For Year it is true on
    // three or more, and for time fields on two or more.
    bool longForm = false;
    int decimals = 0; // seconds
    QString text;
};

// The first section of a format code (the one positive numbers use).
QString firstSection(const QString& code)
{
    // Quotes toggle so that a semicolon inside quoted text does not split the code, and a
    // backslash skips the next character. For "0.00;[Red]-0.00" the result is "0.00". With no
    // unquoted semicolon, the whole code is returned.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && c == QLatin1Char(';'))
            return code.left(i);
    }
    return code;
}

// Calls visit(c, literal) for each character: literal for quoted or escaped ones; bracketed
// parts ([Red], [$-412]) are skipped, "_x" becomes a space and "*x" nothing.
template <typename F> void scan(const QString& code, F visit)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Quoted text runs to the next quote or to the end of the code; the outer loop's increment
        // then steps past the closing quote.
        if (c == QLatin1Char('"')) {
            for (++i; i < code.size() && code[i] != QLatin1Char('"'); ++i)
                visit(code[i], true);
        } else if (c == QLatin1Char('\\') && i + 1 < code.size()) {
            // The escaped character is passed as literal. A lone backslash at the very end falls
            // to the last branch and is passed as plain.
            visit(code[++i], true);
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            // A currency symbol: [$₩-412] shows ₩.
            if (end > i + 1 && code[i + 1] == QLatin1Char('$')) {
                // The symbol ends at the first '-' inside the brackets, or at ']' when there is
                // none. A '-' found after the ']' is ignored.
                const qsizetype dash = code.indexOf(QLatin1Char('-'), i);
                const QString symbol =
                    code.mid(i + 2, (dash > i && dash < end ? dash : end) - i - 2);
                for (QChar s : symbol)
                    visit(s, true);
            }
            // Without a closing ']', the rest of the code is dropped.
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('_')) {
            // The character after '_' is skipped, and a single literal space is emitted in its
            // place.
            ++i;
            visit(QLatin1Char(' '), true);
        } else if (c == QLatin1Char('*')) {
            // The character after '*' is skipped and nothing is emitted.
            ++i;
        } else {
            visit(c, false);
        }
    }
}

bool isDateCode(const QString& code)
{
    bool date = false;
    scan(code, [&](QChar c, bool literal) {
        // Any unquoted y, d, h, s or n, in either case, makes the code a date. Because 'm' is
        // absent from this set, a code such as "mm" with no other field letters is not a date.
        if (!literal && QStringView(u"yYdDhHsSnN").contains(c))
            date = true;
    });
    return date;
}

std::vector<DatePiece> datePieces(const QString& code)
{
    std::vector<DatePiece> pieces;
    // Marking literals lets the second pass tell a quoted "h" from an hours field after the
    // quoting is gone.
    QString plain; // the code without quoting, literal characters marked by '\x01' before them
    scan(code, [&](QChar c, bool literal) {
        if (literal)
            plain += QChar(1);
        plain += c;
    });
    const auto text = [&](QChar c) {
        // Adjacent literal and unrecognised characters merge into a single Text piece.
        if (pieces.empty() || pieces.back().kind != DatePiece::Text)
            pieces.push_back({DatePiece::Text, false, 0, {}});
        pieces.back().text += c;
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == QChar(1)) {
            if (++i < plain.size())
                text(plain[i]);
            continue;
        }
        // AM/PM and A/P are matched case-insensitively before single letters, so the 'M' in AM/PM
        // never becomes a month field.
        if (plain.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ||
            plain.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            pieces.push_back({DatePiece::AmPm, false, 0, {}});
            // With 'A' at i, "A/P" has '/' next and skips 2 more characters, while "AM/PM" skips
            // 4; the loop's ++i then passes the last character.
            i += plain[i + 1] == QLatin1Char('/') ? 2 : 4;
            continue;
        }
        const QChar c = plain[i].toLower();
        // The run counts the same letter regardless of case, so "yyyy" gives 4 and "Mm" gives 2.
        qsizetype run = 1;
        while (i + run < plain.size() && plain[i + run].toLower() == c)
            ++run;
        DatePiece p;
        switch (c.unicode()) {
        case 'y':
            p = {DatePiece::Year, run > 2, 0, {}};
            break;
        case 'm':
            // For months, a run of 1 gives a short number, 2 a long number, 3 a short name, and 4
            // or more a long name. The 'd' case follows the same pattern for days and weekday
            // names.
            p = {run > 2 ? DatePiece::MonthName : DatePiece::Month, run == 2 || run > 3, 0, {}};
            break;
        case 'd':
            p = {run > 2 ? DatePiece::DayName : DatePiece::Day, run == 2 || run > 3, 0, {}};
            break;
        case 'h':
            p = {DatePiece::Hours, run > 1, 0, {}};
            break;
        case 'n':
            p = {DatePiece::Minutes, run > 1, 0, {}};
            break;
        case 's':
            p = {DatePiece::Seconds, run > 1, 0, {}};
            // Fractions of a second: "ss.00".
            if (i + run + 1 < plain.size() && plain[i + run] == QLatin1Char('.') &&
                plain[i + run + 1] == QLatin1Char('0')) {
                // For "ss.00", run grows from 2 to 3 here for the point, then to 5 over the zeros.
                // decimals ends at 2, and i then skips all five characters. A point not followed
                // by '0' stays text.
                ++run;
                while (i + run < plain.size() && plain[i + run] == QLatin1Char('0')) {
                    ++run;
                    ++p.decimals;
                }
            }
            break;
        default:
            // Any other character is added to text on its own; the run counted above is discarded.
            text(plain[i]);
            continue;
        }
        pieces.push_back(p);
        i += run - 1;
    }
    // "m" and "mm" next to hours or seconds are minutes.
    for (size_t k = 0; k < pieces.size(); ++k) {
        // The month-or-minute choice needs every piece known, so it runs as a second pass. In
        // "hh:mm", the "mm" follows Hours across the ':' text and becomes Minutes, while in
        // "yyyy-mm" it stays Month. Only one- or two-letter Month pieces are reconsidered here.
        if (pieces[k].kind != DatePiece::Month)
            continue;
        const auto neighbour = [&](int step) {
            // Skips Text pieces and returns the kind of the nearest field in that direction. With
            // step -1, the unsigned index wraps past zero to a value above size(), which ends the
            // loop.
            for (size_t j = k + step; j < pieces.size(); j += step)
                if (pieces[j].kind != DatePiece::Text)
                    return pieces[j].kind;
            return DatePiece::Text;
        };
        // In "mm:ss" the Seconds piece follows, so "mm" becomes Minutes as well.
        if (neighbour(-1) == DatePiece::Hours || neighbour(1) == DatePiece::Seconds)
            pieces[k].kind = DatePiece::Minutes;
    }
    return pieces;
}

bool writeDateStyle(QXmlStreamWriter& w, const QString& name, const QString& code)
{
    const std::vector<DatePiece> pieces = datePieces(code);
    w.writeStartElement(QStringLiteral("number:date-style"));
    w.writeAttribute(QStringLiteral("style:name"), name);
    for (const DatePiece& p : pieces) {
        // Indexed by DatePiece::Kind, so the entries must stay in the enum's order.
        static const char* const elements[] = {
            "number:text",    "number:year",        "number:month", "number:month",
            "number:day",     "number:day-of-week", "number:hours", "number:minutes",
            "number:seconds", "number:am-pm"};
        const QString element = QLatin1String(elements[p.kind]);
        if (p.kind == DatePiece::Text) {
            w.writeTextElement(element, p.text);
            continue;
        }
        w.writeEmptyElement(element);
        if (p.longForm)
            w.writeAttribute(QStringLiteral("number:style"), QStringLiteral("long"));
        // Only a MonthName piece gets number:textual, and decimal places can only come from a
        // Seconds piece.
        if (p.kind == DatePiece::MonthName)
            w.writeAttribute(QStringLiteral("number:textual"), QStringLiteral("true"));
        if (p.decimals > 0)
            w.writeAttribute(QStringLiteral("number:decimal-places"), QString::number(p.decimals));
    }
    w.writeEndElement();
    // Always returns true, so a code classed as a date always produces a data style.
    return true;
}

// The parts of a number format: text before and after the number, and the number's shape.
struct NumberShape {
    // prefix is the text before the first placeholder; suffix is the text after the number ends.
    QString prefix, suffix;
    // An exponentDigits value of -1 means there is no exponent. minInteger and minDecimals count
    // only '0' placeholders, while decimals counts every decimal placeholder.
    int minInteger = 0, decimals = 0, minDecimals = 0, exponentDigits = -1;
    // any records that at least one placeholder was seen.
    bool grouping = false, percent = false, any = false;
};

NumberShape numberShape(const QString& code)
{
    NumberShape n;
    bool inNumber = false, afterNumber = false, inDecimals = false;
    // Collects text between pieces. After the scan it becomes the suffix, or the whole prefix when
    // no placeholder appeared, in which case any stays false.
    QString text;
    bool pendingComma = false;
    int exponentState = 0; // 1: after E, 2: counting its digits
    scan(code, [&](QChar c, bool literal) {
        const bool placeholder =
            !literal && (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'));
        // Placeholders after the number has ended count as text, so in "0 \"pcs\" 0" the second
        // '0' joins the suffix.
        if (placeholder && !afterNumber) {
            if (!inNumber) {
                n.prefix = text;
                text.clear();
                inNumber = n.any = true;
            }
            if (exponentState) {
                exponentState = 2;
                // Every exponent placeholder marks the digit count as started, but only '0' adds
                // to it. "E+##" therefore gives 0 here, and writeNumberStyle raises that to 1.
                n.exponentDigits = std::max(0, n.exponentDigits) + (c == QLatin1Char('0'));
            } else if (inDecimals) {
                ++n.decimals;
                n.minDecimals += c == QLatin1Char('0');
            } else {
                // A comma means grouping only once another integer placeholder follows it. "#,##0"
                // groups, while the trailing comma in "0," sets nothing and is left out of the
                // output.
                if (pendingComma)
                    n.grouping = true;
                n.minInteger += c == QLatin1Char('0');
            }
            pendingComma = false;
            return;
        }
        if (inNumber && !afterNumber && !literal) {
            if (c == QLatin1Char(',') && !inDecimals && !exponentState) {
                pendingComma = true;
                return;
            }
            if (c == QLatin1Char('.') && !inDecimals && !exponentState) {
                inDecimals = true;
                return;
            }
            // E starts the exponent, and the sign is swallowed while the state is 1. "0.00E+00"
            // gives decimals 2 and exponentDigits 2.
            if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !exponentState) {
                exponentState = 1;
                n.exponentDigits = 0;
                return;
            }
            if (exponentState == 1 && (c == QLatin1Char('+') || c == QLatin1Char('-')))
                return;
        }
        // Any other character ends the number; from then on, all text collects into the suffix.
        if (inNumber)
            afterNumber = true;
        // '%' counts only when unquoted. "0%" gives minInteger 1, percent true and the suffix "%".
        if (!literal && c == QLatin1Char('%'))
            n.percent = true;
        text += c;
    });
    (inNumber ? n.suffix : n.prefix) = text;
    return n;
}

bool writeNumberStyle(QXmlStreamWriter& w, const QString& name, const QString& code)
{
    const NumberShape n = numberShape(code);
    // A code without placeholders returns false and writes nothing.
    if (!n.any)
        return false;
    // Any unquoted '%' makes the whole style a percentage style.
    w.writeStartElement(n.percent ? QStringLiteral("number:percentage-style")
                                  : QStringLiteral("number:number-style"));
    w.writeAttribute(QStringLiteral("style:name"), name);
    if (!n.prefix.isEmpty())
        w.writeTextElement(QStringLiteral("number:text"), n.prefix);
    // Once an E has been seen, the number element becomes scientific.
    w.writeEmptyElement(n.exponentDigits >= 0 ? QStringLiteral("number:scientific-number")
                                              : QStringLiteral("number:number"));
    w.writeAttribute(QStringLiteral("number:decimal-places"), QString::number(n.decimals));
    w.writeAttribute(QStringLiteral("number:min-decimal-places"), QString::number(n.minDecimals));
    w.writeAttribute(QStringLiteral("number:min-integer-digits"), QString::number(n.minInteger));
    if (n.grouping)
        w.writeAttribute(QStringLiteral("number:grouping"), QStringLiteral("true"));
    if (n.exponentDigits >= 0)
        w.writeAttribute(QStringLiteral("number:min-exponent-digits"),
                         QString::number(std::max(1, n.exponentDigits)));
    if (!n.suffix.isEmpty())
        w.writeTextElement(QStringLiteral("number:text"), n.suffix);
    w.writeEndElement();
    return true;
}

QString length(double points)
{
    // Formats points with two decimals, e.g. 10.5 gives "10.50pt".
    return QString::number(points, 'f', 2) + QLatin1String("pt");
}

QString borderLine(const SheetStyle& s)
{
    // Every dash variant maps to dashed and DotLine to dotted; every other pen style is written as
    // solid.
    const QString kind = s.borderStyle == Qt::DashLine || s.borderStyle == Qt::DashDotLine ||
                                 s.borderStyle == Qt::DashDotDotLine
                             ? QStringLiteral("dashed")
                         : s.borderStyle == Qt::DotLine ? QStringLiteral("dotted")
                                                        : QStringLiteral("solid");
    // The width is scaled by 0.75 with a 0.5pt floor: 2 gives "1.50pt", and 0.5 gives "0.50pt"
    // because 0.375 is raised. The colour is written as #rrggbb, dropping alpha.
    return length(std::max(0.5, s.borderWidth * 0.75)) + QLatin1Char(' ') + kind +
           QLatin1Char(' ') + s.borderColor.name(QColor::HexRgb);
}

} // namespace

void writeOdfNamespaces(QXmlStreamWriter& w)
{
    static const char* const spaces[][2] = {
        {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
        {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
        {"dc", "http://purl.org/dc/elements/1.1/"}};
    // Declares each prefix on the currently open element, so the call must come right after the
    // root element's writeStartElement and before any child.
    for (const auto& [prefix, uri] : spaces)
        w.writeAttribute(QLatin1String("xmlns:") + QLatin1String(prefix), QLatin1String(uri));
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

void writeOdfFontFaces(QXmlStreamWriter& w, const QStringList& fontNames)
{
    w.writeStartElement(QStringLiteral("office:font-face-decls"));
    for (const QString& font : fontNames) {
        w.writeEmptyElement(QStringLiteral("style:font-face"));
        w.writeAttribute(QStringLiteral("style:name"), font);
        QString family = font;
        if (family.contains(QLatin1Char(' ')))
            family = QLatin1Char('\'') + family.remove(QLatin1Char('\'')) + QLatin1Char('\'');
        w.writeAttribute(QStringLiteral("svg:font-family"), family);
    }
    w.writeEndElement();
}

OdfValueKind odfValueKind(const QString& code)
{
    // Only the trimmed positive section decides the kind.
    const QString first = firstSection(code).trimmed();
    if (first == QLatin1String("@"))
        return OdfValueKind::Text;
    // General is tested before isDateCode because its 'n' would otherwise be read as a minutes
    // field.
    if (first.isEmpty() || first.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return OdfValueKind::Float;
    if (isDateCode(first))
        return OdfValueKind::Date;
    // Everything else is a number, typed as a percentage when an unquoted '%' appears.
    return numberShape(first).percent ? OdfValueKind::Percentage : OdfValueKind::Float;
}

bool writeOdfNumberStyle(QXmlStreamWriter& w, const QString& name, const QString& code)
{
    const QString first = xmlSafe(firstSection(code));
    // Empty and General codes get no data style, and nothing is written.
    if (first.trimmed().isEmpty() ||
        first.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    // Text codes ("@") fall to the final return false.
    switch (odfValueKind(first)) {
    case OdfValueKind::Date:
        return writeDateStyle(w, name, first);
    case OdfValueKind::Float:
    case OdfValueKind::Percentage:
        return writeNumberStyle(w, name, first);
    case OdfValueKind::Text:
        break;
    }
    return false;
}

void writeOdfCellStyle(QXmlStreamWriter& w, const QString& name, const SheetStyle& s,
                       const QString& dataStyle)
{
    w.writeStartElement(QStringLiteral("style:style"));
    w.writeAttribute(QStringLiteral("style:name"), name);
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
    // Names the Default cell style that the ODS styles part writes.
    w.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Default"));
    if (!dataStyle.isEmpty())
        w.writeAttribute(QStringLiteral("style:data-style-name"), dataStyle);

    w.writeEmptyElement(QStringLiteral("style:table-cell-properties"));
    // "fix" makes the cell use the fo:text-align written below instead of aligning by value type.
    w.writeAttribute(QStringLiteral("style:text-align-source"), QStringLiteral("fix"));
    w.writeAttribute(QStringLiteral("style:repeat-content"), QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("style:vertical-align"),
                     s.vAlign == VAlign::Center   ? QStringLiteral("middle")
                     : s.vAlign == VAlign::Bottom ? QStringLiteral("bottom")
                                                  : QStringLiteral("top"));
    w.writeAttribute(QStringLiteral("fo:wrap-option"),
                     s.wrap ? QStringLiteral("wrap") : QStringLiteral("no-wrap"));
    // Invalid or fully transparent fills write no background.
    if (s.fill.isValid() && s.fill.alpha() > 0)
        w.writeAttribute(QStringLiteral("fo:background-color"), s.fill.name(QColor::HexRgb));
    static const std::pair<int, const char*> sides[] = {{FrameSpec::Left, "fo:border-left"},
                                                        {FrameSpec::Right, "fo:border-right"},
                                                        {FrameSpec::Top, "fo:border-top"},
                                                        {FrameSpec::Bottom, "fo:border-bottom"}};
    for (const auto& [side, attribute] : sides) {
        // Every flagged side gets the same line, because SheetStyle holds a single border style,
        // width and colour.
        if (s.borders & side)
            w.writeAttribute(QLatin1String(attribute), borderLine(s));
    }

    w.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
    w.writeAttribute(QStringLiteral("fo:text-align"),
                     s.hAlign == HAlign::Right     ? QStringLiteral("end")
                     : s.hAlign == HAlign::Center  ? QStringLiteral("center")
                     : s.hAlign == HAlign::Justify ? QStringLiteral("justify")
                                                   : QStringLiteral("start"));

    // Western, Asian (Hangul) and complex scripts alike.
    w.writeEmptyElement(QStringLiteral("style:text-properties"));
    // The unsuffixed pass uses the fo: names for size, weight and style; the other passes use
    // style:*-asian and style:*-complex. Underline, strike-out and colour are written only once,
    // after the loop.
    for (const QString& suffix :
         {QString(), QStringLiteral("-asian"), QStringLiteral("-complex")}) {
        if (!s.fontName.isEmpty())
            w.writeAttribute(QStringLiteral("style:font-name") + suffix, xmlSafe(s.fontName));
        w.writeAttribute((suffix.isEmpty() ? QStringLiteral("fo:font-size")
                                           : QStringLiteral("style:font-size") + suffix),
                         length(s.fontPoints));
        if (s.bold)
            w.writeAttribute((suffix.isEmpty() ? QStringLiteral("fo:font-weight")
                                               : QStringLiteral("style:font-weight") + suffix),
                             QStringLiteral("bold"));
        if (s.italic)
            w.writeAttribute((suffix.isEmpty() ? QStringLiteral("fo:font-style")
                                               : QStringLiteral("style:font-style") + suffix),
                             QStringLiteral("italic"));
    }
    if (s.underline) {
        w.writeAttribute(QStringLiteral("style:text-underline-style"), QStringLiteral("solid"));
        w.writeAttribute(QStringLiteral("style:text-underline-width"), QStringLiteral("auto"));
        w.writeAttribute(QStringLiteral("style:text-underline-color"),
                         QStringLiteral("font-color"));
    }
    if (s.strikeOut)
        w.writeAttribute(QStringLiteral("style:text-line-through-style"), QStringLiteral("solid"));
    w.writeAttribute(QStringLiteral("fo:color"), s.fontColor.name(QColor::HexRgb));
    w.writeEndElement();
}

void writeOdfParagraphs(QXmlStreamWriter& w, const QString& text)
{
    const QString safe = xmlSafe(text);
    // Each '\n'-separated line becomes its own text:p, so an empty text still yields one empty
    // paragraph.
    for (QStringView line : QStringView(safe).split(u'\n')) {
        // Most lines need no markup for their spaces. Tabs stay characters: spreadsheet
        // programs keep those in a cell's text but drop tab elements there.
        if (!line.contains(u"  ") && !line.startsWith(u' ') && !line.endsWith(u' ')) {
            w.writeTextElement(QStringLiteral("text:p"), line.toString());
            continue;
        }
        w.writeStartElement(QStringLiteral("text:p"));
        qsizetype i = 0;
        while (i < line.size()) {
            qsizetype j = i;
            // For "a   b", the first space is written as a character and the other two as <text:s
            // text:c="2"/>. Runs at the start or end of a line are written entirely as text:s.
            if (line[i] == u' ') {
                while (j < line.size() && line[j] == u' ')
                    ++j;
                qsizetype count = j - i;
                // One space between words stays a space; the others are counted.
                if (i > 0 && j < line.size()) {
                    w.writeCharacters(QStringLiteral(" "));
                    --count;
                }
                if (count > 0) {
                    w.writeEmptyElement(QStringLiteral("text:s"));
                    // text:c is omitted for a single space.
                    if (count > 1)
                        w.writeAttribute(QStringLiteral("text:c"), QString::number(count));
                }
            } else {
                while (j < line.size() && line[j] != u' ')
                    ++j;
                w.writeCharacters(line.mid(i, j - i).toString());
            }
            i = j;
        }
        w.writeEndElement();
    }
}

} // namespace orvel::report
