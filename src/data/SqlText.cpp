/*
 * Splits statement text into literal SQL and named parameters, builds LIKE patterns that match
 * text literally, quotes identifiers and splits scripts into statements. splitParameters scans one
 * character at a time and copies quoted runs and comments whole through the skip helpers, so a
 * colon inside them never starts a parameter. parameterNames builds on splitParameters.
 * likeContains goes with likeEscapeClause, and likeNeedsEscape decides when both are needed.
 */
#include "data/SqlText.h"

#include <QRegularExpression>

namespace orvel::sql
{

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // "a`b" becomes "`a``b`".
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

namespace
{

// QChar::isLetter accepts non-ASCII letters, so ":가" also starts a parameter.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Returns the index just past a quoted run that starts at `start` with `quote`.
// Backslash escapes count inside '...' and "..." (MySQL's default mode); a doubled
// quote stands for itself. An unterminated run ends at the end of the text.
qsizetype skipQuoted(const QString& s, qsizetype start, QChar quote)
{
    // Backtick identifiers know only the doubled backtick, not backslash escapes.
    const bool backslashEscapes = quote != QLatin1Char('`');
    qsizetype i = start + 1;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (backslashEscapes && c == QLatin1Char('\\')) {
            // Skips the backslash and the character after it, so \' does not end the literal; a
            // trailing backslash takes i past the end and the run ends there.
            i += 2;
            continue;
        }
        if (c == quote) {
            // A doubled quote stays inside the run: 'it''s' is one literal.
            if (i + 1 < s.size() && s.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

qsizetype skipLineComment(const QString& s, qsizetype start)
{
    const qsizetype end = s.indexOf(QLatin1Char('\n'), start);
    // The newline itself belongs to the comment run.
    return end < 0 ? s.size() : end + 1;
}

qsizetype skipBlockComment(const QString& s, qsizetype start)
{
    const qsizetype end = s.indexOf(QLatin1String("*/"), start + 2);
    return end < 0 ? s.size() : end + 2;
}

} // namespace

QList<Piece> splitParameters(const QString& statement)
{
    QList<Piece> pieces;
    QString text;
    qsizetype i = 0;
    const qsizetype n = statement.size();
    // Appends statement[i, end) to the pending text and moves i to end.
    auto copyRun = [&](qsizetype end) {
        text += QStringView(statement).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            copyRun(skipQuoted(statement, i, c));
        } else if (c == QLatin1Char('#')) {
            copyRun(skipLineComment(statement, i));
        } else if (c == QLatin1Char('-') && statement.mid(i, 3) == QLatin1String("-- ")) {
            copyRun(skipLineComment(statement, i));
        } else if (c == QLatin1Char('/') && i + 1 < n && statement.at(i + 1) == QLatin1Char('*')) {
            copyRun(skipBlockComment(statement, i));
        } else if (c == QLatin1Char(':') && i + 1 < n && statement.at(i + 1) == QLatin1Char(':')) {
            // Both colons are copied, so in "x::int" the second colon cannot start a parameter.
            copyRun(i + 2);
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(statement.at(i + 1))) {
            // The character after the colon is already known to start a name, so the scan
            // continues from i + 2.
            qsizetype end = i + 2;
            while (end < n && isNameChar(statement.at(end)))
                ++end;
            // Pending text is flushed first, so no empty text piece is made: "a = :a1 and b =
            // ':x'" gives "a = ", parameter "a1", " and b = ':x'".
            if (!text.isEmpty())
                pieces.append({text, false});
            text.clear();
            pieces.append({statement.mid(i + 1, end - i - 1), true});
            i = end;
        } else {
            text += c;
            ++i;
        }
    }
    // Text after the last parameter, if any.
    if (!text.isEmpty())
        pieces.append({text, false});
    return pieces;
}

QStringList parameterNames(const QString& statement)
{
    QStringList names;
    for (const Piece& p : splitParameters(statement)) {
        if (p.isParameter)
            names.append(p.text);
    }
    return names;
}

bool likeNeedsEscape(const QString& text)
{
    for (const QChar c : text) {
        // A backslash counts because it is the server's default LIKE escape; likeContains leaves
        // it as it is, since under " escape '!'" it is an ordinary character.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!') ||
            c == QLatin1Char('\\'))
            return true;
    }
    return false;
}

QString likeContains(const QString& text)
{
    // "10%_" becomes "%10!%!_%".
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            pattern += QLatin1Char('!');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

QString likeEscapeClause()
{
    return QStringLiteral(" escape '!'");
}

QStringList splitScript(const QString& script)
{
    // A statement ends at ";" followed by optional spaces or tabs and a newline, LF or CRLF; a ";"
    // with no newline after it stays in the text.
    static const QRegularExpression end(QStringLiteral(";[ \\t]*\\r?\\n"));
    QStringList statements;
    for (const QString& raw : script.split(end)) {
        QStringList kept;
        // Any line whose trimmed text starts with "--" is dropped, with or without a space after
        // the dashes.
        for (const QString& line : raw.split(QLatin1Char('\n'))) {
            if (!line.trimmed().startsWith(QLatin1String("--")))
                kept.append(line);
        }
        QString statement = kept.join(QLatin1Char('\n')).trimmed();
        // Removes the ";" left on the script's last statement when no newline follows it.
        if (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        if (!statement.isEmpty())
            statements.append(statement);
    }
    return statements;
}

} // namespace orvel::sql
