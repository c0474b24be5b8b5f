/*
 * Turns the text that a display format made back into typed spreadsheet values. read picks the
 * number or the date path by the format's kind. For numbers, numberPattern splits the format into
 * a prefix, one number and a suffix; readNumber strips the literal text, normalises the separators
 * and parses, then keeps the value only if DisplayFormatter gives back exactly the same text, and
 * patternFormat turns the pattern into a spreadsheet format code. For dates, dateTokens splits the
 * picture, parseDateTime reads the shown text by those tokens, and formatDateTime checks the
 * result the same way; dateFormat maps the same tokens to spreadsheet codes.
 */
#include "report/export/SheetValues.h"

#include "report/expression/DisplayFormatter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace orvel::report
{

namespace
{

// ---- numbers ---------------------------------------------------------------------------

// A numeric display format taken apart the way DisplayFormatter reads it: literal text
// around one number, which is written printf-like (type d f n m e g) or as a picture.
struct NumberPattern {
    // Stays false when the format holds no number; readNumber and numberFormat then give up, so
    // the text stays text.
    bool ok = false;
    QString prefix, suffix;
    QChar type; // d f n m e g, or '#' for a picture
    // -1 when the directive has no ".digits"; patternFormat then uses 2 decimals for f, n and m
    // and 6 for e.
    int precision = -1;
    QString picture;
    // readNumber removes thousand separators only when this is set.
    bool grouping = false;
    bool percent = false; // the text after the number starts with "%": a percentage
};

// A '%' anywhere means a printf-like directive; otherwise the first '#' or '0' starts a picture.
// For example, "Sum: %.2n units" gives prefix "Sum: ", precision 2, type n with grouping, and
// suffix " units", while "#,##0.00 kg" gives the picture "#,##0.00" with grouping and the suffix "
// kg".
NumberPattern numberPattern(const QString& fmt)
{
    NumberPattern p;
    if (fmt.contains(QLatin1Char('%'))) {
        const int pct = int(fmt.indexOf(QLatin1Char('%')));
        int i = pct + 1;
        // Skips flag and width characters (digits and '-') between the '%' and the precision or
        // the type letter.
        while (i < fmt.size() && (fmt[i].isDigit() || fmt[i] == QLatin1Char('-')))
            ++i;
        if (i < fmt.size() && fmt[i] == QLatin1Char('.')) {
            const int start = ++i;
            while (i < fmt.size() && fmt[i].isDigit())
                ++i;
            // A bare "." with no digits after it gives precision 0.
            p.precision = fmt.mid(start, i - start).toInt();
        }
        if (i >= fmt.size())
            return p; // no directive: the formatter shows the format itself
        p.type = fmt[i].toLower();
        // Any other character after the directive, including '%' in "%%", is read as the general
        // type.
        if (!QStringLiteral("dfnme").contains(p.type))
            p.type = QLatin1Char('g');
        p.prefix = fmt.left(pct);
        p.suffix = fmt.mid(i + 1);
        p.grouping = p.type == QLatin1Char('n') || p.type == QLatin1Char('m');
    } else {
        const int start = int(fmt.indexOf(QRegularExpression(QStringLiteral("[#0]"))));
        if (start < 0)
            return p;
        int end = start;
        // The picture runs over consecutive '#', '0', ',' and '.' characters; whatever follows it
        // is suffix.
        while (end < fmt.size() && QStringLiteral("#0,.").contains(fmt[end]))
            ++end;
        p.type = QLatin1Char('#');
        p.picture = fmt.mid(start, end - start);
        p.prefix = fmt.left(start);
        p.suffix = fmt.mid(end);
        // Only a comma before the decimal point means grouping, so "0.00," does not group.
        p.grouping = p.picture.section(QLatin1Char('.'), 0, 0).contains(QLatin1Char(','));
    }
    // For example, "%.1f %" has the suffix " %" and is read as a percentage.
    p.percent = p.suffix.trimmed().startsWith(QLatin1Char('%'));
    p.ok = true;
    return p;
}

// Literal text inside a spreadsheet format: quoted, quotes themselves escaped.
QString quoted(const QString& text)
{
    // Runs of ordinary characters are wrapped in double quotes, and each double quote becomes \"
    // outside them; empty text gives an empty string, so an absent prefix or suffix adds nothing.
    QString out;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            out += QLatin1Char('"') + run + QLatin1Char('"');
        run.clear();
    };
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            flush();
            out += QStringLiteral("\\\"");
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

QString decimalsCode(int decimals)
{
    // For example, 3 gives ".000"; zero or a negative count gives no decimals.
    return decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
}

QString patternFormat(const NumberPattern& p, int percentDecimals)
{
    // A percentage drops the prefix and the suffix and takes its decimals from the caller; for
    // example, "12.5 %" becomes "0.0%".
    if (p.percent)
        return QLatin1Char('0') + decimalsCode(percentDecimals) + QLatin1Char('%');
    QString body;
    switch (p.type.unicode()) {
    case 'd':
        body = QStringLiteral("0");
        break;
    case 'f':
        body = QLatin1Char('0') + decimalsCode(p.precision < 0 ? 2 : p.precision);
        break;
    case 'n':
    case 'm':
        body = QStringLiteral("#,##0") + decimalsCode(p.precision < 0 ? 2 : p.precision);
        break;
    case 'e':
        body = QLatin1Char('0') + decimalsCode(p.precision < 0 ? 6 : p.precision) +
               QStringLiteral("E+00");
        break;
    case '#':
        body = p.picture;
        break;
    default: // general
        // A general number with no literal text gets an empty code, which is the spreadsheet's
        // general format.
        if (p.prefix.isEmpty() && p.suffix.isEmpty())
            return {};
        body = QStringLiteral("General");
        break;
    }
    // For example, the prefix "$" with type n and precision 2 gives "\"$\"#,##0.00".
    return quoted(p.prefix) + body + quoted(p.suffix);
}

SheetValue readNumber(const QString& shown, const DisplayFormat& format)
{
    SheetValue text;
    const NumberPattern p = numberPattern(format.formatString);
    // The shown text must carry the format's prefix and suffix, and must be long enough that the
    // two cannot overlap.
    if (!p.ok || shown.size() < p.prefix.size() + p.suffix.size() || !shown.startsWith(p.prefix) ||
        !shown.endsWith(p.suffix))
        return text;
    // Only the first character of each separator is used; when a separator is unset, '.' and ','
    // are used.
    const QChar decimal =
        format.decimalSeparator.isEmpty() ? QLatin1Char('.') : format.decimalSeparator[0];
    const QChar thousand =
        format.thousandSeparator.isEmpty() ? QLatin1Char(',') : format.thousandSeparator[0];
    QString body = shown.mid(p.prefix.size(), shown.size() - p.prefix.size() - p.suffix.size());
    if (p.grouping)
        body.remove(thousand);
    const int decimalAt = int(body.indexOf(decimal));
    // The decimals are counted from the shown digits; patternFormat uses them only for
    // percentages.
    const int decimals = decimalAt < 0 ? 0 : int(body.size()) - decimalAt - 1;
    body.replace(decimal, QLatin1Char('.'));
    bool ok = false;
    const double value = body.toDouble(&ok);
    // Only what the same format gives again is this number (no rounding lost, no text).
    if (!ok || !std::isfinite(value) ||
        DisplayFormatter::formatNumber(value, format.formatString, decimal, thousand) != shown)
        return text;
    SheetValue v;
    v.type = SheetCell::Number;
    // The spreadsheet's % format multiplies by 100, so a shown 12.5 is stored as 0.125.
    v.number = p.percent ? value / 100 : value;
    v.numberFormat = patternFormat(p, decimals);
    return v;
}

// ---- dates -----------------------------------------------------------------------------

// One piece of a date/time picture, as DisplayFormatter::formatDateTime reads it.
struct DateToken {
    enum Kind { Literal, Year, Month, MonthName, Day, DayName, Hour, Minute, Second, Msec, AmPm };
    Kind kind = Literal;
    // The count is the number of letters, clamped by kind: years 2 or 4, hours, minutes and
    // seconds at most 2, milliseconds 1 or 3.
    int count = 0;
    QString text; // Literal: the text; AmPm: the marker as written ("am/pm", "A/P")
};

std::vector<DateToken> dateTokens(const QString& fmt)
{
    std::vector<DateToken> out;
    // Neighbouring literal pieces merge into one token, so dateFormat and parseDateTime see one
    // run.
    auto literal = [&](const QString& s) {
        if (!out.empty() && out.back().kind == DateToken::Literal)
            out.back().text += s;
        else
            out.push_back({DateToken::Literal, 0, s});
    };
    // An 'm' run of one or two letters that follows an hour, with only non-letters between them,
    // means minutes. So in "yyyy-mm hh:mm" the first "mm" is the month and the second is minutes.
    bool afterHour = false;
    int i = 0;
    while (i < fmt.size()) {
        const QChar c = fmt[i].toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote with no closing quote takes the rest of the format as literal text.
            int end = int(fmt.indexOf(fmt[i], i + 1));
            if (end < 0)
                end = int(fmt.size());
            literal(fmt.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // The AM/PM markers are matched before letter runs, so their 'm' is never read as a month
        // or a minute.
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out.push_back({DateToken::AmPm, 0, fmt.mid(i, 5)});
            i += 5;
            continue;
        }
        if (fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out.push_back({DateToken::AmPm, 0, fmt.mid(i, 3)});
            i += 3;
            continue;
        }
        int n = 0;
        while (i + n < fmt.size() && fmt[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'y':
            // Three or more 'y' letters mean four digits; one or two mean two digits.
            out.push_back({DateToken::Year, n >= 3 ? 4 : 2, {}});
            break;
        case 'm':
            if (afterHour && n <= 2)
                out.push_back({DateToken::Minute, n, {}});
            else
                out.push_back({n >= 3 ? DateToken::MonthName : DateToken::Month, n, {}});
            break;
        case 'd':
            out.push_back({n >= 3 ? DateToken::DayName : DateToken::Day, n, {}});
            break;
        case 'h':
            out.push_back({DateToken::Hour, std::min(n, 2), {}});
            break;
        case 'n':
            out.push_back({DateToken::Minute, std::min(n, 2), {}});
            break;
        case 's':
            out.push_back({DateToken::Second, std::min(n, 2), {}});
            break;
        case 'z':
            out.push_back({DateToken::Msec, n >= 3 ? 3 : 1, {}});
            break;
        default:
            // Letters without a meaning, and every other character, stay literal.
            literal(fmt.mid(i, n));
            break;
        }
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

// The names are English and are compared with exact case, so names shown in other languages fail
// to parse and the cell stays text.
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// Reads shown by the picture's tokens; false when it does not follow them or names only
// part of a date (a day and month without a year cannot be one day).
bool parseDateTime(const QString& shown, const std::vector<DateToken>& tokens, QDateTime* out)
{
    // pos moves through shown as the tokens consume it.
    int pos = 0;
    // -1 marks a date field that was never read; the time fields default to zero.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, msec = 0;
    bool twelveHour = false, pm = false, dateField = false;
    // Reads at least max(minDigits, 1) and at most maxDigits digits. For example, Month with count
    // 1 accepts both "7" and "12".
    auto digits = [&](int minDigits, int maxDigits, int* value) {
        int n = 0;
        while (n < maxDigits && pos + n < shown.size() && shown[pos + n].isDigit())
            ++n;
        if (n < std::max(minDigits, 1))
            return false;
        *value = shown.mid(pos, n).toInt();
        pos += n;
        return true;
    };
    // The first name that matches wins; a length of 3 compares the three-letter abbreviations,
    // such as "Jan", and 0 compares full names. The index is 1-based.
    auto name = [&](const char* const* names, int count, int length, int* index) {
        for (int k = 0; k < count; ++k) {
            const QString full = QString::fromLatin1(names[k]);
            const QString n = length == 3 ? full.left(3) : full;
            if (shown.mid(pos, n.size()) == n) {
                *index = k + 1;
                pos += int(n.size());
                return true;
            }
        }
        return false;
    };
    for (const DateToken& t : tokens) {
        bool ok = true;
        switch (t.kind) {
        case DateToken::Literal:
            ok = shown.mid(pos, t.text.size()) == t.text;
            pos += int(t.text.size());
            break;
        case DateToken::Year:
            ok = digits(t.count, t.count, &year);
            if (ok && t.count == 2)
                year += year < 50 ? 2000 : 1900;
            break;
        case DateToken::Month:
            ok = digits(t.count, 2, &month);
            break;
        case DateToken::MonthName:
            ok = name(kMonthNames, 12, t.count >= 4 ? 0 : 3, &month);
            break;
        case DateToken::Day:
            ok = digits(t.count, 2, &day);
            break;
        case DateToken::DayName: {
            int ignored = 0;
            ok = name(kDayNames, 7, t.count >= 4 ? 0 : 3, &ignored);
            // The weekday counts as a date field, so a weekday alone fails the completeness check;
            // whether it fits the date is left to readDate's reformatting.
            dateField = true;
            break;
        }
        case DateToken::Hour:
            ok = digits(t.count, 2, &hour);
            break;
        case DateToken::Minute:
            ok = digits(t.count, 2, &minute);
            break;
        case DateToken::Second:
            ok = digits(t.count, 2, &second);
            break;
        case DateToken::Msec:
            ok = digits(t.count, 3, &msec);
            break;
        case DateToken::AmPm: {
            twelveHour = true;
            // "am/pm" splits into "am" and "pm", and "a/p" into "a" and "p"; both are compared as
            // written.
            const int half = t.text.size() == 5 ? 2 : 1;
            const QString am = t.text.left(half), pmText = t.text.right(half);
            if (shown.mid(pos, half) == am) {
                pm = false;
            } else if (shown.mid(pos, half) == pmText) {
                pm = true;
            } else {
                ok = false;
            }
            pos += half;
            break;
        }
        }
        if (!ok)
            return false;
    }
    // Text left over after the last token means the picture was not followed.
    if (pos != shown.size())
        return false;
    const bool anyDate = year >= 0 || month >= 0 || day >= 0 || dateField;
    // A partial date, such as a day and month without a year, is rejected.
    if (anyDate && (year < 0 || month < 0 || day < 0))
        return false;
    if (twelveHour)
        hour = hour % 12 + (pm ? 12 : 0);
    // A time alone sits on day 1899-12-30, serial 0, so its value is just the day fraction.
    const QDate date = anyDate ? QDate(year, month, day) : QDate(1899, 12, 30);
    const QTime time(hour, minute, second, msec);
    // Rejects impossible values, such as 30 February or hour 25.
    if (!date.isValid() || !time.isValid())
        return false;
    *out = QDateTime(date, time);
    return true;
}

SheetValue readDate(const QString& shown, const DisplayFormat& format)
{
    // A column of dates shares one format: its pieces are worked out once.
    thread_local QString lastFormat;
    thread_local std::vector<DateToken> tokens;
    thread_local QString sheetFormat;
    if (tokens.empty() || lastFormat != format.formatString) {
        lastFormat = format.formatString;
        tokens = dateTokens(lastFormat);
        sheetFormat = SheetValues::dateFormat(lastFormat);
    }
    QDateTime dt;
    // The round trip rejects anything the picture would show differently, such as a weekday that
    // does not fit the date or different zero padding.
    if (!parseDateTime(shown, tokens, &dt) ||
        DisplayFormatter::formatDateTime(dt, format.formatString) != shown)
        return {};
    SheetValue v;
    v.type = SheetCell::Date;
    v.number = SheetCell::serialOf(dt);
    v.numberFormat = sheetFormat;
    return v;
}

} // namespace

SheetValue SheetValues::read(const QString& shown, const DisplayFormat& format)
{
    // Empty text or an empty format always stays text.
    if (shown.isEmpty() || format.formatString.isEmpty())
        return {};
    if (format.kind == DisplayFormat::Numeric)
        return readNumber(shown, format);
    if (format.kind == DisplayFormat::DateTime)
        return readDate(shown, format);
    return {};
}

// A picture takes its percentage decimals from the digits after its '.'; a directive takes them
// from its precision, or 0 when it has none. For example, "#0.0 %" gives "0.0%".
QString SheetValues::numberFormat(const QString& displayFormat)
{
    const NumberPattern p = numberPattern(displayFormat);
    if (!p.ok)
        return {};
    return patternFormat(p, p.type == QLatin1Char('#')
                                ? int(p.picture.section(QLatin1Char('.'), 1).size())
                                : std::max(p.precision, 0));
}

// Each token maps to the spreadsheet code of the same meaning; the AM/PM marker is copied as
// written.
QString SheetValues::dateFormat(const QString& displayFormat)
{
    const std::vector<DateToken> tokens = dateTokens(displayFormat);
    QString out;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const DateToken& t = tokens[k];
        switch (t.kind) {
        case DateToken::Literal: {
            // Plain separators stay bare (the one before milliseconds must); the rest is
            // quoted so the spreadsheet does not read letters in it as codes.
            QString pending;
            for (QChar c : t.text) {
                // For example, the literal " at " becomes a bare space, then "at" in quotes, then
                // a bare space.
                if (QStringLiteral(" -/:.").contains(c)) {
                    out += quoted(pending) + c;
                    pending.clear();
                } else {
                    pending += c;
                }
            }
            out += quoted(pending);
            break;
        }
        case DateToken::Year:
            out += t.count == 4 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            break;
        case DateToken::Month:
        case DateToken::MonthName:
            // Three letters give "mmm" (a short name) and four or more give "mmmm"; days follow
            // the same rule.
            out += QString(std::min(t.count, 4), QLatin1Char('m'));
            break;
        case DateToken::Day:
        case DateToken::DayName:
            out += QString(std::min(t.count, 4), QLatin1Char('d'));
            break;
        case DateToken::Hour:
            out += QString(t.count, QLatin1Char('h'));
            break;
        case DateToken::Minute:
            out += QString(t.count, QLatin1Char('m'));
            break;
        case DateToken::Second:
            out += QString(t.count, QLatin1Char('s'));
            break;
        case DateToken::Msec:
            // Milliseconds become "0" or "000" after the bare '.' separator, so "hh:mm:ss.zzz"
            // maps to "hh:mm:ss.000".
            out += QString(t.count, QLatin1Char('0'));
            break;
        case DateToken::AmPm:
            out += t.text;
            break;
        }
    }
    return out;
}

} // namespace orvel::report
