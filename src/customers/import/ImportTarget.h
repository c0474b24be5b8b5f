#pragma once

// What the customer table accepts, read from the server before an import stores rows.

#include <QHash>
#include <QString>

namespace orvel
{

class Connection;

/// One column's type and width as the server defines it.
struct ColumnRule {
    bool integer = false;
    qint64 minimum = 0;
    qint64 maximum = 0;
    qint64 maxChars = -1; // characters the column holds; -1: no limit known
    qint64 maxBytes = -1; // bytes the column holds; -1: no limit known
};

/// The customer table's columns and whether a statement that fails stores none of its rows
/// (a transactional table: then several rows may go in one insert).
class ImportTarget
{
public:
    /// Reads the table's definition; throws DbError when the server cannot be asked.
    static ImportTarget load(Connection& connection, const QString& table);

    bool hasColumn(const QString& field) const { return m_rules.contains(field.toLower()); }
    bool transactional() const { return m_transactional; }
    const ColumnRule& rule(const QString& field) const;

    /// Why the column cannot hold the value as it is; empty when it can. Text is measured
    /// in the CP949 bytes it is stored as; an integer column takes whole numbers in range.
    QString check(const QString& field, const QString& value) const;

private:
    QHash<QString, ColumnRule> m_rules; // by lower-case column name
    bool m_transactional = false;
};

} // namespace orvel
