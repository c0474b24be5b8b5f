#pragma once

// Reads customer rows from CSV text.

#include "customers/import/SheetTable.h"

#include <QByteArray>

namespace orvel
{

/// CSV files as spreadsheets and other programs write them: UTF-8 (with or without a
/// byte-order mark), UTF-16 with a mark, or else CP949; fields separated by ",", ";" or
/// tab, whichever the first line uses most; quoted fields may hold separators, doubled
/// quotes and line breaks. The first record holds the titles. Blank lines are skipped.
class CsvTable
{
public:
    /// Parses the bytes; false with a message in *error when they are not CSV.
    static bool read(const QByteArray& bytes, SheetTable* table, QString* error);

    /// Decodes the file's bytes; *encoding names what was found.
    static QString decode(const QByteArray& bytes, QString* encoding);
    /// The separator the first line uses most (outside quotes); "," when none.
    static QChar separatorOf(const QString& text);
};

} // namespace orvel
