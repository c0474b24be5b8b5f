/*
 * Splits template text into literal runs and delimited expressions once, at construction, and
 * evaluates them later against a context. The constructor uses expressionEnd to find each
 * expression's closing delimiter and parses the text between. It records segments that either hold
 * literal text or index into the parsed expressions, and evaluate walks those segments in order,
 * formatting each value. fieldsOf, usesVariable and computesWith look only at the parsed
 * expressions, so text that failed to parse counts for none of them.
 */
#include "report/expression/Expression.h"

#include "report/expression/DisplayFormatter.h"

namespace orvel::report
{

// A number (or text that reads as one) equal to zero.
static bool isZero(const QVariant& v)
{
    double d = 0;
    return DisplayFormatter::toNumber(v, &d) && d == 0;
}

// Returns the index where the close delimiter matching the open at i starts, or -1 if there is
// none. Text quoted with ' or " is skipped whole, so "[f(']')]" closes at the final ']'. With
// distinct delimiters, nested opens are counted: "[a[b]c]" from 0 returns 6. When open equals
// close, nesting never rises and the first close ends the expression.
qsizetype TextTemplate::expressionEnd(QStringView text, qsizetype i, const QString& open,
                                      const QString& close)
{
    qsizetype j = i + open.size();
    int nesting = 0;
    QChar quote;
    while (j < text.size()) {
        const QChar c = text[j];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            ++j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            ++j;
        } else if (open != close && text.mid(j).startsWith(open)) {
            ++nesting;
            j += open.size();
        } else if (text.mid(j).startsWith(close)) {
            if (nesting == 0)
                return j;
            --nesting;
            j += close.size();
        } else {
            ++j;
        }
    }
    return -1;
}

TextTemplate::TextTemplate(const QString& text, const QString& delimiters, bool expressions)
{
    // The delimiters arrive as "open,close", for example "{{,}}"; if either half is missing, both
    // fall back to square brackets.
    QString open = delimiters.section(QLatin1Char(','), 0, 0);
    QString close = delimiters.section(QLatin1Char(','), 1, 1);
    if (open.isEmpty() || close.isEmpty()) {
        open = QStringLiteral("[");
        close = QStringLiteral("]");
    }
    if (!expressions) {
        // With expressions off, the whole text is one literal, delimiters included.
        m_segments.push_back({text, -1});
        return;
    }
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, open.size()) != open) {
            literal += text[i++];
            continue;
        }
        const qsizetype end = expressionEnd(text, i, open, close);
        // An opening delimiter with no matching close leaves the rest of the text as literal.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + open.size(), end - i - open.size());
        Expression e = Expression::parse(source);
        if (!e.isValid()) {
            // Shown as written, so a mistake in a template is visible on the page.
            literal += text.mid(i, end + close.size() - i);
        } else {
            // Gathered literal text is flushed only before an expression, so adjacent literals,
            // including unparsable expressions kept as text, merge into one segment.
            if (!literal.isEmpty())
                m_segments.push_back({literal, -1});
            literal.clear();
            m_exprs.push_back(std::move(e));
            m_segments.push_back({{}, int(m_exprs.size()) - 1});
        }
        i = end + close.size();
    }
    if (!literal.isEmpty())
        m_segments.push_back({literal, -1});
}

QString TextTemplate::evaluate(const ExpressionContext& context, const DisplayFormat& format,
                               bool hideZeros, QVariant* lastValue) const
{
    QString out;
    for (const Segment& seg : m_segments) {
        if (seg.expr < 0) {
            out += seg.literal;
            continue;
        }
        const QVariant v = m_exprs[seg.expr].evaluate(context);
        // lastValue receives the value of the last expression even when hideZeros then drops its
        // text.
        if (lastValue)
            *lastValue = v;
        // A hidden zero contributes nothing, but the literals around it stay.
        if (hideZeros && isZero(v))
            continue;
        out += DisplayFormatter::format(v, format);
    }
    return out;
}

QStringList TextTemplate::fieldsOf(const QString& dataSet) const
{
    QStringList fields;
    for (const Expression& e : m_exprs)
        fields << e.fieldsOf(dataSet);
    return fields;
}

bool TextTemplate::usesVariable(const QString& name) const
{
    for (const Expression& e : m_exprs)
        if (e.usesVariable(name))
            return true;
    return false;
}

bool TextTemplate::computesWith(const QString& name) const
{
    for (const Expression& e : m_exprs)
        if (e.computesWith(name))
            return true;
    return false;
}

} // namespace orvel::report
