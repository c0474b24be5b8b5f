/*
 * Loads road-name address files into the RoadAddress table, one transaction per file. Each line
 * from RoadFile is parsed into a RoadRecord and queued in an InsertBatch, which sends multi-row
 * INSERT statements. The first time the importer meets a province (SIDO), that province's stored
 * rows are deleted, so the file replaces it. A file commits only while its refused lines stay
 * within m_refusalLimit; otherwise, or on any exception, it is rolled back and its counts are
 * zeroed. m_replaced remembers the provinces of committed files, so a later file for the same
 * province adds rows instead of deleting again.
 */
#include "zipimport/RoadImporter.h"

#include "data/Connection.h"
#include "data/Cp949.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "zipimport/RoadFile.h"
#include "zipimport/RoadRecord.h"

namespace orvel::zipimport
{

namespace
{

const QByteArray kInsertHead =
    "INSERT INTO RoadAddress (BLDG_MGMT_NO,ZIPCODE,SIDO,SIGUNGU,EUPMYEON,ROAD_CODE,ROAD_NAME,"
    "UNDERGROUND,BLDG_NO,BLDG_SUB,BULK_NAME,BLDG_NAME,DONG_CODE,DONG,RI,ADM_DONG,SAN,LOT_NO,"
    "LOT_SUB,OLD_ZIPCODE) VALUES ";
// A building already stored keeps its row: the statement changes nothing for it, so the
// affected-row count is the number of buildings inserted.
const QByteArray kInsertTail = " ON DUPLICATE KEY UPDATE BLDG_MGMT_NO=BLDG_MGMT_NO";

// Collects the rows of one multi-row insert.
class InsertBatch
{
public:
    // Builds one INSERT statement in m_sql until flush() sends it.
    explicit InsertBatch(Connection& connection) : m_connection(connection) {}

    int size() const { return m_rows; }

    void add(const RoadRecord& r)
    {
        // The first row starts the statement with the column list; each later row is preceded by a
        // comma.
        m_sql += m_rows++ == 0 ? kInsertHead : QByteArray(",");
        m_sql += '(';
        // The values must follow the order of the columns in kInsertHead.
        text(r.managementNo, ',');
        text(r.zipCode, ',');
        text(r.sido, ',');
        text(r.sigungu, ',');
        text(r.eupmyeon, ',');
        text(r.roadCode, ',');
        text(r.roadName, ',');
        number(r.underground, ',');
        number(r.buildingNo, ',');
        number(r.buildingSub, ',');
        text(r.bulkName, ',');
        text(r.buildingName, ',');
        text(r.dongCode, ',');
        text(r.dong, ',');
        text(r.ri, ',');
        text(r.admDong, ',');
        number(r.san, ',');
        number(r.lotNo, ',');
        number(r.lotSub, ',');
        // The last value closes the row's parentheses instead of adding a comma.
        text(r.oldZipCode, ')');
    }

    /// Sends the rows; returns how many were inserted.
    qint64 flush()
    {
        // An empty batch sends no statement.
        if (m_rows == 0)
            return 0;
        m_sql += kInsertTail;
        // With this ON DUPLICATE KEY tail, a building already stored adds nothing to the affected
        // count.
        const qint64 affected = m_connection.execRaw(m_sql);
        m_sql.clear();
        m_rows = 0;
        return affected;
    }

private:
    // Text values are escaped by the connection and then quoted.
    void text(const QByteArray& value, char after)
    {
        m_sql += '\'';
        m_sql += m_connection.escape(value);
        m_sql += '\'';
        m_sql += after;
    }
    // Numbers are written bare, without quotes.
    void number(int value, char after)
    {
        m_sql += QByteArray::number(value);
        m_sql += after;
    }

    Connection& m_connection;
    QByteArray m_sql;
    int m_rows = 0;
};

QString encodingName(const RoadFile& file)
{
    if (file.encoding() == RoadFile::Encoding::Cp949)
        return QStringLiteral("CP949");
    return file.hasByteOrderMark() ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8");
}

} // namespace

RoadImporter::RoadImporter(Connection& connection) : m_connection(connection) {}

void RoadImporter::requireTransactionalTable()
{
    // The table is checked once per importer. The flag is set only after the check passes, so a
    // failure is checked again on the next file.
    if (m_tableChecked)
        return;
    // Replacing a province relies on rolling back; a table without transactions would be
    // left half loaded by a failure.
    Query check(m_connection);
    check.setSql(QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                "DATABASE() AND TABLE_NAME = 'RoadAddress' AND ENGINE = 'InnoDB'"));
    check.open();
    // A missing or non-InnoDB table throws, and importFile() records it as the file's error.
    if (check.rowCount() == 0)
        throw DbError(QStringLiteral("the table RoadAddress is missing or not InnoDB"));
    m_tableChecked = true;
}

FileReport RoadImporter::importFile(const QString& path)
{
    FileReport report;
    report.path = path;
    RoadFile file;
    // If the file cannot be opened, the report carries the reason and no transaction is started.
    if (!file.open(path, &report.error))
        return report;
    report.encoding = encodingName(file);

    QSet<QByteArray> replacedHere;
    try {
        requireTransactionalTable();
        m_connection.execRaw("START TRANSACTION");
        InsertBatch batch(m_connection);
        QByteArray line;
        QString problem;
        QString reason;
        while (file.next(&line, &problem)) {
            if (file.lineNumber() == 1 && problem.isEmpty() && isHeaderLine(line))
                continue;
            // read counts refused lines as well, and the refusal limit is measured against it.
            ++report.read;
            // Progress is reported on every 50,000th counted line, with the file fraction read so
            // far.
            if (m_progress && report.read % 50000 == 0)
                m_progress(path, report.read, file.progress());
            if (!problem.isEmpty()) {
                report.refusals.append({file.lineNumber(), problem});
                continue;
            }
            if (line.isEmpty()) {
                --report.read; // a blank line, as at the end of some files
                continue;
            }
            // Fields are split on '|' in the CP949 bytes.
            const std::optional<RoadRecord> record = parseRoadFields(line.split('|'), &reason);
            if (!record) {
                report.refusals.append({file.lineNumber(), reason});
                continue;
            }
            if (!m_replaced.contains(record->sido) && !replacedHere.contains(record->sido)) {
                // Pending rows are sent before the province's rows are deleted.
                report.inserted += batch.flush();
                m_connection.execRaw("DELETE FROM RoadAddress WHERE SIDO = '" +
                                     m_connection.escape(record->sido) + "'");
                // replacedHere is joined to m_replaced only on commit, so a province from a
                // rolled-back file is deleted again by the next file.
                replacedHere.insert(record->sido);
                report.provinces << cp949::decode(record->sido);
            }
            batch.add(*record);
            if (batch.size() >= m_batchRows)
                report.inserted += batch.flush();
        }
        // The last partial batch is sent before the counts are computed.
        report.inserted += batch.flush();
        const qint64 valid = report.read - report.refusals.size();
        // For example, 100 lines read, 5 refused and 90 inserted give 5 duplicates, which are
        // buildings already stored.
        report.duplicates = valid - report.inserted;
        // With a limit of 0.01 and 1000 lines read, 11 refusals throw and the file is rolled back,
        // while 10 still commit.
        if (report.read > 0 &&
            double(report.refusals.size()) > m_refusalLimit * double(report.read))
            throw DbError(QStringLiteral("%1 of %2 lines refused, more than %3%; nothing stored")
                              .arg(report.refusals.size())
                              .arg(report.read)
                              .arg(m_refusalLimit * 100));
        m_connection.execRaw("COMMIT");
    } catch (const std::exception& e) {
        try {
            // The rollback is tried only on an open connection, and its own failure is ignored.
            if (m_connection.isOpen())
                m_connection.execRaw("ROLLBACK");
        } catch (const std::exception&) {
            // A lost connection rolls back on the server.
        }
        const auto* db = dynamic_cast<const DbError*>(&e);
        // A DbError gives its own message; any other exception gives its what() text.
        report.error = db ? db->message() : QString::fromLocal8Bit(e.what());
        // read and refusals are kept so the report still shows the lines, while nothing counts as
        // stored.
        report.inserted = 0;
        report.duplicates = 0;
        report.provinces.clear();
        return report;
    }
    // Provinces of a committed file are not deleted by later files from the same importer.
    m_replaced.unite(replacedHere);
    // stored is set only on this path, after COMMIT has run.
    report.stored = true;
    return report;
}

} // namespace orvel::zipimport
