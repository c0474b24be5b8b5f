/*
 * Builds a RowValue from an object's kept attributes, choosing one source in a fixed order: a
 * non-empty Expression, then DataField with a data set name, then the text attribute the caller
 * names. Each source also gets a text template, so value() and text() can give the same source
 * either as a raw value or as printed text, and isTrue() turns any such value into a check box
 * state.
 */
#include "report/objects/RowValue.h"

#include "report/objects/KeptSettings.h"

namespace orvel::report::objects
{

RowValue RowValue::fromObject(const ReportObject& object, const char* textKey)
{
    const KeptSettings kept(object.kept);
    RowValue v;
    // Trimmed first so the bracket test below sees the delimiters: " [x + 1] " becomes "x + 1",
    // while "[a] + [b]" keeps its brackets because a second '[' follows the first.
    QString expression = kept.text("Expression").trimmed();
    // An expression may come in the memo delimiters: "[RPTDB."paid"]".
    if (expression.size() > 2 && expression.startsWith(QLatin1Char('[')) &&
        expression.endsWith(QLatin1Char(']')) && expression.indexOf(QLatin1Char('['), 1) < 0)
        expression = expression.mid(1, expression.size() - 2).trimmed();
    const QString field = kept.text("DataField").trimmed();
    // DataSetName wins; DataSet is read only when DataSetName is empty or blank.
    QString dataSet = kept.text("DataSetName").trimmed();
    if (dataSet.isEmpty())
        dataSet = kept.text("DataSet").trimmed();
    if (!expression.isEmpty()) {
        v.m_source = Computed;
        v.m_expression = Expression::parse(expression);
        v.m_text = TextTemplate(QLatin1Char('[') + expression + QLatin1Char(']'),
                                QStringLiteral("[,]"), true);
    } else if (!field.isEmpty() && !dataSet.isEmpty()) {
        v.m_source = Field;
        v.m_dataSet = dataSet;
        v.m_field = field;
        // E.g. data set Orders and field Total give the template [Orders."Total"].
        v.m_text = TextTemplate(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field),
                                QStringLiteral("[,]"), true);
    } else if (textKey && kept.has(textKey)) {
        v.m_source = Text;
        v.m_text = TextTemplate(kept.text(textKey), QStringLiteral("[,]"), true);
    }
    return v;
}

QVariant RowValue::value(const ExpressionContext& row) const
{
    switch (m_source) {
    case None:
        return {};
    case Computed:
        return m_expression.evaluate(row);
    case Field:
        return row.field(m_dataSet, m_field);
    case Text:
        return text(row);
    }
    return {};
}

QString RowValue::text(const ExpressionContext& row) const
{
    // A None value prints as an empty string instead of evaluating the default template.
    return m_source == None ? QString() : m_text.evaluate(row, DisplayFormat(), false);
}

bool RowValue::isTrue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0;
    default:
        break;
    }
    // Values of any other type, strings among them, are compared as trimmed lower-case text, so "
    // YES " matches.
    const QString t = value.toString().trimmed().toLower();
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("t"),  QStringLiteral("y"),
                                 QStringLiteral("yes"),  QStringLiteral("on"), QStringLiteral("x"),
                                 QStringLiteral("예"),   QStringLiteral("참")};
    if (yes.contains(t))
        return true;
    // A text that parses as a number ticks the box when non-zero: "2" is true, "0" and "0.0" are
    // false, and an unknown word is false.
    bool isNumber = false;
    const double d = t.toDouble(&isNumber);
    return isNumber && d != 0;
}

} // namespace orvel::report::objects
