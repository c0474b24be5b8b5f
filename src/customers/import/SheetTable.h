#pragma once

// A table read from a file the user imports: column titles and rows with their lines.

#include <QString>
#include <QStringList>
#include <vector>

namespace orvel
{

/// One data row of an imported file and the line (CSV) or row number (spreadsheet) it
/// came from, so messages can point the user at it.
struct SheetRow {
    int line = 0;
    QStringList cells;
};

/// The first row's titles and the data rows after it.
struct SheetTable {
    QStringList header;
    std::vector<SheetRow> rows;
    /// How the file's text was read ("UTF-8", "CP949", ...), for the dialog to show.
    QString encoding;
};

/// Reads a .xlsx file (its first sheet) or, for every other name, a CSV file. On failure
/// returns false with a message for the user in *error.
bool readSheetFile(const QString& path, SheetTable* table, QString* error);

} // namespace orvel
