// Helpers shared by the XML spreadsheet writers (.xml, .ods): safe text, dates and sheet
// names.
#pragma once

#include "report/export/SheetGrid.h"

#include <QString>
#include <QStringList>

namespace orvel::report
{

/// Text made safe for an XML 1.0 document: characters XML forbids (control characters
/// but tab and line feed, lone surrogates, U+FFFE and U+FFFF) are dropped, and carriage
/// returns become line feeds. Answers the text itself (shared) when nothing changes.
QString xmlSafe(const QString& text);

/// A Date cell's serial day number as ISO 8601 text: "yyyy-MM-ddTHH:mm:ss" (with ".zzz"
/// when fraction), or "yyyy-MM-dd" alone when dateOnly and the time is midnight; empty when
/// the number is no date. Worked out without time zones: the value is a wall-clock time.
QString isoDateTime(double serial, bool fraction, bool dateOnly);

/// The sheets' names as spreadsheet programs accept them: none of [ ] : * ? / \, no
/// apostrophe at either end, at most 31 characters, not empty nor "History", and unique
/// regardless of case ("Sheet (2)" for a repeated name).
QStringList legalSheetNames(const SheetGrid& grid);

/// The number format each style's cells show with: the style's own, or for a style that
/// date cells use without one the ISO date (with the time when one of them has a time of
/// day), so a date never shows as a bare day number.
class DateStyleUse
{
public:
    explicit DateStyleUse(const SheetGrid& grid);
    QString numberFormat(const SheetGrid& grid, int style) const;

private:
    std::vector<char> m_usedByDate, m_withTime;
};

} // namespace orvel::report
