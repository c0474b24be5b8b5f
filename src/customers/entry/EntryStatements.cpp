/*
 * Builds and runs the SQL that record entry sends to one customer table. Every statement runs on a
 * single shared Query that begin() closes and clears first, so each statement's SQL and result
 * replace the previous one's. Updates and deletes add stillReads terms so they only touch a record
 * whose columns still match what was read; a miss is classified by missedBecause, which runs a
 * fresh select on the same Query. Text meant for storage passes requireStorable, which throws
 * DbError before the statement runs when a character has no CP949 form.
 */
#include "customers/entry/EntryStatements.h"

#include "data/Cp949.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/SqlText.h"

namespace orvel
{

const QStringList& entryColumns()
{
    // Index i holds the column of panel field i+1, so fields 3/4 and 11/12 are the home and office
    // zip/address pairs. The list is built once, on the first call.
    static const QStringList columns{"group_name", "name",        "home_post",     "home_address",
                                     "home_tel",   "handphone",   "jumin",         "email",
                                     "homepage",   "Office_Name", "office_post",   "office_address",
                                     "office_tel", "office_fax",  "Member_Comment"};
    return columns;
}

void requireStorable(const QString& column, const QString& text)
{
    // When the whole text encodes, nothing is scanned.
    if (cp949::canEncode(text))
        return;
    QString refused;
    // toUcs4 tests characters outside the BMP whole rather than as surrogate halves; each refused
    // character is listed once, however often it appears.
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!cp949::canEncode(one) && !refused.contains(one))
            refused += one;
    }
    throw DbError(QStringLiteral("%1: 저장할 수 없는 글자가 있습니다 (%2). 한글 완성형(CP949)에 "
                                 "없는 글자입니다.")
                      .arg(column, refused));
}

QString stillReads(const QString& column, const QString& param)
{
    // Example: column name and param b2 give binary ifnull(<quoted name>,'')=binary :b2, where the
    // parameter name goes in unquoted.
    return QStringLiteral("binary ifnull(%1,'')=binary :%2")
        .arg(sql::quoteIdentifier(column), param);
}

EntryStatements::EntryStatements(Query& query, QString customerTable)
    : m_query(query), m_table(std::move(customerTable))
{
}

void EntryStatements::begin()
{
    // Runs before every statement, so no SQL line left from an earlier one, including
    // missedBecause's select, carries over.
    m_query.close();
    m_query.clearSql();
}

QString EntryStatements::table() const
{
    return sql::quoteIdentifier(m_table);
}

bool EntryStatements::duplicateExists(const QString& group, const QString& name,
                                      const QString& homePost, const QString& homeAddress)
{
    begin();
    // Plain = comparisons apply the column collation, unlike the byte-exact stillReads guards, and
    // a NULL column never matches.
    m_query.addLine(QStringLiteral("select group_name,name,home_post,home_address from ") +
                    table());
    m_query.addLine(QStringLiteral(" where group_name=:a1 and name=:a2 and home_post=:a3 and "
                                   "home_address=:a4 "));
    m_query.setParam(QStringLiteral("a1"), group);
    m_query.setParam(QStringLiteral("a2"), name);
    m_query.setParam(QStringLiteral("a3"), homePost);
    m_query.setParam(QStringLiteral("a4"), homeAddress);
    m_query.open();
    return m_query.rowCount() > 0;
}

void EntryStatements::insertRecord(const QString& userId, const QStringList& fields)
{
    begin();
    m_query.addLine(QStringLiteral("insert into ") + table());
    m_query.addLine(QStringLiteral(
        " (UserID,group_name,name,home_post,home_address,home_tel,handphone,jumin,email,homepage,"
        "Office_Name,office_post,office_address,office_tel,office_fax,Member_Comment,DM_Check)"));
    m_query.addLine(QStringLiteral(" values (:a1,:a2,:a3,:a4,:a5,:a6,:a7,:a8,:a9,:a10,:a11,:a12,"
                                   ":a13,:a14,:a15,:a16,:a17)"));
    // a1 is the user id, field i binds a(i+2), so the fifteen fields take a2 to a16, and a17 is
    // the DM mark. fields.value(i) yields empty text for a short list.
    m_query.setParam(QStringLiteral("a1"), userId);
    for (int i = 0; i < 15; ++i) {
        requireStorable(entryColumns().value(i), fields.value(i));
        m_query.setParam(QStringLiteral("a%1").arg(i + 2), fields.value(i));
    }
    m_query.setParam(QStringLiteral("a17"), 1);
    m_query.exec();
}

StoreOutcome EntryStatements::updateRecord(const QString& userId, const QStringList& fields,
                                           qint64 no, const QStringList& loaded)
{
    begin();
    m_query.addLine(QStringLiteral("update ") + table() + QStringLiteral("  set "));
    m_query.addLine(QStringLiteral(" UserID=:a1,group_name=:a2,name=:a3,home_post=:a4,"));
    m_query.addLine(QStringLiteral(" home_address=:a5,home_tel=:a6,handphone=:a7,jumin=:a8,"));
    m_query.addLine(QStringLiteral(" email=:a9,homepage=:a10,Office_Name=:a11,office_post=:a12,"));
    m_query.addLine(
        QStringLiteral(" office_address=:a13,office_tel=:a14,office_fax=:a15,Member_Comment=:a16"));
    m_query.addLine(QStringLiteral(" where no=:f1 "));
    // The record must still hold what the panel read, or another desk's change would be
    // overwritten unseen.
    for (int i = 0; i < loaded.size() && i < 15; ++i) {
        // At most fifteen guards, one per entryColumns entry; with loaded empty, the statement
        // matches on no alone.
        const QString param = QStringLiteral("b%1").arg(i + 1);
        m_query.addLine(QStringLiteral(" and ") + stillReads(entryColumns().value(i), param));
        m_query.setParam(param, loaded.value(i));
    }
    m_query.setParam(QStringLiteral("a1"), userId);
    for (int i = 0; i < 15; ++i) {
        requireStorable(entryColumns().value(i), fields.value(i));
        m_query.setParam(QStringLiteral("a%1").arg(i + 2), fields.value(i));
    }
    m_query.setParam(QStringLiteral("f1"), no);
    m_query.exec();
    // Found rows, not changed ones: saving values the record already holds is a save.
    return m_query.matchedRows() > 0 ? StoreOutcome::Done : missedBecause(no);
}

StoreOutcome EntryStatements::deleteRecord(qint64 no, const QString& group, const QString& name,
                                           const QString& homeAddress)
{
    begin();
    m_query.addLine(QStringLiteral("Delete From ") + table());
    m_query.addLine(QStringLiteral(" Where No=:a1"));
    // Only the record the user was asked about goes.
    const QStringList columns{QStringLiteral("group_name"), QStringLiteral("name"),
                              QStringLiteral("home_address")};
    const QStringList shown{group, name, homeAddress};
    for (int i = 0; i < columns.size(); ++i) {
        const QString param = QStringLiteral("b%1").arg(i + 1);
        m_query.addLine(QStringLiteral(" and ") + stillReads(columns[i], param));
        m_query.setParam(param, shown[i]);
    }
    m_query.setParam(QStringLiteral("a1"), no);
    // exec's return is used as the count of deleted rows. With zero, missedBecause tells a
    // vanished record from one whose group, name or home address now reads differently.
    return m_query.exec() > 0 ? StoreOutcome::Done : missedBecause(no);
}

StoreOutcome EntryStatements::missedBecause(qint64 no)
{
    // An existing record means a guard failed; an absent one means it was deleted. The select
    // replaces the shared query's SQL and result.
    return recordExists(no) ? StoreOutcome::ChangedElsewhere : StoreOutcome::RecordGone;
}

bool EntryStatements::recordExists(qint64 no)
{
    begin();
    m_query.addLine(QStringLiteral("select no from ") + table() + QStringLiteral(" where no=:a1"));
    m_query.setParam(QStringLiteral("a1"), no);
    m_query.open();
    return m_query.rowCount() > 0;
}

QStringList EntryStatements::columnValues(const QString& field)
{
    const QString column = sql::quoteIdentifier(field);
    begin();
    // Each stored value once, told apart by its bytes: a latin1 column's collation would
    // merge two CP949 characters whose second bytes are one letter in either case.
    m_query.addLine(QStringLiteral("select distinct ") + column + QStringLiteral(", binary ") +
                    column + QStringLiteral(" as value_bytes from ") + table());
    m_query.addLine(QStringLiteral(" Order By ") + column + QStringLiteral(", value_bytes"));
    m_query.open();
    QStringList values;
    values.reserve(m_query.rowCount());
    for (int r = 0; r < m_query.rowCount(); ++r)
        values.append(m_query.text(r, 0));
    return values;
}

} // namespace orvel
