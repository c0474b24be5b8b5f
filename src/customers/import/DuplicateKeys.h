#pragma once

// The duplicate rule of an import, checked in memory against keys read once.

#include <QSet>
#include <QString>

namespace orvel
{

class Connection;

/// The group, name, home zip code and home address of the records stored, compared as
/// the server's default collations compare text: letter case and trailing blanks do not
/// count, and a NULL equals nothing.
class DuplicateKeys
{
public:
    /// Reads the four values of every record of the table; throws DbError.
    void load(Connection& connection, const QString& table);

    static QString keyOf(const QString& group, const QString& name, const QString& homePost,
                         const QString& homeAddress);
    bool contains(const QString& key) const { return m_keys.contains(key); }
    void insert(const QString& key) { m_keys.insert(key); }
    qsizetype size() const { return m_keys.size(); }

private:
    QSet<QString> m_keys;
};

} // namespace orvel
