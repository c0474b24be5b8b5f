/*
 * Reads the customer table's column definitions and storage engine from information_schema, and
 * checks one value against a column before it is stored. load fills m_rules by lower-case column
 * name. Integer columns get a range from their type, and other columns get the character and byte
 * limits the server reports. load then asks whether the table's engine supports transactions.
 * check applies these rules: an integer must parse and fit its range, and text must encode in
 * CP949 and fit the column's length limits.
 */
#include "customers/import/ImportTarget.h"

#include "data/Cp949.h"
#include "data/Query.h"

#include <limits>

namespace orvel
{

namespace
{

// Only bigint reaches the 64-bit branch from load. For example, unsigned tinyint gives 0 to 255
// and signed smallint gives -32768 to 32767. The maximum of unsigned bigint stays at the qint64
// maximum, because the full unsigned range does not fit in qint64.
void rangeOf(const QString& dataType, bool isUnsigned, ColumnRule* rule)
{
    int bits = 64;
    if (dataType == QLatin1String("tinyint"))
        bits = 8;
    else if (dataType == QLatin1String("smallint"))
        bits = 16;
    else if (dataType == QLatin1String("mediumint"))
        bits = 24;
    else if (dataType == QLatin1String("int") || dataType == QLatin1String("integer"))
        bits = 32;
    if (bits == 64) {
        rule->minimum = isUnsigned ? 0 : std::numeric_limits<qint64>::min();
        rule->maximum = std::numeric_limits<qint64>::max();
    } else if (isUnsigned) {
        rule->minimum = 0;
        rule->maximum = (qint64(1) << bits) - 1;
    } else {
        rule->minimum = -(qint64(1) << (bits - 1));
        rule->maximum = (qint64(1) << (bits - 1)) - 1;
    }
}

// Each code point that CP949 cannot encode, listed once in order of first appearance. Text with
// two of one such character and one of another gives two characters.
QString refusedCharacters(const QString& text)
{
    QString refused;
    for (const uint c : text.toUcs4()) {
        // Works on whole code points, so a character outside the BMP is tested as one character
        // and not as two surrogate halves.
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!cp949::canEncode(one) && !refused.contains(one))
            refused += one;
    }
    return refused;
}

} // namespace

ImportTarget ImportTarget::load(Connection& connection, const QString& table)
{
    ImportTarget target;
    Query q(connection, QStringLiteral("ImportTarget"));
    q.addLine(QStringLiteral("select column_name,data_type,column_type,character_maximum_length,"
                             "character_octet_length from information_schema.columns"));
    q.addLine(QStringLiteral(" where table_schema=database() and table_name=:a1"));
    q.setParam(QStringLiteral("a1"), table);
    q.open();
    for (int r = 0; r < q.rowCount(); ++r) {
        ColumnRule rule;
        const QString dataType = q.text(r, 1).toLower();
        static const QStringList integers{"tinyint", "smallint", "mediumint",
                                          "int",     "integer",  "bigint"};
        if (integers.contains(dataType)) {
            rule.integer = true;
            rangeOf(dataType, q.text(r, 2).contains(QLatin1String("unsigned"), Qt::CaseInsensitive),
                    &rule);
        } else {
            // A NULL length leaves -1, meaning no limit is known.
            if (!q.isNull(r, 3))
                rule.maxChars = q.text(r, 3).toLongLong();
            if (!q.isNull(r, 4))
                rule.maxBytes = q.text(r, 4).toLongLong();
        }
        target.m_rules.insert(q.text(r, 0).toLower(), rule);
    }
    q.clearSql();
    q.addLine(QStringLiteral("select e.transactions from information_schema.tables t join "
                             "information_schema.engines e on e.engine=t.engine"));
    q.addLine(QStringLiteral(" where t.table_schema=database() and t.table_name=:a1"));
    q.setParam(QStringLiteral("a1"), table);
    q.open();
    // When no row comes back, for example for an unknown table, the target counts as not
    // transactional.
    target.m_transactional =
        q.rowCount() > 0 && q.text(0, 0).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    return target;
}

const ColumnRule& ImportTarget::rule(const QString& field) const
{
    // An unknown field gets this default rule: not an integer and no length limits, so check
    // accepts any CP949 text for it.
    static const ColumnRule none;
    const auto it = m_rules.constFind(field.toLower());
    return it == m_rules.constEnd() ? none : *it;
}

QString ImportTarget::check(const QString& field, const QString& value) const
{
    const ColumnRule& r = rule(field);
    if (r.integer) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            return QStringLiteral("숫자가 아닙니다 (\"%1\").").arg(value);
        if (n < r.minimum || n > r.maximum)
            return QStringLiteral("%1 은(는) 범위(%2~%3)를 벗어납니다.")
                .arg(value)
                .arg(r.minimum)
                .arg(r.maximum);
        return {};
    }
    if (!cp949::canEncode(value))
        return QStringLiteral("한글 완성형(CP949)에 없는 글자가 있습니다 (%1).")
            .arg(refusedCharacters(value));
    // A latin1 column holds CP949 bytes one to a character: its limit is in bytes. A
    // column in a Korean character set counts characters, the limit the user meets first.
    const bool bytesOnly = r.maxBytes >= 0 && r.maxBytes == r.maxChars;
    const qint64 bytes = cp949::encode(value).size();
    // Example without bytesOnly, with maxChars 10 and maxBytes 30: ten Hangul characters of 20
    // bytes pass, and eleven fail on the character count below. With bytesOnly at 20 and 20, ten
    // Hangul characters give 20 bytes and pass, and eleven give 22 and fail here.
    if (r.maxBytes >= 0 && bytes > r.maxBytes && (bytesOnly || value.size() <= r.maxChars))
        return QStringLiteral("값이 너무 깁니다: %1바이트, 이 열에는 %2바이트까지 들어갑니다 "
                              "(한글은 한 글자에 2바이트).")
            .arg(bytes)
            .arg(r.maxBytes);
    if (r.maxChars >= 0 && value.size() > r.maxChars)
        return QStringLiteral("값이 너무 깁니다: %1글자, 이 열에는 %2글자까지 들어갑니다.")
            .arg(value.size())
            .arg(r.maxChars);
    return {};
}

} // namespace orvel
