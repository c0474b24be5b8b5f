/*
 * Stores the rows of a parsed sheet in a customer table and reports the outcome. run() checks the
 * mapping and the table before touching any row, then works in chunks of kChunkRows. For each
 * chunk it first judges every row, refusing bad values and skipping empty rows and duplicates. It
 * then stores the accepted rows through insert(), one per statement or the whole chunk at once on
 * a transactional table. When storing stops, counts are kept only for rows before that point, and
 * summary() turns the result into the text the user reads.
 */
#include "customers/import/CustomerImporter.h"

#include "customers/entry/EntryStatements.h"
#include "customers/import/ColumnGuess.h"
#include "customers/import/DuplicateKeys.h"
#include "customers/import/ImportTarget.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/SqlText.h"

#include <QSet>

namespace orvel
{

namespace
{

// The client library's own errors (2000-2999): the connection broke, so the server may
// or may not have run the statement.
bool lostConnection(const DbError& e)
{
    return e.code() >= 2000 && e.code() < 3000;
}

QString columnLabel(const QString& title, const QString& field, int column)
{
    // An untitled column is named by its 1-based position, so column index 2 shows as "3번째 열(...)"
    // with the customer column's caption.
    const QString shown =
        title.isEmpty() ? QStringLiteral("%1번째").arg(column + 1) : QLatin1Char('"') + title + '"';
    return QStringLiteral("%1 열(%2)").arg(shown, importCaption(field));
}

} // namespace

QString ImportResult::lineLabel(int line) const
{
    return spreadsheet ? QStringLiteral("%1행").arg(line) : QStringLiteral("%1번째 줄").arg(line);
}

QString ImportResult::summary() const
{
    QStringList text;
    switch (end) {
    case End::Finished:
        text << QStringLiteral("고객 자료 가져오기를 마쳤습니다.");
        break;
    case End::Cancelled:
        text << QStringLiteral("고객 자료 가져오기를 취소했습니다.");
        break;
    case End::Failed:
        text << QStringLiteral("고객 자료 가져오기가 오류로 멈추었습니다.");
        break;
    }
    text << QStringLiteral("저장: %1건").arg(stored);
    if (duplicatesSkipped > 0)
        text << QStringLiteral("중복 자료라 건너뜀: %1건").arg(duplicatesSkipped);
    if (!refused.empty()) {
        // A row refused on several columns counts once here, though each refusal is listed. For
        // example, 25 refusals on 12 lines count 12, show 20 and end with "... 외 5건".
        QSet<int> lines;
        for (const ImportRefusal& r : refused)
            lines.insert(r.line);
        text << QStringLiteral("저장하지 않은 줄: %1건").arg(lines.size());
        constexpr size_t shown = 20;
        for (size_t i = 0; i < refused.size() && i < shown; ++i)
            text << QStringLiteral("  %1, %2: %3")
                        .arg(lineLabel(refused[i].line), refused[i].column, refused[i].reason);
        if (refused.size() > shown)
            text << QStringLiteral("  ... 외 %1건").arg(refused.size() - shown);
    }
    if (end != End::Finished) {
        text << (lastLine > 0 ? QStringLiteral("%1까지 처리했습니다. 그 뒤의 줄은 저장하지 "
                                               "않았습니다.")
                                    .arg(lineLabel(lastLine))
                              : QStringLiteral("처리한 줄이 없습니다."));
    }
    // A failure with no failed line comes from a lost connection, whose lines are reported below
    // as unsure.
    if (failedLine > 0)
        text << QStringLiteral("%1을(를) 저장하지 못했습니다: %2")
                    .arg(lineLabel(failedLine), failure);
    else if (end == End::Failed)
        text << failure;
    if (unsureFrom > 0)
        text << QStringLiteral("%1부터 %2까지는 연결이 끊겨 저장되었는지 알 수 없습니다. 목록에서 "
                               "확인하여 주십시오.")
                    .arg(lineLabel(unsureFrom), lineLabel(unsureTo));
    return text.join(QLatin1Char('\n'));
}

CustomerImporter::CustomerImporter(Connection& connection, QString table, QString userId)
    : m_connection(connection), m_table(std::move(table)), m_userId(std::move(userId))
{
}

QString CustomerImporter::mappingProblem(const QStringList& fields)
{
    QStringList seen;
    for (const QString& f : fields) {
        if (f.isEmpty())
            continue;
        // importCaption() returns the field itself only for fields outside the import list, so
        // this catches names that cannot be imported.
        if (importCaption(f) == f)
            return QStringLiteral("%1 열에는 가져올 수 없습니다.").arg(f);
        if (seen.contains(f))
            return QStringLiteral("%1 열을 두 번 지정했습니다. 한 열에는 파일의 한 열만 "
                                  "가져올 수 있습니다.")
                .arg(importCaption(f));
        seen << f;
    }
    if (!seen.contains(QStringLiteral("name")))
        return QStringLiteral("이름으로 가져올 열을 지정하여 주십시오.");
    return {};
}

void CustomerImporter::insert(const Pending* rows, int count)
{
    Query q(m_connection, QStringLiteral("Import"));
    // The columns are the user id, the entry columns in entryColumns() order and DM_Check. Each
    // row's values must follow that same order.
    q.addLine(QStringLiteral("insert into ") + sql::quoteIdentifier(m_table));
    q.addLine(QStringLiteral(" (UserID,") + entryColumns().join(QLatin1Char(',')) +
              QStringLiteral(",DM_Check)"));
    int n = 0;
    // Parameter names run on across rows as a1, a2 and so on. With k entry columns each row takes
    // k + 2 of them, so two rows use a1 through a(2k+4).
    auto param = [&n] { return QStringLiteral("a%1").arg(++n); };
    for (int r = 0; r < count; ++r) {
        QString line = r == 0 ? QStringLiteral(" values (") : QStringLiteral(",(");
        QString name = param();
        line += QLatin1Char(':') + name;
        q.setParam(name, m_userId);
        for (const QString& value : rows[r].values) {
            name = param();
            line += QStringLiteral(",:") + name;
            q.setParam(name, value);
        }
        name = param();
        line += QStringLiteral(",:") + name + QLatin1Char(')');
        q.setParam(name, rows[r].dm);
        q.addLine(line);
    }
    q.exec();
}

ImportResult CustomerImporter::run(const SheetTable& sheet, const QStringList& fields,
                                   DuplicateChoice choice, const Progress& progress)
{
    // Thrown before the database is read, so the caller handles a bad mapping like any other
    // failure that comes before the first row.
    const QString problem = mappingProblem(fields);
    if (!problem.isEmpty())
        throw DbError(problem);
    const ImportTarget target = ImportTarget::load(m_connection, m_table);
    for (const QString& f : fields)
        if (!f.isEmpty() && !target.hasColumn(f))
            throw DbError(QStringLiteral("고객 테이블 %1에 %2 열이 없습니다.").arg(m_table, f));
    DuplicateKeys keys;
    // Stored keys are loaded only when duplicates are skipped. Keys of rows accepted in this
    // import are added below, so repeats within the file are skipped too.
    if (choice == DuplicateChoice::Skip)
        keys.load(m_connection, m_table);
    // Without transactions each row is its own statement, so every success or failure concerns
    // exactly one row and stored stays exact.
    const int perStatement = target.transactional() ? kChunkRows : 1;
    const QStringList& columns = entryColumns();

    ImportResult result;
    result.spreadsheet = sheet.encoding == QLatin1String("xlsx");
    const int total = int(sheet.rows.size());
    for (int start = 0; start < total; start += kChunkRows) {
        // Asked before each chunk. On false, earlier chunks stay stored, and lastLine already
        // points at the last row of the previous chunk.
        if (progress && !progress(start, total)) {
            result.end = ImportResult::End::Cancelled;
            return result;
        }
        const int end = std::min(start + kChunkRows, total);
        // Decide every row of the chunk first, then store; the counts are kept apart
        // until the rows before them are known to be stored.
        std::vector<Pending> pending;
        std::vector<int> pendingIndex;
        std::vector<std::pair<int, ImportRefusal>> refused;
        std::vector<int> skipped, empty;
        for (int i = start; i < end; ++i) {
            const SheetRow& row = sheet.rows[size_t(i)];
            // DM stays 1 unless a mapped DM_Check cell holds a value.
            Pending p{row.line, QStringList(columns.size()), 1};
            bool any = false;
            bool bad = false;
            for (int c = 0; c < fields.size(); ++c) {
                const QString value = row.cells.value(c).trimmed();
                if (fields[c].isEmpty() || value.isEmpty())
                    continue;
                any = true;
                const QString why = target.check(fields[c], value);
                // Checking goes on after a refusal, so each bad value in the row gets its own
                // entry.
                if (!why.isEmpty()) {
                    refused.emplace_back(
                        i, ImportRefusal{row.line, columnLabel(sheet.header.value(c), fields[c], c),
                                         why});
                    bad = true;
                } else if (fields[c] == QLatin1String("DM_Check")) {
                    p.dm = value.toLongLong();
                } else {
                    p.values[columns.indexOf(fields[c])] = value;
                }
            }
            if (!any) {
                empty.push_back(i);
                continue;
            }
            if (bad)
                continue;
            if (choice == DuplicateChoice::Skip) {
                // The key is built from the first four entry values, so the order of
                // entryColumns() decides which columns define a duplicate.
                const QString key =
                    DuplicateKeys::keyOf(p.values[0], p.values[1], p.values[2], p.values[3]);
                if (keys.contains(key)) {
                    skipped.push_back(i);
                    continue;
                }
                // Recorded before the row is stored, so a later equal row in the file is skipped
                // as a duplicate of this one.
                keys.insert(key);
            }
            pending.push_back(std::move(p));
            pendingIndex.push_back(i);
        }

        int stoppedAt = -1; // index of the row the storing stopped on
        // A lost connection marks the whole batch, from its first line to its last, as unsure. A
        // refusal names only the single failing line.
        auto stop = [&](int k, const DbError& e, int batch) {
            stoppedAt = pendingIndex[size_t(k)];
            result.end = ImportResult::End::Failed;
            result.failure = e.message();
            if (lostConnection(e)) {
                result.unsureFrom = pending[size_t(k)].line;
                result.unsureTo = pending[size_t(k + batch - 1)].line;
            } else {
                result.failedLine = pending[size_t(k)].line;
            }
        };
        const int count = int(pending.size());
        for (int b = 0; b < count && stoppedAt < 0; b += perStatement) {
            const int n = std::min(perStatement, count - b);
            try {
                insert(&pending[size_t(b)], n);
                result.stored += n;
            } catch (const DbError& e) {
                // A one-row failure already names its line, and after a lost connection nothing is
                // resent. Only a refused multi-row statement is retried row by row.
                if (n == 1 || lostConnection(e)) {
                    stop(b, e, n);
                    break;
                }
                // The server refused the statement whole: find the row it refuses.
                for (int k = b; k < b + n; ++k) {
                    try {
                        // Rows before the refused one are stored and counted. For example, a
                        // 100-row batch refused at its 38th row stores 37 and stops there.
                        insert(&pending[size_t(k)], 1);
                        ++result.stored;
                    } catch (const DbError& one) {
                        stop(k, one, 1);
                        break;
                    }
                }
            }
        }

        // Rows from the one where storing stopped onward were not handled. With stoppedAt 37 in
        // the chunk starting at 0, only refusals, skips and empty rows below index 37 count, and
        // lastLine is the line of row 36.
        const int limit = stoppedAt >= 0 ? stoppedAt : end;
        for (const auto& [i, r] : refused)
            if (i < limit)
                result.refused.push_back(r);
        for (const int i : skipped)
            result.duplicatesSkipped += i < limit ? 1 : 0;
        for (const int i : empty)
            result.emptyLines += i < limit ? 1 : 0;
        result.lastLine = limit > 0 ? sheet.rows[size_t(limit - 1)].line : 0;
        if (stoppedAt >= 0)
            return result;
    }
    // The final report passes handled equal to total; its answer is ignored, since nothing is left
    // to cancel.
    if (progress)
        progress(total, total);
    return result;
}

} // namespace orvel
