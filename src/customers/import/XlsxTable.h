#pragma once

// Reads customer rows from the first sheet of an .xlsx workbook.

#include "customers/import/SheetTable.h"

namespace orvel
{

/// The first sheet of an Office Open XML workbook: the workbook part names the sheets in
/// order, its relationships give the first sheet's part, and cells hold numbers, inline
/// text or indexes into the shared strings. The first row with any text holds the titles;
/// each row keeps its row number as its line.
class XlsxTable
{
public:
    static bool read(const QString& path, SheetTable* table, QString* error);

    /// The zero-based column of a cell reference such as "B7" or "AA10"; -1 if none.
    static int columnOf(QStringView reference);
};

} // namespace orvel
