#pragma once

// Internal to preparing: the report variables scripts read and set.

#include "report/expression/Expression.h"

#include <QHash>
#include <optional>

namespace orvel::report::prepare
{

/// Report variables by name ignoring case: those the template declares (its kept
/// <Variables> element, whose items hold an expression as Value; names starting with a
/// space are categories) and those a script sets.
class ReportVariables
{
public:
    explicit ReportVariables(const ReportTemplate& report);

    /// A variable's value, invalid when there is none. A template variable that no script
    /// has set yet is its expression's value for row.
    QVariant value(const QString& name, const ExpressionContext& row) const;
    bool contains(const QString& name) const { return m_values.contains(name.toLower()); }
    void set(const QString& name, const QVariant& value);

    /// Every variable as it is: a pass of the layout starts again from a state.
    struct Variable {
        QVariant value;
        std::optional<Expression> expression; // until a script sets the variable
    };
    using State = QHash<QString, Variable>;
    const State& state() const { return m_values; }
    void restore(const State& s) { m_values = s; }

private:
    State m_values;
    mutable int m_depth = 0; // variables whose expressions read variables, against loops
};

} // namespace orvel::report::prepare
