/*
 * Builds the pieces of a customer search from a column's kind. KindSearch::of picks the offered
 * operators, the default operator, the value editor and whether values are quoted. termValue turns
 * typed text into SQL for the chosen operator, and appendTerm chains such terms into one where
 * condition. The label and sort helpers build the bracketed text shown beside a condition and an
 * order by list.
 */
#include "customers/search/SearchGrammar.h"

#include "data/SqlText.h"

#include <QDate>

namespace orvel
{

namespace
{

// termValue compares operators with these strings by value, so an operator passed in must keep the
// same surrounding spaces to be recognised.
const QString kEq = QStringLiteral(" = ");
const QString kLike = QStringLiteral(" like ");

QStringList comparisons()
{
    return {kEq, QStringLiteral(" > "), QStringLiteral(" >= "), QStringLiteral(" <= "),
            QStringLiteral(" < ")};
}

} // namespace

KindSearch KindSearch::of(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::SmallInt:
        // SmallInt offers only equality, while Integer and Float also get the range comparisons.
        return {{kEq}, kEq, ValueEditor::Number, false};
    case ColumnKind::Integer:
    case ColumnKind::Float:
        return {comparisons(), kEq, ValueEditor::Number, false};
    case ColumnKind::Date:
        // Dates allow comparisons but are still quoted, because their value is the yyyy-MM-dd text
        // that dateValueText produces.
        return {comparisons(), kEq, ValueEditor::Date, true};
    case ColumnKind::Boolean:
        return {{kEq}, kEq, ValueEditor::TrueFalse, false};
    case ColumnKind::Other:
        break;
    }
    // Other, and any kind the switch does not return for, is treated as text: equals or like, with
    // like as the default, and always quoted.
    return {{kEq, kLike}, kLike, ValueEditor::ValueBox, true};
}

QString termValue(ColumnKind kind, const QString& op, const QString& valueText,
                  const QuoteLiteral& quote)
{
    // Unquoted kinds (numbers and true/false) go into the condition exactly as typed.
    if (!KindSearch::of(kind).quoted)
        return valueText;
    // With like, "kim" becomes quote("%kim%"), a contains match. Text that likeNeedsEscape flags
    // goes through likeContains, and the escape clause follows the quoted literal.
    if (op == kLike) {
        if (sql::likeNeedsEscape(valueText))
            return quote(sql::likeContains(valueText)) + sql::likeEscapeClause();
        return quote(QLatin1Char('%') + valueText + QLatin1Char('%'));
    }
    return quote(valueText);
}

QString appendTerm(const QString& condition, bool useOr, const QString& field, const QString& op,
                   const QString& value)
{
    QString result = condition;
    // appendTerm("", false, "a", " = ", "1") gives "a = 1"; adding b with useOr then gives "a = 1
    // or b = 2". No parentheses are added, so mixed and/or chains follow SQL precedence.
    if (!result.isEmpty())
        result += useOr ? QStringLiteral(" or ") : QStringLiteral(" and ");
    return result + field + op + value;
}

QString searchLabelGroup(const QString& title, const QString& valueText)
{
    return QLatin1Char('[') + title + QLatin1Char('=') + valueText + QLatin1Char(']');
}

void appendSortColumn(QString& order, QString& label, const QString& field, const QString& title)
{
    // The first column sets both outputs, and later ones append, so adding name then no gives
    // "name,no" and "[Name] [No]".
    if (order.isEmpty()) {
        order = field;
        label = QLatin1Char('[') + title + QLatin1Char(']');
        return;
    }
    order += QLatin1Char(',') + field;
    label += QStringLiteral(" [") + title + QLatin1Char(']');
}

QString dateValueText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace orvel
