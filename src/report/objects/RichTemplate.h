#pragma once

// Expressions inside rich text, filled in per row.

#include "report/expression/Expression.h"
#include "report/objects/RichDocument.h"

namespace orvel::report::objects
{

/// A rich document whose text holds delimited expressions ("[RPTDB."name"]"), compiled
/// once. Expressions are found in each paragraph's decoded text, across run boundaries,
/// and a value takes the look of the run its expression starts in; values are plain text,
/// so nothing in them is read as formatting.
class RichTemplate
{
public:
    RichTemplate() = default;
    RichTemplate(const RichDocument& doc, const QString& delimiters, bool expressions);

    bool isConstant() const { return m_exprs.empty(); }
    /// Whether some expression reads the variable (any spelling, see Expression).
    bool usesVariable(const QString& name) const;
    /// The document with the values of the row.
    RichDocument evaluate(const ExpressionContext& context) const;

private:
    struct Piece {
        int look = 0;    // index into m_looks
        QString literal; // text as written
        int expr = -1;   // or an expression: index into m_exprs
    };
    struct Paragraph {
        RichParagraph format; // its runs stay empty
        std::vector<Piece> pieces;
    };
    void compile(const RichParagraph& para, const QString& open, const QString& close);
    void addLiteral(Paragraph* out, const RichParagraph& para, const std::vector<int>& looks,
                    qsizetype from, qsizetype to) const;

    RichDocument m_constant; // the document itself when it holds no expressions
    std::vector<RichRun> m_looks;
    std::vector<Paragraph> m_paragraphs;
    std::vector<TextTemplate> m_exprs;
};

} // namespace orvel::report::objects
