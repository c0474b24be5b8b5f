#pragma once

// Loads road-name address files into the member directory's road-name address table.

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

namespace orvel
{
class Connection;
}

namespace orvel::zipimport
{

/// A line that was not stored, and why.
struct Refusal {
    qint64 line = 0;
    QString reason;
};

/// What one file's import did.
struct FileReport {
    QString path;
    bool stored = false; // committed; false: the table is as it was before the file
    QString error;       // why nothing was stored
    QString encoding;    // "UTF-8 with BOM", "UTF-8" or "CP949"
    qint64 read = 0;     // data lines (not the header)
    qint64 inserted = 0;
    qint64 duplicates = 0; // buildings already stored (by management number)
    QList<Refusal> refusals;
    QStringList provinces; // the 시도 whose rows this file replaced
};

/// Imports files one at a time, each in one transaction: the rows of every province
/// (시도) the file holds are deleted when its first building is met and the file's
/// buildings are inserted in multi-row statements; a failure rolls the whole file back,
/// so a province is never left half loaded or empty. A province is replaced once per
/// importer: a second file of the same province adds to the first.
class RoadImporter
{
public:
    /// Progress: file, data lines read so far, fraction of the file read.
    using Progress = std::function<void(const QString&, qint64, double)>;

    explicit RoadImporter(Connection& connection);

    /// Largest share of refused lines with which a file is still stored (default 1%).
    void setRefusalLimit(double share) { m_refusalLimit = share; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    /// Rows per insert statement.
    void setBatchRows(int rows) { m_batchRows = rows; }

    FileReport importFile(const QString& path);

private:
    void requireTransactionalTable();

    Connection& m_connection;
    Progress m_progress;
    double m_refusalLimit = 0.01;
    int m_batchRows = 1000;
    bool m_tableChecked = false;
    QSet<QByteArray> m_replaced; // provinces replaced by this importer
};

} // namespace orvel::zipimport
