/*
 * Stores the active row of the customer grid model. An edited row becomes an UPDATE of its pending
 * cells only, guarded so that each edited column still holds what the grid read. A new row becomes
 * an INSERT of every distinct field the grid shows. Cell texts are bound through bind, which
 * applies the numeric-column rules and the CP949 check. After a successful store, rowSaved
 * receives, keyed by column, the values set here rather than typed: record number, user id and DM
 * mark.
 */
#include "customers/entry/GridRowWriter.h"

#include "appcore/LoginContext.h"
#include "customers/CustomerGridModel.h"
#include "customers/entry/CellNumber.h"
#include "customers/entry/EntryStatements.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/SqlText.h"

namespace orvel
{

namespace
{

const QString kNo = QStringLiteral("no");
const QString kUserId = QStringLiteral("UserID");
const QString kDmCheck = QStringLiteral("DM_Check");

bool sameField(const QString& a, const QString& b)
{
    // Field names match without regard to case, so "UserID" and "userid" are one field.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Binds a cell's text: an empty number is NULL, an integer a number, a decimal its
// plain digits as a literal the server converts exactly, anything else the text as typed.
void bind(Query& q, const QString& name, const CustomerGridModel& model, int column,
          const QString& text)
{
    if (!model.isNumericColumn(column)) {
        requireStorable(model.fieldName(column), text);
        q.setParam(name, text);
        return;
    }
    const bool floating = model.isFloatColumn(column);
    // No plain form means the text is not a number; an empty form is a blank cell, bound as NULL.
    // Example: an integer cell whose plain form is "12" binds the number 12, while a float column
    // binds the plain string.
    const std::optional<QString> plain = CellNumber::plainForm(text, floating);
    if (!plain)
        throw DbError(CellNumber::refusedText(text, floating));
    if (plain->isEmpty())
        q.setNullParam(name);
    else if (floating)
        q.setParam(name, *plain);
    else
        q.setParam(name, plain->toLongLong());
}

} // namespace

GridRowWriter::GridRowWriter(Query& query, const LoginContext& context)
    : m_query(query), m_context(context)
{
}

StoreOutcome GridRowWriter::write(CustomerGridModel& model)
{
    // Browsing has nothing pending, so it reports Done without touching the database.
    switch (model.rowState()) {
    case CustomerGridModel::RowState::Editing:
        return update(model);
    case CustomerGridModel::RowState::Inserting:
        insert(model);
        return StoreOutcome::Done;
    case CustomerGridModel::RowState::Browsing:
        break;
    }
    return StoreOutcome::Done;
}

StoreOutcome GridRowWriter::update(CustomerGridModel& model)
{
    const int row = model.activeRow();
    const int noColumn = model.columnOf(kNo);
    // Without the no column the record cannot be addressed.
    if (noColumn < 0)
        throw DbError(
            QStringLiteral("관리번호(no)가 없는 목록에서는 고친 내용을 저장할 수 없습니다."));
    // With nothing modified the edit is cancelled and counts as saved; no statement is sent.
    if (!model.isModified()) {
        model.cancelRow();
        return StoreOutcome::Done;
    }
    const qint64 no = model.cellText(row, noColumn).trimmed().toLongLong();

    m_query.close();
    m_query.clearSql();
    m_query.addLine(QStringLiteral("update ") + sql::quoteIdentifier(m_context.CustomerTable) +
                    QStringLiteral(" set"));
    QStringList assignments;
    QStringList unchanged; // each edited cell still holds what the grid read
    QHash<int, QString> stored;
    int n = 0;
    bool userIdTyped = false;
    const QHash<int, QString>& values = model.pendingValues();
    // The nth pending cell binds a(n) with its new text and b(n) with the text read. Example: two
    // edited cells give a1, b1, a2, b2, and a3 for UserID when it was not typed.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString field = model.fieldName(it.key());
        if (sameField(field, kNo))
            continue; // the record number is the database's
        userIdTyped = userIdTyped || sameField(field, kUserId);
        const QString param = QStringLiteral("a%1").arg(++n);
        assignments.append(sql::quoteIdentifier(field) + QStringLiteral("=:") + param);
        bind(m_query, param, model, it.key(), it.value());
        const QString before = QStringLiteral("b%1").arg(n);
        const QString read = model.readText(row, it.key());
        // Numeric columns compare with <=> against the read text bound the same way, so a blank
        // read binds NULL and still matches a NULL column.
        if (model.isNumericColumn(it.key())) {
            unchanged.append(sql::quoteIdentifier(field) + QStringLiteral("<=>:") + before);
            bind(m_query, before, model, it.key(), read);
        } else {
            unchanged.append(stillReads(field, before));
            m_query.setParam(before, read);
        }
    }
    // Unless typed, UserID becomes the logged-in user, and that value is handed to rowSaved when
    // the grid shows the column.
    if (!userIdTyped) {
        const QString param = QStringLiteral("a%1").arg(++n);
        assignments.append(QStringLiteral("UserID=:") + param);
        m_query.setParam(param, m_context.UserId);
        const int userColumn = model.columnOf(kUserId);
        if (userColumn >= 0)
            stored.insert(userColumn, m_context.UserId);
    }
    m_query.addLine(QLatin1Char(' ') + assignments.join(QLatin1Char(',')));
    m_query.addLine(QStringLiteral(" where no=:f1 "));
    for (const QString& term : unchanged)
        m_query.addLine(QStringLiteral(" and ") + term);
    m_query.setParam(QStringLiteral("f1"), no);
    m_query.exec();
    // Found rows, not changed ones: typing a value the record already holds is a save.
    if (m_query.matchedRows() == 0)
        return EntryStatements(m_query, m_context.CustomerTable).missedBecause(no);
    // stored holds at most the UserID set here; the edited cells keep their typed text.
    model.rowSaved(stored);
    return StoreOutcome::Done;
}

void GridRowWriter::insert(CustomerGridModel& model)
{
    const int row = model.activeRow();
    QStringList columns{kUserId};
    QStringList params{QStringLiteral(":a1")};
    m_query.close();
    m_query.clearSql();
    m_query.setParam(QStringLiteral("a1"), m_context.UserId);
    QHash<int, QString> stored;
    QStringList seen;
    bool dmTyped = false;
    // The grid's columns, each field once (the last column of a repeated field wins).
    for (int c = model.columnCount() - 1; c >= 0; --c) {
        const QString field = model.fieldName(c);
        // no is left to the database and UserID is always a1.
        if (sameField(field, kNo) || sameField(field, kUserId))
            continue;
        bool repeated = false;
        for (const QString& s : seen)
            repeated = repeated || sameField(s, field);
        if (repeated)
            continue;
        seen.append(field);
        const QString text = model.cellText(row, c);
        // A blank numeric cell is skipped so the column default applies; it is already marked
        // seen, so a column further left with the same field cannot supply it.
        if (model.isNumericColumn(c) && text.trimmed().isEmpty())
            continue; // the column's default applies
        if (sameField(field, kDmCheck))
            dmTyped = true;
        // Parameter names follow params' size, so the first grid field binds a2.
        const QString param = QStringLiteral("a%1").arg(params.size() + 1);
        columns.append(sql::quoteIdentifier(field));
        params.append(QLatin1Char(':') + param);
        bind(m_query, param, model, c, text);
    }
    // DM_Check gets 1 unless a nonblank DM_Check cell was bound; a blank one counts as untyped.
    if (!dmTyped) {
        const QString param = QStringLiteral("a%1").arg(params.size() + 1);
        columns.append(kDmCheck);
        params.append(QLatin1Char(':') + param);
        m_query.setParam(param, 1);
    }
    m_query.addLine(QStringLiteral("insert into ") + sql::quoteIdentifier(m_context.CustomerTable));
    m_query.addLine(QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QLatin1Char(')'));
    m_query.addLine(QStringLiteral(" values (") + params.join(QLatin1Char(',')) + QLatin1Char(')'));
    m_query.exec();

    // lastInsertId gives the new record number, written with the user id and an untyped DM mark
    // into each matching column for rowSaved.
    const qint64 no = m_query.lastInsertId();
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString field = model.fieldName(c);
        if (sameField(field, kNo))
            stored.insert(c, QString::number(no));
        else if (sameField(field, kUserId))
            stored.insert(c, m_context.UserId);
        else if (sameField(field, kDmCheck) && !dmTyped)
            stored.insert(c, QStringLiteral("1"));
    }
    model.rowSaved(stored);
}

} // namespace orvel
