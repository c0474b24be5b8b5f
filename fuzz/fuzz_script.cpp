// Report scripts: compiled, then the main block and every handler run on small budgets
// against a host with a few objects whose properties it keeps.
#include "FuzzSupport.h"
#include "report/script/Script.h"

#include <QHash>

using namespace orvel;
using report::ScriptHostResult;

namespace
{

// Stands in for the report's objects. Four names resolve to object numbers, and properties and
// variables are remembered. Each store stops growing at 1000 entries, so a script that loops
// cannot take memory without bound.
class Host : public report::ScriptHost
{
public:
    int findObject(const QString& name) override
    {
        static const QStringList names{QStringLiteral("memo1"), QStringLiteral("masterdata1"),
                                       QStringLiteral("engine"), QStringLiteral("picture1")};
        // The lookup lower-cases the name: "Memo1" gives 0, "Picture1" gives 3, and any other name
        // gives -1.
        return int(names.indexOf(name.toLower()));
    }
    ScriptHostResult getProperty(int object, const QString& path, QVariant& value) override
    {
        const auto it = m_props.constFind(key(object, path));
        // Reading a property that was never set succeeds and leaves value untouched. The one
        // exception is the path "nothing", which reports no such member, so scripts meet both
        // outcomes.
        if (it == m_props.constEnd())
            return path == QLatin1String("nothing") ? ScriptHostResult::noSuchMember()
                                                    : ScriptHostResult::ok();
        value = *it;
        return ScriptHostResult::ok();
    }
    ScriptHostResult setProperty(int object, const QString& path, const QVariant& value) override
    {
        // A negative width is refused as a bad value, giving scripts an error path from property
        // writes.
        if (path == QLatin1String("width") && value.toDouble() < 0)
            return ScriptHostResult::badValue(QStringLiteral("negative"));
        if (m_props.size() < 1000)
            m_props.insert(key(object, path), value);
        return ScriptHostResult::ok();
    }
    ScriptHostResult callMethod(int, const QString& path, const QVariantList& args,
                                QVariant& result) override
    {
        // The method "fail" always fails. Any other method returns its first argument, or an
        // invalid QVariant when called with none.
        if (path == QLatin1String("fail"))
            return ScriptHostResult::failed(QStringLiteral("failed"));
        result = args.isEmpty() ? QVariant() : args.first();
        return ScriptHostResult::ok();
    }
    QVariant field(const QString& dataSet, const QString& field) override
    {
        if (dataSet.compare(QLatin1String("DS"), Qt::CaseInsensitive) == 0)
            return field.size() % 2 ? QVariant(QStringLiteral("값")) : QVariant(42);
        return {};
    }
    QVariant variable(const QString& name) override { return m_vars.value(name.toLower()); }
    void setVariable(const QString& name, const QVariant& value) override
    {
        if (m_vars.size() < 1000)
            m_vars.insert(name.toLower(), value);
    }
    // The value is the length of the expression text, so "1+2" gives 3.
    QVariant evaluate(const QString& expression) override { return expression.size(); }
    void showMessage(const QString&) override {}

private:
    // For example, object 2 with path "width" gives the key "2.width".
    static QString key(int object, const QString& path)
    {
        return QString::number(object) + QLatin1Char('.') + path;
    }
    QHash<QString, QVariant> m_props;
    QHash<QString, QVariant> m_vars;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report::ScriptError error;
    const auto program =
        report::ScriptProgram::compile(QString::fromUtf8(fuzz::bytes(data, size)), &error);
    if (!program)
        return 0;
    program->objectNames();
    Host host;
    report::ScriptLimits limits;
    // The small limits keep each input fast. The budget is reset before every handler and call, so
    // a runaway routine does not use up the next one's allowance.
    limits.maxSteps = 20'000;
    limits.maxMilliseconds = 200;
    limits.maxCallDepth = 32;
    report::ScriptRunner runner(program, host, limits);
    runner.runMain();
    const auto routines = program->routines();
    // At most eight routines are run.
    for (int i = 0; i < int(routines.size()) && i < 8; ++i) {
        runner.resetBudget();
        // The second argument alternates: odd i passes 0 and even i passes -1.
        runner.callHandler(i, i % 2 ? 0 : -1);
        runner.resetBudget();
        QVariant result;
        // Each routine is then called directly with a number and a string. The result is not
        // checked.
        runner.call(i, {QVariant(1), QVariant(QStringLiteral("a"))}, &result);
    }
    return 0;
}
