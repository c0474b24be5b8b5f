#pragma once

// The statements that record entry sends to the customer table.

#include <QStringList>

namespace orvel
{

class Query;

/// The customer-table columns of the entry fields in1 ... in15, in field order.
const QStringList& entryColumns();

/// Throws DbError naming the column when the text holds characters CP949 has no form for:
/// stored, they would silently turn into "?".
void requireStorable(const QString& column, const QString& text);

/// How a change to a stored record ended. Another desk on the same table may have
/// deleted the record, or changed what this desk showed, since this desk read it.
enum class StoreOutcome { Done, RecordGone, ChangedElsewhere };

/// A where-clause term that holds while a text column still reads `:param` byte for
/// byte, NULL reading as the empty text a desk shows for it.
QString stillReads(const QString& column, const QString& param);

/// The statements of record entry, run on one scratch query against one customer table.
class EntryStatements
{
public:
    EntryStatements(Query& query, QString customerTable);

    /// True when a record with these group, name, home zip code and home address exists.
    bool duplicateExists(const QString& group, const QString& name, const QString& homePost,
                         const QString& homeAddress);
    /// Inserts a record: the user id, the fifteen field texts, the DM mark 1.
    void insertRecord(const QString& userId, const QStringList& fields);
    /// Updates record `no` while its fifteen entry columns still hold `loaded`, the texts
    /// the panel read (an empty list compares nothing).
    StoreOutcome updateRecord(const QString& userId, const QStringList& fields, qint64 no,
                              const QStringList& loaded);
    /// Deletes record `no` while its group, name and home address still read as `shown`.
    StoreOutcome deleteRecord(qint64 no, const QString& group, const QString& name,
                              const QString& homeAddress);
    /// Why the last update or delete found no row of record `no`.
    StoreOutcome missedBecause(qint64 no);
    /// True when record `no` is stored.
    bool recordExists(qint64 no);
    /// Every distinct value of a column, in ascending order.
    QStringList columnValues(const QString& field);

private:
    void begin();
    QString table() const;

    Query& m_query;
    QString m_table;
};

} // namespace orvel
