/*
 * Helpers for the XML spreadsheet writers. xmlSafe removes characters that XML 1.0 forbids, and
 * isoDateTime turns a serial day number into ISO text. legalSheetNames rewrites the grid's sheet
 * names into ones that spreadsheet programs accept. DateStyleUse scans the grid once when
 * constructed, so that its numberFormat can later give date styles without a format an ISO date
 * format.
 */
#include "report/export/SheetXml.h"

#include <QDate>
#include <QSet>
#include <cmath>
#include <cstdio>

namespace orvel::report
{

namespace
{

bool allowedInXml(char16_t c)
{
    // A carriage return is also refused here; xmlSafe turns it into a line feed instead.
    if (c < 0x20)
        return c == u'\t' || c == u'\n';
    return c != 0xFFFE && c != 0xFFFF;
}

// Cuts name to at most max UTF-16 units without splitting a surrogate pair.
QString clipped(QString name, int max)
{
    if (name.size() > max) {
        name.truncate(max);
        // If the cut falls just after a high surrogate, that half is dropped so no lone surrogate
        // remains.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

} // namespace

QString xmlSafe(const QString& text)
{
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype i = 0;
    // Fast path: most texts need nothing.
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (!allowedInXml(c) || QChar::isSurrogate(c))
            break;
    }
    if (i == n)
        return text;
    QString out;
    out.reserve(n);
    out.append(text.constData(), i);
    for (; i < n; ++i) {
        const char16_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            out.append(QChar(c));
            out.append(QChar(s[++i]));
        } else if (c == u'\r') {
            // CR LF and a lone CR both end a line.
            if (i + 1 >= n || s[i + 1] != u'\n')
                out.append(QLatin1Char('\n'));
        } else if (allowedInXml(c) && !QChar::isSurrogate(c)) {
            out.append(QChar(c));
        }
    }
    return out;
}

QString isoDateTime(double serial, bool fraction, bool dateOnly)
{
    // Years 1 to 9999 only.
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958466)
        return {};
    qint64 day = qint64(std::floor(serial));
    // Rounding can reach a full day; for example, a fraction within half a millisecond of midnight
    // becomes 00:00:00 of the next day.
    qint64 ms = std::llround((serial - double(day)) * 86400000.0);
    if (ms >= 86400000) {
        ++day;
        ms -= 86400000;
    }
    int y = 0, m = 0, d = 0;
    QDate(1899, 12, 30).addDays(day).getDate(&y, &m, &d);
    if (y < 1)
        return {};
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    // Without fraction, a time of under one second still writes the time part, as 00:00:00.
    if (!dateOnly || ms != 0) {
        const int s = int(ms / 1000);
        n += std::snprintf(buf + n, sizeof buf - size_t(n), "T%02d:%02d:%02d", s / 3600,
                           s / 60 % 60, s % 60);
        if (fraction)
            n += std::snprintf(buf + n, sizeof buf - size_t(n), ".%03d", int(ms % 1000));
    }
    return QString::fromLatin1(buf, n);
}

QStringList legalSheetNames(const SheetGrid& grid)
{
    constexpr int MaxName = 31;
    QStringList names;
    QSet<QString> taken;
    int number = 0;
    for (const Sheet& sheet : grid.sheets) {
        ++number;
        QString name = xmlSafe(sheet.name);
        name.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\t'), QLatin1Char(' '));
        for (QChar& c : name) {
            if (QStringView(u"[]:*?/\\").contains(c))
                c = QLatin1Char('_');
        }
        // Leading apostrophes go before trimming and clipping, and trailing ones after, so
        // clipping cannot leave one at the end.
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        name = clipped(name.trimmed(), MaxName);
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
        // "History" is a name spreadsheet programs keep for themselves.
        if (name.trimmed().isEmpty() ||
            name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("Sheet%1").arg(number);
        QString unique = name;
        // Matching ignores case; for example, "Sales" twice gives "Sales" and "Sales (2)", with
        // the name clipped so the suffix stays within 31 characters.
        for (int k = 2; taken.contains(unique.toCaseFolded()); ++k) {
            const QString suffix = QStringLiteral(" (%1)").arg(k);
            unique = clipped(name, MaxName - int(suffix.size())) + suffix;
        }
        taken.insert(unique.toCaseFolded());
        names << unique;
    }
    return names;
}

DateStyleUse::DateStyleUse(const SheetGrid& grid)
    : m_usedByDate(grid.styles.size(), 0), m_withTime(grid.styles.size(), 0)
{
    for (const Sheet& sheet : grid.sheets) {
        for (const SheetCell& cell : sheet.cells) {
            // Cells whose style index is out of range are skipped.
            if (cell.type != SheetCell::Date || cell.style < 0 ||
                size_t(cell.style) >= grid.styles.size())
                continue;
            m_usedByDate[size_t(cell.style)] = 1;
            // A fractional serial day means the cell has a time of day.
            if (cell.number != std::floor(cell.number))
                m_withTime[size_t(cell.style)] = 1;
        }
    }
}

QString DateStyleUse::numberFormat(const SheetGrid& grid, int style) const
{
    // style must be a valid index into grid.styles; it is not checked here.
    const SheetStyle& s = grid.styles[size_t(style)];
    if (!s.numberFormat.isEmpty() || !m_usedByDate[size_t(style)])
        return s.numberFormat;
    return m_withTime[size_t(style)] ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                     : QStringLiteral("yyyy-mm-dd");
}

} // namespace orvel::report
