/*
 * Compiles a rich document whose text holds delimited expressions into per-paragraph lists of
 * pieces, and rebuilds the document from those pieces for each row. The constructor splits the
 * delimiter text and compiles every paragraph when expressions are allowed; if no expression turns
 * up, it keeps the document whole. compile stores each run's look in m_looks, finds expressions in
 * the paragraph's joined text, and cuts the literal text between them back into run-sized pieces.
 * evaluate appends literals and values through RichParagraph::append, which rejoins neighbouring
 * pieces of the same look.
 */
#include "report/objects/RichTemplate.h"

#include <algorithm>

namespace orvel::report::objects
{

namespace
{

/// A value as text inside a paragraph: its line ends become line breaks, other control
/// characters blanks.
QString inlineText(QString value)
{
    // CRLF is replaced first so it becomes one break, not two. The loop then turns lone CR, LF and
    // U+2029 into U+2028, so a value never splits its paragraph.
    value.replace(QLatin1String("\r\n"), QString(QChar(0x2028)));
    for (QChar& c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = QChar(0x2028);
        else if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return value;
}

} // namespace

RichTemplate::RichTemplate(const RichDocument& doc, const QString& delimiters, bool expressions)
{
    // Example: "<%,%>" gives "<%" and "%>". A text without a comma, or with an empty side, falls
    // back to square brackets.
    QString open = delimiters.section(QLatin1Char(','), 0, 0);
    QString close = delimiters.section(QLatin1Char(','), 1, 1);
    if (open.isEmpty() || close.isEmpty()) {
        open = QStringLiteral("[");
        close = QStringLiteral("]");
    }
    if (expressions)
        for (const RichParagraph& para : doc.paragraphs)
            compile(para, open, close);
    // With no expressions, the compiled pieces are dropped and evaluate returns the document
    // unchanged.
    if (m_exprs.empty()) {
        m_paragraphs.clear();
        m_looks.clear();
        m_constant = doc;
    }
}

void RichTemplate::compile(const RichParagraph& para, const QString& open, const QString& close)
{
    const QString delimiters = open + QLatin1Char(',') + close;
    Paragraph out;
    out.format = para;
    out.format.runs.clear();
    std::vector<int> looks;
    std::vector<qsizetype> ends; // where each run's text ends in the paragraph's text
    QString text;
    for (const RichRun& run : para.runs) {
        RichRun look = run;
        look.text.clear();
        looks.push_back(int(m_looks.size()));
        m_looks.push_back(std::move(look));
        text += run.text;
        ends.push_back(text.size());
    }
    // Gives the look of the run that holds a position in the joined text. A position at or past
    // the end takes the last run's look, and a paragraph without runs takes look 0.
    const auto lookAt = [&](qsizetype at) {
        for (size_t r = 0; r < ends.size(); ++r)
            if (at < ends[r])
                return looks[r];
        return looks.empty() ? 0 : looks.back();
    };

    qsizetype i = 0, literalFrom = 0;
    while (i < text.size()) {
        // Text before an opening delimiter stays where it is; literalFrom marks where the literal
        // text not yet emitted begins.
        if (!QStringView(text).mid(i).startsWith(open)) {
            ++i;
            continue;
        }
        const qsizetype end = TextTemplate::expressionEnd(text, i, open, close);
        // An opening delimiter without its close ends the search, so the rest of the paragraph
        // stays literal.
        if (end < 0)
            break;
        const qsizetype after = end + close.size();
        TextTemplate expr(text.mid(i, after - i), delimiters, true);
        if (!expr.isConstant()) { // else no expression: it prints as written
            addLiteral(&out, para, looks, literalFrom, i);
            // The value takes the look at its opening delimiter. Example: runs "Hi [" in bold and
            // "Name]" in plain put the value of [Name] in bold, since position 3 lies before the
            // first run's end at 4.
            out.pieces.push_back({lookAt(i), QString(), int(m_exprs.size())});
            m_exprs.push_back(std::move(expr));
            literalFrom = after;
        }
        i = after;
    }
    addLiteral(&out, para, looks, literalFrom, text.size());
    if (out.pieces.empty() && !looks.empty())
        out.pieces.push_back({looks.front(), QString(), -1}); // keeps an empty line's look
    m_paragraphs.push_back(std::move(out));
}

void RichTemplate::addLiteral(Paragraph* out, const RichParagraph& para,
                              const std::vector<int>& looks, qsizetype from, qsizetype to) const
{
    // Cuts [from, to) of the joined text back along run boundaries. Example: runs "ab" and "cd"
    // with from 1 and to 3 give the pieces "b" and "c", each in its own run's look.
    qsizetype start = 0;
    for (size_t r = 0; r < para.runs.size() && start < to; ++r) {
        const qsizetype end = start + para.runs[r].text.size();
        const qsizetype a = std::max(start, from), b = std::min(end, to);
        if (a < b)
            out->pieces.push_back({looks[r], para.runs[r].text.mid(a - start, b - a), -1});
        start = end;
    }
}

bool RichTemplate::usesVariable(const QString& name) const
{
    return std::any_of(m_exprs.begin(), m_exprs.end(),
                       [&](const TextTemplate& t) { return t.usesVariable(name); });
}

// Each paragraph starts from its stored layout with no runs, and its pieces are appended in order.
// An empty value therefore adds nothing to a paragraph that already has a run.
RichDocument RichTemplate::evaluate(const ExpressionContext& context) const
{
    if (isConstant())
        return m_constant;
    RichDocument doc;
    for (const Paragraph& para : m_paragraphs) {
        RichParagraph p = para.format;
        for (const Piece& piece : para.pieces) {
            const QString text = piece.expr < 0 ? piece.literal
                                                : inlineText(m_exprs[size_t(piece.expr)].evaluate(
                                                      context, DisplayFormat(), false));
            p.append(text, m_looks[size_t(piece.look)]);
        }
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

} // namespace orvel::report::objects
