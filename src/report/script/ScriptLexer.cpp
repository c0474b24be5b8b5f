/*
 * Turns script source into tokens for the parser. Scanner walks the text once: it skips blanks and
 * the three comment forms, then reads one token chosen by its first character. That token is an
 * identifier or keyword, a number, a string, a <variable> or <DataSet."field"> name, a [report
 * expression] or a symbol. Each token carries its line and column, both counted from 1. tokenize
 * appends one unscanned token at the end of the text and turns the first ScriptError into a false
 * return.
 */
#include "report/script/ScriptLexer.h"

#include <QSet>

namespace orvel::report
{

namespace
{

/// Scans one source text; throws ScriptError on bad text.
class Scanner
{
public:
    // The Scanner keeps a reference to the source, so the text must outlive it; tokenize uses the
    // Scanner only as a temporary.
    explicit Scanner(const QString& s) : src(s) {}

    void run(std::vector<ScriptToken>* out)
    {
        for (;;) {
            skipBlanks();
            ScriptToken t;
            // Line and column are taken after blanks are skipped, so they point at the token's
            // first character.
            t.line = line;
            t.column = int(pos - lineStart) + 1;
            // The end token is pushed with its default fields, so every list ends with one token
            // past the last real one, even for empty source.
            if (pos >= src.size()) {
                out->push_back(t);
                return;
            }
            scan(t);
            out->push_back(std::move(t));
        }
    }

private:
    // Returns a null QChar past the end, so look-ahead needs no bounds check and the null matches
    // none of the character tests.
    QChar at(qsizetype i) const { return i < src.size() ? src[i] : QChar(); }
    [[noreturn]] void fail(const QString& message, int l, int c) const
    {
        throw ScriptError{ScriptError::Syntax, message, l, c, {}, {}};
    }
    void newline()
    {
        ++line;
        // Called while pos is on the newline, so the next line starts one character later.
        lineStart = pos + 1;
    }
    void skipBlanks()
    {
        while (pos < src.size()) {
            const QChar c = src[pos];
            if (c == QLatin1Char('\n')) {
                newline();
                ++pos;
            } else if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && at(pos + 1) == QLatin1Char('/')) {
                // A line comment stops at the newline without consuming it, so the next pass still
                // counts the line.
                while (pos < src.size() && src[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (c == QLatin1Char('{')) {
                skipComment(1, QStringLiteral("}"));
            } else if (c == QLatin1Char('(') && at(pos + 1) == QLatin1Char('*')) {
                skipComment(2, QStringLiteral("*)"));
            } else {
                return;
            }
        }
    }
    void skipComment(int openLength, const QString& close)
    {
        // The opening position is kept so that an unclosed comment is reported where it began.
        const int l = line, c = int(pos - lineStart) + 1;
        pos += openLength;
        while (pos < src.size()) {
            // Newlines inside a block comment still advance the line count, so later tokens keep
            // correct lines.
            if (src[pos] == QLatin1Char('\n'))
                newline();
            // Nested openers are not counted: in { a { b } c } the first closing brace ends the
            // comment and ' c }' is scanned as code.
            if (QStringView(src).mid(pos).startsWith(close)) {
                pos += close.size();
                return;
            }
            ++pos;
        }
        fail(QStringLiteral("주석이 닫히지 않았습니다"), l, c);
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    void scan(ScriptToken& t)
    {
        const QChar c = src[pos];
        if (identStart(c)) {
            const qsizetype start = pos;
            while (pos < src.size() && identChar(src[pos]))
                ++pos;
            t.text = src.mid(start, pos - start);
            t.lower = t.text.toLower();
            // Keywords are matched on the lower-case text, so Begin and BEGIN are the same
            // keyword; text keeps the spelling as written.
            t.kind = ScriptLexer::isReserved(t.lower) ? ScriptToken::Keyword : ScriptToken::Ident;
            return;
        }
        // A '$' starts a number only when a hex digit follows; otherwise it falls through to the
        // unknown-character error.
        if (c.isDigit() || (c == QLatin1Char('$') && isHex(at(pos + 1))))
            return number(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
            return text(t);
        // '<' and '[' are tried as names and report expressions first, and are read as symbols
        // when those scans return false.
        if (c == QLatin1Char('<') && angleName(t))
            return;
        if (c == QLatin1Char('[') && reportExpression(t))
            return;
        // Two-character symbols are matched before single ones, so ':=' is not read as ':'
        // followed by '='.
        static const char* const twoChar[] = {":=", "<=", ">=", "<>", ".."};
        for (const char* s : twoChar) {
            if (c == QLatin1Char(s[0]) && at(pos + 1) == QLatin1Char(s[1])) {
                t.kind = ScriptToken::Symbol;
                t.lower = QString::fromLatin1(s);
                pos += 2;
                return;
            }
        }
        if (QStringLiteral("+-*/=<>()[],;:.^@").contains(c)) {
            t.kind = ScriptToken::Symbol;
            t.lower = c;
            ++pos;
            return;
        }
        fail(QStringLiteral("알 수 없는 문자 '%1'").arg(c), t.line, t.column);
    }
    static bool isHex(QChar c)
    {
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    }
    void number(ScriptToken& t)
    {
        const qsizetype start = pos;
        bool ok = false;
        if (src[pos] == QLatin1Char('$')) {
            ++pos;
            while (pos < src.size() && isHex(src[pos]))
                ++pos;
            t.kind = ScriptToken::Integer;
            // Digits after '$' are parsed in base 16, e.g. $FF gives 255; a value too large for a
            // 64-bit integer leaves ok false.
            t.number = src.mid(start + 1, pos - start - 1).toLongLong(&ok, 16);
        } else {
            bool real = false;
            while (pos < src.size() && src[pos].isDigit())
                ++pos;
            // "1..5" is a range: the dot belongs to "..".
            if (at(pos) == QLatin1Char('.') && at(pos + 1).isDigit()) {
                real = true;
                ++pos;
                while (pos < src.size() && src[pos].isDigit())
                    ++pos;
            }
            // An exponent is taken only when digits follow it, with an optional sign; in '1e' pos
            // stays on 'e', which the check below then refuses as a letter glued to the number.
            if (at(pos).toLower() == QLatin1Char('e')) {
                qsizetype e = pos + 1;
                if (at(e) == QLatin1Char('+') || at(e) == QLatin1Char('-'))
                    ++e;
                if (at(e).isDigit()) {
                    real = true;
                    pos = e;
                    while (pos < src.size() && src[pos].isDigit())
                        ++pos;
                }
            }
            const QString digits = src.mid(start, pos - start);
            if (real) {
                t.kind = ScriptToken::Real;
                t.real = digits.toDouble(&ok);
            } else {
                t.kind = ScriptToken::Integer;
                t.number = digits.toLongLong(&ok);
            }
        }
        if (!ok)
            fail(QStringLiteral("잘못된 수 '%1'").arg(src.mid(start, pos - start)), t.line,
                 t.column);
        // A letter, digit or underscore right after a number is an error, e.g. '12abc' or '$1G'.
        if (identChar(at(pos)))
            fail(QStringLiteral("수 뒤에 '%1'이(가) 붙어 있습니다").arg(src[pos]), t.line,
                 t.column);
    }
    // 'it''s' #13#10 'next': quoted runs and character codes make one string.
    void text(ScriptToken& t)
    {
        t.kind = ScriptToken::Text;
        for (;;) {
            // Quoted runs and codes must follow one another without spaces; any other character
            // ends the string.
            if (at(pos) == QLatin1Char('\'')) {
                ++pos;
                for (;;) {
                    // A string cannot span lines.
                    if (pos >= src.size() || src[pos] == QLatin1Char('\n'))
                        fail(QStringLiteral("문자열이 닫히지 않았습니다"), t.line, t.column);
                    // Two quotes in a row stand for one quote: the first is skipped and the second
                    // appended, while a single quote ends the run.
                    if (src[pos] == QLatin1Char('\'')) {
                        if (at(pos + 1) != QLatin1Char('\''))
                            break;
                        ++pos;
                    }
                    t.text += src[pos++];
                }
                ++pos;
            } else if (at(pos) == QLatin1Char('#')) {
                // #$41 is read as hex and #65 as decimal; both give 'A'.
                const qsizetype start = ++pos;
                bool hex = at(pos) == QLatin1Char('$');
                if (hex)
                    ++pos;
                while (pos < src.size() && (hex ? isHex(src[pos]) : src[pos].isDigit()))
                    ++pos;
                bool ok = false;
                const uint code = src.mid(start + (hex ? 1 : 0), pos - start - (hex ? 1 : 0))
                                      .toUInt(&ok, hex ? 16 : 10);
                // A '#' with no digits fails to parse, and codes above 0xFFFF are refused because
                // one QChar holds 16 bits.
                if (!ok || code > 0xFFFF)
                    fail(QStringLiteral("잘못된 문자 코드"), t.line, t.column);
                t.text += QChar(char16_t(code));
            } else {
                return;
            }
        }
    }
    // <DataSet."field"> or <Name>, written without spaces; anything else is an operator.
    bool angleName(ScriptToken& t)
    {
        qsizetype p = pos + 1;
        if (!identStart(at(p)))
            return false;
        const qsizetype start = p;
        // '#' is allowed inside the name, so <Page#> is one variable.
        while (identChar(at(p)) || at(p) == QLatin1Char('#'))
            ++p;
        const QString name = src.mid(start, p - start);
        if (at(p) == QLatin1Char('>')) {
            t.kind = ScriptToken::Variable;
            t.text = name;
            pos = p + 1;
            return true;
        }
        // Anything other than '>' or '."' after the name, as in 'x<y then', leaves '<' to be read
        // as an operator.
        if (at(p) != QLatin1Char('.') || at(p + 1) != QLatin1Char('"'))
            return false;
        const qsizetype fieldStart = p + 2;
        // The field name runs to the first '">' and may hold any character except a newline.
        const qsizetype close = src.indexOf(QLatin1String("\">"), fieldStart);
        if (close < 0)
            return false;
        const QString field = src.mid(fieldStart, close - fieldStart);
        if (field.contains(QLatin1Char('\n')))
            return false;
        t.kind = ScriptToken::Field;
        t.text = name;
        t.field = field;
        pos = close + 2;
        return true;
    }

    // [Page#], [RPTDB."name"], [<Total> * 2]: a report expression in brackets. It is told
    // from a set constructor by what no Pascal set holds: a double quote, '#' next to a
    // name (Page#), or '<' right after the bracket. Single-quoted strings inside are skipped.
    bool reportExpression(ScriptToken& t)
    {
        int depth = 0;
        // A '<' right after '[' makes a report expression even without any other sign, e.g.
        // [<Total> * 2].
        bool report = at(pos + 1) == QLatin1Char('<');
        // The scan starts on the opening '[' itself, so depth becomes 1 there and the bracket that
        // brings it back to 0 is the match.
        for (qsizetype p = pos; p < src.size(); ++p) {
            const QChar c = src[p];
            if (c == QLatin1Char('\n'))
                return false;
            // Single-quoted text is skipped whole, so brackets inside strings are not counted; a
            // line break or an unclosed quote returns false.
            if (c == QLatin1Char('\'')) {
                const qsizetype close = src.indexOf(QLatin1Char('\''), p + 1);
                if (close < 0)
                    return false;
                p = close;
            } else if (c == QLatin1Char('"')) {
                report = true;
                const qsizetype close = src.indexOf(QLatin1Char('"'), p + 1);
                if (close < 0)
                    return false;
                p = close;
            } else if (c == QLatin1Char('#') && (identChar(at(p - 1)) || at(p + 1).isLetter())) {
                report = true;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                // A plain set constructor such as [1, 2] returns false here and is then read as
                // symbols.
                if (!report)
                    return false;
                t.kind = ScriptToken::Report;
                // The token holds the trimmed text between the brackets, without the brackets
                // themselves.
                t.text = src.mid(pos + 1, p - pos - 1).trimmed();
                pos = p + 1;
                return true;
            }
        }
        return false;
    }

    const QString& src;
    qsizetype pos = 0;
    qsizetype lineStart = 0;
    int line = 1;
};

} // namespace

// Names a token for parse messages: identifiers and keywords are quoted as written, symbols in
// their stored form, and other kinds by their class.
QString ScriptToken::describe() const
{
    switch (kind) {
    case End:
        return QStringLiteral("스크립트 끝");
    case Ident:
    case Keyword:
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    case Integer:
    case Real:
        return QStringLiteral("수");
    case Text:
        return QStringLiteral("문자열");
    case Field:
        return QStringLiteral("데이터 필드");
    case Variable:
        return QStringLiteral("변수 <%1>").arg(text);
    case Report:
        return QStringLiteral("보고서 식 [%1]").arg(text);
    case Symbol:
        return QLatin1Char('\'') + lower + QLatin1Char('\'');
    }
    return {};
}

bool ScriptLexer::isReserved(const QString& lower)
{
    static const QSet<QString> words = {
        "and",     "array", "as",     "begin",  "case",    "class", "const",    "div",  "do",
        "downto",  "else",  "end",    "except", "finally", "for",   "function", "goto", "if",
        "in",      "is",    "label",  "mod",    "nil",     "not",   "of",       "or",   "procedure",
        "program", "raise", "record", "repeat", "shl",     "shr",   "then",     "to",   "try",
        "type",    "until", "uses",   "var",    "while",   "with",  "xor"};
    return words.contains(lower);
}

bool ScriptLexer::tokenize(const QString& source, std::vector<ScriptToken>* out, ScriptError* error)
{
    // out is cleared first; on failure it keeps the tokens scanned before the error, and error
    // receives the first ScriptError thrown.
    out->clear();
    try {
        Scanner(source).run(out);
    } catch (const ScriptError& e) {
        *error = e;
        return false;
    }
    return true;
}

} // namespace orvel::report
