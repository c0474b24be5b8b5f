/*
 * Runs statements over a Connection and keeps one stored result for reading. A statement is held
 * as text lines plus named parameter values; open and exec render it to CP949 bytes with the
 * parameters written in as literals, send it, then drain any further result sets. open keeps the
 * whole MYSQL_RES and an index of its row pointers, so cells are read in place by row and column,
 * and a current-row cursor serves the fieldAs accessors. close frees that result, and both open
 * and exec call it before running anything.
 */
#include "data/Query.h"

#include "data/Cp949.h"
#include "data/DbError.h"
#include "data/SqlText.h"

#include <mysql.h>
#include <optional>

namespace orvel
{

namespace
{

// Column kinds by the result metadata's type (the search dialog picks its operators and
// value editor by them):
//   SmallInt: TINYINT wider than one digit, SMALLINT, YEAR   (customer DM_Check smallint)
//   Integer:  MEDIUMINT, INT                                 (customer no int)
//   Float:    FLOAT, DOUBLE, DECIMAL
//   Date:     DATE, DATETIME, TIMESTAMP
//   Boolean:  TINYINT(1) (BOOL) and BIT(1)
//   Other:    BIGINT (the duplicate view's count r_count), BIT wider than 1, TIME, CHAR,
//             VARCHAR, TEXT, BLOB, ENUM, SET and every other type
ColumnKind kindOf(const MYSQL_FIELD& f)
{
    // f.length is the column's display width: TINYINT(1) reports 1 and becomes Boolean, while
    // TINYINT(4) becomes SmallInt.
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return f.length == 1 ? ColumnKind::Boolean : ColumnKind::SmallInt;
    case MYSQL_TYPE_BIT:
        return f.length == 1 ? ColumnKind::Boolean : ColumnKind::Other;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR:
        return ColumnKind::SmallInt;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
        return ColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ColumnKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ColumnKind::Date;
    default:
        // 64-bit integers (counts), text, blobs, times and the rest.
        return ColumnKind::Other;
    }
}

// This is kept apart from kindOf: LONGLONG counts as numeric here although its kind is Other, so
// value() returns BIGINT counts as integers rather than text.
bool isNumericType(int type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

QDateTime parseDateTime(const QString& text)
{
    // Empty text and zero dates give an invalid QDateTime.
    if (text.isEmpty() || text.startsWith(QLatin1String("0000-00-00")))
        return {};
    // left(19) drops any fractional seconds. A DATE value has only ten characters and fails this
    // parse, so it falls back to that day at midnight.
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString key(const QString& name)
{
    // Names ignore case and may carry the leading colon, so ":Name" and "name" reach the same
    // entry.
    QString k = name.toLower();
    if (k.startsWith(QLatin1Char(':')))
        k.remove(0, 1);
    return k;
}

// The server reports an UPDATE's found rows only in its info text, "Rows matched: 1
// Changed: 0 Warnings: 0"; the affected count holds the changed ones.
std::optional<qint64> matchedByUpdate(const char* info)
{
    static const QByteArray prefix("Rows matched:");
    const QByteArray text(info ? info : "");
    // A null info string, or any statement other than an UPDATE, gives nullopt, and exec then
    // falls back to the affected count.
    if (!text.startsWith(prefix))
        return std::nullopt;
    // For "Rows matched: 3 Changed: 1 Warnings: 0", mid gives " 3 Changed: 1 ...", which is
    // trimmed and split on spaces; the first word "3" is parsed.
    const QByteArray digits = text.mid(prefix.size()).trimmed().split(' ').value(0);
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void drainResults(MYSQL* mysql)
{
    // Later result sets, such as those a procedure call sends under CLIENT_MULTI_RESULTS, are
    // consumed so the connection can take the next statement. The loop stops quietly at the first
    // error from next_result.
    while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0) {
        if (MYSQL_RES* extra = mysql_store_result(mysql))
            mysql_free_result(extra);
    }
}

} // namespace

Query::Query(Connection& connection, QString name)
    : m_connection(connection), m_name(std::move(name))
{
}

Query::~Query()
{
    // The Connection is held by reference, so it must outlive every Query built on it.
    close();
}

void Query::clearSql()
{
    // Parameter values are cleared together with the text, so setParam calls belong after
    // clearSql.
    m_lines.clear();
    m_paramValues.clear();
}

void Query::addLine(const QString& line)
{
    m_lines.append(line);
}

void Query::copyStatementFrom(const Query& other)
{
    // Only the statement text and parameters are copied; the other query's result stays where it
    // is.
    m_lines = other.m_lines;
    m_paramValues = other.m_paramValues;
}

void Query::setSql(const QString& text)
{
    clearSql();
    QString t = text;
    // "a\r\nb\n" becomes the lines "a" and "b": split leaves an empty last line, which is dropped
    // only when the text ended with a newline.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = t.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
        m_lines.removeLast();
}

QString Query::sqlText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QLatin1String("\r\n");
    return text;
}

void Query::setParam(const QString& name, const QString& value)
{
    // A null QString is stored as an empty string and renders as '' rather than NULL; setNullParam
    // is the way to send NULL.
    QVariant v = value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
    m_paramValues.insert(key(name), v);
}

void Query::setParam(const QString& name, qint64 value)
{
    m_paramValues.insert(key(name), QVariant(value));
}

void Query::setParam(const QString& name, const QDateTime& value)
{
    m_paramValues.insert(key(name), QVariant(value));
}

void Query::setNullParam(const QString& name)
{
    m_paramValues.insert(key(name), QVariant());
}

QByteArray Query::renderStatement()
{
    QByteArray out;
    // Text outside parameters is encoded to CP949. Each parameter becomes a literal: an invalid
    // QVariant gives NULL, an integer gives its digits, and a date-time gives a quoted 'yyyy-MM-dd
    // HH:mm:ss' or NULL when invalid. Anything else is escaped by the connection and quoted.
    for (const sql::Piece& piece : sql::splitParameters(statement())) {
        if (!piece.isParameter) {
            out += cp949::encode(piece.text);
            continue;
        }
        const auto it = m_paramValues.constFind(key(piece.text));
        // A missing parameter throws during rendering, before anything reaches the server.
        if (it == m_paramValues.constEnd())
            throw DbError(QStringLiteral("Parameter :%1 has no value").arg(piece.text));
        const QVariant& v = *it;
        if (!v.isValid()) {
            out += "NULL";
        } else if (v.typeId() == QMetaType::LongLong) {
            out += QByteArray::number(v.toLongLong());
        } else if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            out += dt.isValid()
                       ? "'" + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "'"
                       : QByteArray("NULL");
        } else {
            // escape opens the connection when it is closed.
            out += '\'' + m_connection.escape(cp949::encode(v.toString())) + '\'';
        }
    }
    return out;
}

void Query::close()
{
    if (m_result) {
        mysql_free_result(m_result);
        m_result = nullptr;
    }
    // The row index points into m_result, so it is emptied with the result, and shrink_to_fit
    // returns its memory.
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_columns.clear();
    m_current = 0;
}

void Query::open()
{
    close();
    const QByteArray statementBytes = renderStatement();
    m_connection.run(statementBytes);
    MYSQL* mysql = m_connection.handle();
    MYSQL_RES* result = mysql_store_result(mysql);
    // No result with a nonzero field count means fetching the rows failed. A zero field count
    // means the statement returns no rows (an UPDATE given to open, say), which is reported by
    // name.
    if (!result) {
        if (mysql_field_count(mysql) != 0)
            m_connection.fail();
        drainResults(mysql);
        throw DbError(QStringLiteral("%1: the statement returned no rows to open").arg(m_name));
    }
    // Draining is safe after mysql_store_result, because the stored result no longer depends on
    // the connection.
    drainResults(mysql);

    const unsigned int fieldCount = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    m_columns.reserve(fieldCount);
    for (unsigned int i = 0; i < fieldCount; ++i) {
        ColumnInfo c;
        c.name = cp949::decode(fields[i].name, qsizetype(fields[i].name_length));
        c.mysqlType = fields[i].type;
        c.kind = kindOf(fields[i]);
        c.numeric = isNumericType(fields[i].type);
        c.length = fields[i].length;
        m_columns.push_back(std::move(c));
    }

    // Index the stored rows once so any row is reached directly; cells stay as the
    // client library stored them until they are read.
    m_rows.reserve(size_t(mysql_num_rows(result)));
    // These row pointers stay valid until close frees m_result.
    while (MYSQL_ROW row = mysql_fetch_row(result))
        m_rows.push_back(row);
    m_result = result;
    m_current = 0;
    // For an opened select, the affected and matched counts are both the number of rows fetched.
    m_affected = qint64(m_rows.size());
    m_matched = m_affected;
}

qint64 Query::exec()
{
    close();
    const QByteArray statementBytes = renderStatement();
    m_connection.run(statementBytes);
    MYSQL* mysql = m_connection.handle();
    if (MYSQL_RES* result = mysql_store_result(mysql))
        mysql_free_result(result);
    else if (mysql_field_count(mysql) != 0)
        m_connection.fail();
    // The counts and insert id describe the first statement's result and are read before
    // drainResults moves on to later ones.
    m_affected = qint64(mysql_affected_rows(mysql));
    // An UPDATE whose info reads "Rows matched: 1 Changed: 0" gives matched 1 and affected 0, so a
    // row found but left unchanged still counts as found.
    m_matched = matchedByUpdate(mysql_info(mysql)).value_or(m_affected);
    m_insertId = qint64(mysql_insert_id(mysql));
    drainResults(mysql);
    return m_affected;
}

QStringList Query::columnNames() const
{
    QStringList names;
    names.reserve(columnCount());
    for (const ColumnInfo& c : m_columns)
        names.append(c.name);
    return names;
}

int Query::columnIndex(const QString& name) const
{
    // An exact match wins over a case-insensitive one, so with columns "No" and "no" a search for
    // "no" gets the second. The result is -1 when neither matches.
    for (int i = 0; i < columnCount(); ++i) {
        if (m_columns[size_t(i)].name == name)
            return i;
    }
    for (int i = 0; i < columnCount(); ++i) {
        if (m_columns[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Query::next()
{
    // The cursor may reach rowCount, one past the last row, but never goes beyond it.
    if (m_current < rowCount())
        ++m_current;
}

void Query::seek(int row)
{
    // The message shows the row one-based.
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("%1: row %2 does not exist").arg(m_name).arg(row + 1));
    m_current = row;
}

int Query::requireColumn(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, column));
    return index;
}

void Query::requireRow() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("%1: Operation not allowed on a closed dataset").arg(m_name));
    if (eof())
        throw DbError(QStringLiteral("%1: no current row").arg(m_name));
}

QString Query::fieldAsString(const QString& column) const
{
    // The column is looked up before the row is checked, so a closed query, which has no columns,
    // reports "Field not found" first.
    const int c = requireColumn(column);
    requireRow();
    return text(m_current, c);
}

qint64 Query::fieldAsInt(const QString& column) const
{
    const int c = requireColumn(column);
    requireRow();
    const QByteArray raw = rawValue(m_current, c).trimmed();
    // A NULL or blank cell reads as 0.
    if (raw.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = raw.toLongLong(&ok);
    if (ok)
        return v;
    const double d = raw.toDouble(&ok);
    if (ok)
        return qint64(d);
    throw DbError(
        QStringLiteral("%1: '%2' is not a valid integer").arg(m_name, text(m_current, c)));
}

QDateTime Query::fieldAsDateTime(const QString& column) const
{
    const int c = requireColumn(column);
    requireRow();
    return parseDateTime(text(m_current, c));
}

const char* Query::cell(int row, int column, unsigned long* length) const
{
    *length = 0;
    // An out-of-range row or column gives nullptr, just like a NULL cell, so isNull is true and
    // text is empty.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    char** r = m_rows[size_t(row)];
    const char* start = r[column];
    if (!start)
        return nullptr;
    // Stored rows keep their cells back to back, each followed by a terminating zero,
    // and one more pointer marks the end of the last cell.
    for (int next = column + 1; next <= columnCount(); ++next) {
        // NULL cells hold null pointers, so the scan moves on to the next non-null one. For cells
        // "ab" and "c" stored from offset 0, r[1] - r[0] - 1 = 3 - 0 - 1 = 2. When no later
        // pointer is set, strlen measures the cell.
        if (r[next]) {
            *length = static_cast<unsigned long>(r[next] - start - 1);
            return start;
        }
    }
    *length = static_cast<unsigned long>(strlen(start));
    return start;
}

bool Query::isNull(int row, int column) const
{
    unsigned long length = 0;
    return cell(row, column, &length) == nullptr;
}

QByteArray Query::rawValue(int row, int column) const
{
    unsigned long length = 0;
    const char* data = cell(row, column, &length);
    return data ? QByteArray(data, qsizetype(length)) : QByteArray();
}

QString Query::text(int row, int column) const
{
    unsigned long length = 0;
    const char* data = cell(row, column, &length);
    // A NULL cell gives an empty, non-null string.
    return data ? cp949::decode(data, qsizetype(length)) : QString(QLatin1String(""));
}

QVariant Query::value(int row, int column) const
{
    unsigned long length = 0;
    const char* data = cell(row, column, &length);
    if (!data)
        return {};
    const ColumnInfo& info = m_columns[size_t(column)];
    // fromRawData does not copy, so raw is used only inside this call while m_result holds the
    // bytes.
    const QByteArray raw = QByteArray::fromRawData(data, qsizetype(length));
    switch (info.kind) {
    case ColumnKind::Float:
        return raw.toDouble();
    case ColumnKind::Date:
        return parseDateTime(QString::fromLatin1(raw));
    default:
        break;
    }
    // Non-Float numeric columns such as BIGINT counts and TINYINT(1) booleans come back as
    // integers; every other column is decoded as CP949 text.
    if (info.numeric)
        return raw.toLongLong();
    return cp949::decode(data, qsizetype(length));
}

} // namespace orvel
