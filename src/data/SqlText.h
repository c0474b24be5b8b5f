#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace orvel::sql
{

/// Quotes an identifier with backticks, doubling any backtick inside it.
QString quoteIdentifier(const QString& name);

/// A run of statement text: either literal SQL or a named parameter (":a1").
struct Piece {
    QString text; // SQL text, or the parameter's name without the colon
    bool isParameter;
};

/// Splits a statement into SQL text and named parameters. A colon inside a quoted
/// literal ('...' or "..."), a backtick identifier or a comment is plain text, and
/// so is "::" and a colon not followed by a letter or underscore.
QList<Piece> splitParameters(const QString& statement);

/// Names of the parameters in the order they appear (repeats kept).
QStringList parameterNames(const QString& statement);

/// Whether a LIKE search for `text` needs likeContains(): the text holds "%" or "_",
/// which the server takes as wildcards, a backslash, its default escape character, or "!".
bool likeNeedsEscape(const QString& text);
/// A LIKE pattern matching `text` literally anywhere in a value: "%" on both sides, "%",
/// "_" and "!" inside escaped with "!". Goes with likeEscapeClause().
QString likeContains(const QString& text);
/// " escape '!'": with it a backslash in the pattern is an ordinary character.
QString likeEscapeClause();

/// Splits a script of statements, each ending in ";" at the end of a line, into the
/// statements; whole-line "--" comments and empty statements are dropped.
QStringList splitScript(const QString& script);

} // namespace orvel::sql
