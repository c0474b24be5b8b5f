#pragma once

// Internal to report/objects: the data a special object shows for each printed row.

#include "report/expression/Expression.h"

namespace orvel::report::objects
{

/// What a bar code or check box shows for the row being printed: its Expression
/// attribute, else its data field (DataSet or DataSetName with DataField), else a text
/// whose [expressions] are filled in. Compiled once per report.
class RowValue
{
public:
    /// Reads the object's source; textKey names the attribute holding a plain text (or
    /// nullptr when the kind has none).
    static RowValue fromObject(const ReportObject& object, const char* textKey);

    bool isEmpty() const { return m_source == None; }
    /// The value as an expression gives it (a field's own value, a text as a string).
    QVariant value(const ExpressionContext& row) const;
    /// The value as a memo would print it.
    QString text(const ExpressionContext& row) const;

    /// Whether a value ticks a check box: true, a non-zero number, or a word such as
    /// "True", "T", "Y", "Yes", "On", "X", "예" (any case); anything else is false.
    static bool isTrue(const QVariant& value);

private:
    enum Source { None, Computed, Field, Text };
    Source m_source = None;
    Expression m_expression;
    QString m_dataSet, m_field;
    TextTemplate m_text;
};

} // namespace orvel::report::objects
