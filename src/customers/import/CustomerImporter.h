#pragma once

// Stores the rows of an imported file in the user's customer table.

#include "customers/import/SheetTable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orvel
{

class Connection;

/// What to do with a row whose group, name, home zip code and home address equal those of
/// a stored record (or of a row stored earlier in the same import).
enum class DuplicateChoice { Skip, Store };

/// A row the import did not store because a value does not fit its column.
struct ImportRefusal {
    int line = 0;
    QString column; // the file's title and the customer column
    QString reason;
};

/// How an import ended and what it stored.
struct ImportResult {
    enum class End { Finished, Cancelled, Failed };
    End end = End::Finished;
    bool spreadsheet = false; // lines are a sheet's row numbers
    int stored = 0;
    int duplicatesSkipped = 0;
    int emptyLines = 0;
    std::vector<ImportRefusal> refused;
    int lastLine = 0; // every line up to this one was handled; later ones were not
    int failedLine = 0;
    QString failure;
    // Lines of an insert whose answer a lost connection took: stored or not, unknown.
    int unsureFrom = 0;
    int unsureTo = 0;

    /// "12번째 줄" for a CSV line, "12행" for a sheet's row.
    QString lineLabel(int line) const;
    /// The summary the user reads when the import ends.
    QString summary() const;
};

/// Checks and stores imported rows, in file order: a value too long for its column, a
/// character CP949 lacks or a non-number in a number column refuses its row with the line
/// and column named; duplicates are skipped or stored as chosen once; every row goes in
/// whole. On a transactional table rows go in several to a statement, and a statement the
/// server refuses is sent again row by row to find the line it failed on.
class CustomerImporter
{
public:
    /// Rows handled between two progress reports (and sent in one insert when the table
    /// is transactional).
    static constexpr int kChunkRows = 100;

    /// Called before each chunk and at the end with the rows handled so far and all rows;
    /// returning false cancels: the rows handled so far stay stored.
    using Progress = std::function<bool(int handled, int total)>;

    CustomerImporter(Connection& connection, QString table, QString userId);

    /// Why a mapping (one customer field or "" per file column) cannot be imported; empty
    /// when it can.
    static QString mappingProblem(const QStringList& fields);

    /// Stores the rows. Throws DbError before the first row when the mapping is unusable
    /// or the table cannot be read; failures while storing end in the result instead.
    ImportResult run(const SheetTable& sheet, const QStringList& fields, DuplicateChoice choice,
                     const Progress& progress = {});

private:
    struct Pending {
        int line;
        QStringList values; // the fifteen entry columns
        qint64 dm;
    };
    /// Inserts the rows in one statement; throws DbError.
    void insert(const Pending* rows, int count);

    Connection& m_connection;
    QString m_table;
    QString m_userId;
};

} // namespace orvel
