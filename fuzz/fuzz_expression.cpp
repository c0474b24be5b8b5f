// Report expressions and memo texts with [expressions]: parsed, then evaluated against a
// row of a few fields and variables.
#include "FuzzSupport.h"
#include "report/expression/Expression.h"

#include <QDateTime>

using namespace orvel;

namespace
{

// A fixed row to evaluate against. field answers only for the data set "DS" in any case, and
// matches field names in any case. variable names must match case exactly. Unknown names give an
// invalid QVariant.
class Row : public report::ExpressionContext
{
public:
    QVariant field(const QString& dataSet, const QString& field) const override
    {
        if (dataSet.compare(QLatin1String("DS"), Qt::CaseInsensitive) != 0)
            return {};
        const QString f = field.toLower();
        if (f == QLatin1String("name"))
            return QStringLiteral("홍길동");
        if (f == QLatin1String("amount"))
            return 1234.5;
        if (f == QLatin1String("count"))
            return 7;
        if (f == QLatin1String("day"))
            return QDate(2024, 2, 29);
        // A null string, which is not the same as an unknown field: unknown fields give an invalid
        // QVariant.
        if (f == QLatin1String("empty"))
            return QString();
        return {};
    }
    QVariant variable(const QString& name) const override
    {
        if (name == QLatin1String("Page#"))
            return 3;
        if (name == QLatin1String("TotalPages#"))
            return 9;
        if (name == QLatin1String("Line#"))
            return 12;
        if (name == QLatin1String("Date"))
            return QDate(2024, 1, 31);
        if (name == QLatin1String("Now"))
            return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58));
        return {};
    }
    // Each aggregate node answers its own index, so aggregates get distinct, repeatable values
    // without any totals being run.
    QVariant aggregate(const report::Expression&, int node) const override { return node; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const Row row;
    const report::Expression e = report::Expression::parse(text);
    // Only an expression that parsed is evaluated and queried. The memo template below sees the
    // text either way.
    if (e.isValid()) {
        e.evaluate(row);
        e.usesVariable(QStringLiteral("Page#"));
        e.computesWith(QStringLiteral("Line#"));
        e.fieldsOf(QStringLiteral("DS"));
        // Each aggregate found in the expression is queried for its argument (against the row),
        // its band and its options.
        for (const auto& [node, name] : e.aggregates()) {
            e.aggregateArgument(node, row);
            e.aggregateBand(node);
            e.aggregateOptions(node);
        }
    }
    report::DisplayFormat number;
    number.kind = report::DisplayFormat::Numeric;
    number.formatString = QStringLiteral("%2.2n");
    // The memo runs twice, once with the default format and once with the numeric "%2.2n", so
    // values pass through both plain and numeric formatting.
    for (const report::DisplayFormat& format : {report::DisplayFormat(), number}) {
        const report::TextTemplate memo(text, QStringLiteral("[,]"), true);
        QVariant last;
        memo.evaluate(row, format, true, &last);
        memo.fieldsOf(QStringLiteral("DS"));
    }
    return 0;
}
