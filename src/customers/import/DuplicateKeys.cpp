/*
 * Builds and remembers comparison keys for the import's duplicate check. load() reads the four key
 * columns of every stored record where all four are set. keyOf() joins four values into one key
 * after comparable() evens out trailing blanks and ASCII case.
 */
#include "customers/import/DuplicateKeys.h"

#include "data/Query.h"
#include "data/SqlText.h"

namespace orvel
{

namespace
{

QString comparable(const QString& value)
{
    // Only trailing spaces go, and only ASCII letters are lowered. "Kim  " matches "kim", while
    // leading blanks and Hangul stay as they are.
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == QLatin1Char(' '))
        --end;
    QString out = value.left(end);
    for (QChar& c : out)
        if (c.unicode() < 0x80)
            c = c.toLower();
    return out;
}

} // namespace

QString DuplicateKeys::keyOf(const QString& group, const QString& name, const QString& homePost,
                             const QString& homeAddress)
{
    const QChar unit(0x1F); // a separator no customer value holds
    return comparable(group) + unit + comparable(name) + unit + comparable(homePost) + unit +
           comparable(homeAddress);
}

void DuplicateKeys::load(Connection& connection, const QString& table)
{
    Query q(connection, QStringLiteral("DuplicateKeys"));
    q.addLine(QStringLiteral("select group_name,name,home_post,home_address from ") +
              sql::quoteIdentifier(table));
    q.addLine(QStringLiteral(" where group_name is not null and name is not null and home_post "
                             "is not null and home_address is not null"));
    q.open();
    m_keys.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r)
        m_keys.insert(keyOf(q.text(r, 0), q.text(r, 1), q.text(r, 2), q.text(r, 3)));
}

} // namespace orvel
