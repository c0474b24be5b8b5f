/*
 * Converts the texts that dialog controls carry in templates and scripts to and from values: line
 * lists, dates, modal results, numbers and text. Every date returned by dateFromText and
 * dateFromValue passes through bounded, so it is either invalid or lies between the years 100 and
 * 9999. Day numbers go through ScriptDates, which also produces the text dateText shows.
 * numberFromValue and textFromValue accept only numeric and string variants.
 */
#include "report/dialog/DialogValues.h"

#include "report/script/ScriptValue.h"
#include "report/template/TemplateFormat.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <iterator>

namespace orvel::report::dialogvalues
{

namespace
{

// The dates a date edit can show.
const QDate firstDate(100, 1, 1);
// The range is inclusive at both ends.
const QDate lastDate(9999, 12, 31);

QDate bounded(QDate d)
{
    return d.isValid() && d >= firstDate && d <= lastDate ? d : QDate();
}

QDate dateFromDays(double days)
{
    // A day number outside ScriptDates' range gives an invalid date without being converted.
    return ScriptDates::inRange(days) ? bounded(ScriptDates::toDate(days)) : QDate();
}

} // namespace

// An empty text gives no lines. Each CR, LF or CR/LF ends one line, and text after the last break
// is a line only if it is non-empty. For example, "a\r\nb\n" gives ["a", "b"], and "a\n\nb" gives
// ["a", "", "b"].
QStringList splitLines(const QString& text, int maxLines)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        if (end == n) {
            if (end > start)
                lines << text.mid(start);
            break;
        }
        lines << text.mid(start, end - start);
        start = end + 1;
        // A CR directly followed by LF counts as a single line break.
        if (text[end] == QLatin1Char('\r') && start < n && text[start] == QLatin1Char('\n'))
            ++start;
        if (start == n)
            break;
    }
    return lines;
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QLatin1String("\r\n"));
}

QDate dateFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    double days = 0;
    // Numbers are tried first, so a bare number is read as a day count, never as a year.
    if (parseTemplateNumber(t, &days))
        return dateFromDays(days);
    // The formats are tried in order, and M and d accept one or two digits. After them come an ISO
    // date and time, then the default locale's short date format.
    for (const char* format : {"yyyy-M-d", "yyyy.M.d", "yyyy/M/d", "yyyy. M. d."}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return bounded(d);
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid())
        return bounded(dt.date());
    return bounded(QLocale().toDate(t, QLocale::ShortFormat));
}

QDate dateFromValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return bounded(value.toDate());
    case QMetaType::QDateTime:
        return bounded(value.toDateTime().date());
    case QMetaType::QString:
        return dateFromText(value.toString());
    // A boolean is never taken as a day number.
    case QMetaType::Bool:
        return {};
    default: {
        double days = 0;
        return numberFromValue(value, &days) ? dateFromDays(days) : QDate();
    }
    }
}

QString dateText(QDate date)
{
    return date.isValid() ? ScriptDates::dateText(ScriptDates::fromDate(date)) : QString();
}

// The result is the name's position in this list: mrNone 0, mrOk 1, mrCancel 2, up to mrClose 11.
// A numeric text is accepted only if it falls within those same positions.
bool modalResultFromText(const QString& text, int* result)
{
    static const char* const names[] = {"mrNone",  "mrOk",      "mrCancel",   "mrAbort",
                                        "mrRetry", "mrIgnore",  "mrYes",      "mrNo",
                                        "mrAll",   "mrNoToAll", "mrYesToAll", "mrClose"};
    const QString t = text.trimmed();
    for (int i = 0; i < int(std::size(names)); ++i)
        if (t.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
            *result = i;
            return true;
        }
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 0 || v >= int(std::size(names)))
        return false;
    *result = v;
    return true;
}

bool numberFromValue(const QVariant& value, double* number)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        *number = value.toDouble();
        // Infinite and NaN values are rejected, so a successful result is always finite.
        return std::isfinite(*number);
    case QMetaType::QString:
        return parseTemplateNumber(value.toString(), number);
    default:
        return false;
    }
}

bool textFromValue(const QVariant& value, QString* text)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        *text = value.toString();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *text = QString::number(value.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        *text = QString::number(d, 'g', 15);
        return true;
    }
    default:
        return false;
    }
}

} // namespace orvel::report::dialogvalues
