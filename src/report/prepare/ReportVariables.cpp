/*
 * Holds the template's declared report variables and those scripts set, keyed by trimmed,
 * lowercased name. A declared Value that parses is evaluated for the row at each read. set() fixes
 * a value and drops the expression; state() and restore() let a pass start over.
 */
#include "report/prepare/ReportVariables.h"

namespace orvel::report::prepare
{

ReportVariables::ReportVariables(const ReportTemplate& report)
{
    for (const XmlNode& node : report.kept.children) {
        if (node.name != QLatin1String("Variables"))
            continue;
        for (const XmlNode& item : node.children) {
            const QString name = item.attribute(QStringLiteral("Name"));
            // A blank name, or one starting with a space, is a category heading, not a variable.
            if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char(' ')))
                continue; // a category heading
            Variable v;
            const QString text = item.attribute(QStringLiteral("Value")).trimmed();
            if (!text.isEmpty()) {
                Expression e = Expression::parse(text);
                if (e.isValid())
                    v.expression = std::move(e);
                else
                    v.value = text; // not an expression: the text itself
            } else {
                // An empty Value still declares the variable: it reads as an empty string, not as
                // invalid.
                v.value = QString();
            }
            // A name declared twice keeps its last declaration.
            m_values.insert(name.trimmed().toLower(), std::move(v));
        }
    }
}

QVariant ReportVariables::value(const QString& name, const ExpressionContext& row) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.constEnd())
        return {};
    if (!it->expression)
        return it->value;
    constexpr int MaxDepth = 16; // a variable reading itself, directly or not, ends here
    // A variable whose expression reads itself, directly or through others, stops after 16 nested
    // reads and gives an empty string. m_depth is mutable because value() is const.
    if (m_depth >= MaxDepth)
        return QString();
    ++m_depth;
    const QVariant v = it->expression->evaluate(row);
    --m_depth;
    return v.isValid() ? v : QVariant(QString());
}

void ReportVariables::set(const QString& name, const QVariant& value)
{
    Variable& v = m_values[name.toLower()];
    v.value = value;
    v.expression.reset();
}

} // namespace orvel::report::prepare
