#pragma once

// Internal to preparing: conditional looks of text objects (highlights).

#include "report/expression/Expression.h"
#include "report/prepared/PreparedReport.h"

#include <vector>

namespace orvel::report::prepare
{

/// One highlight of a text object: when its condition holds for the row, the object prints
/// with its style (or not at all).
struct CompiledHighlight {
    Expression condition;
    int style = 0;
    bool visible = true;
};

/// The highlights a text object carries, in order: the designer's single highlight
/// (Highlight.Condition with Highlight.Font.* and Highlight.Color) and TfrxHighlight elements
/// (Condition, ApplyFont, ApplyFill, Font.*, Color or Fill.BackColor, Visible). Only what a
/// highlight names changes the object's look; one without a condition is left out.
std::vector<CompiledHighlight> compileHighlights(const ReportObject& object, const ItemStyle& base,
                                                 PreparedReport* out);

/// The highlight whose condition holds first, nullptr when none does. The condition reads the
/// object's value as Value.
const CompiledHighlight* activeHighlight(const std::vector<CompiledHighlight>& highlights,
                                         const ExpressionContext& context);

} // namespace orvel::report::prepare
