/*
 * Answers the script interpreter's lookups during one report run. Object handles fall in three
 * ranges: report objects from ScriptObjects, dialog controls offset by DialogBase, and one Engine
 * handle. getProperty, setProperty and callMethod dispatch on that range. Fields, variables and
 * bracketed expressions read the shared RowContext. Reading the page total through Engine, a
 * variable or an expression sets a flag that readTotalPages() reports, so the caller lays the
 * report out again. Engine.ShowBand and ShowMessage go through the showBand and message callbacks
 * the owner sets.
 */
#include "report/prepare/ReportScriptHost.h"

#include "report/dialog/DialogPages.h"
#include "report/expression/SystemVariables.h"

namespace orvel::report::prepare
{

namespace
{
// The canonical name that SystemVariables gives the page total; it is compared with canonical()
// results and with the variables an expression uses.
const QString TotalPages = QStringLiteral("TotalPages#");
}

ReportScriptHost::ReportScriptHost(ScriptObjects& objects, ReportVariables& variables,
                                   RowContext& row, DialogPages* dialogs)
    : m_objects(objects), m_variables(variables), m_row(row), m_dialogs(dialogs)
{
}

int ReportScriptHost::findObject(const QString& name)
{
    // Report objects are looked up first, so a report object named Engine hides the Engine object,
    // and either hides a dialog control of that name.
    const int handle = m_objects.find(name);
    if (handle >= 0)
        return handle;
    if (name.compare(QLatin1String("Engine"), Qt::CaseInsensitive) == 0)
        return EngineHandle;
    const int control = m_dialogs ? m_dialogs->find(name) : -1;
    // Control index i becomes handle DialogBase + i; for example, index 3 gives 16777219. The
    // result is -1 when nothing matches or the template has no dialogs.
    return control >= 0 ? DialogBase + control : -1;
}

ScriptHostResult ReportScriptHost::getProperty(int object, const QString& path, QVariant& value)
{
    // EngineHandle (1 << 30) is also at least DialogBase, so it must be tested first or it would
    // be taken for a dialog control.
    if (object == EngineHandle)
        return engineProperty(path, value);
    // A handle in the dialog range with no dialogs falls through to ScriptObjects.
    if (object >= DialogBase && m_dialogs) {
        value = m_dialogs->value(object - DialogBase, path);
        return value.isValid() ? ScriptHostResult::ok() : ScriptHostResult::noSuchMember();
    }
    return m_objects.get(object, path, m_row, value);
}

ScriptHostResult ReportScriptHost::setProperty(int object, const QString& path,
                                               const QVariant& value)
{
    // Engine's properties are read-only to scripts.
    if (object == EngineHandle)
        return ScriptHostResult::noSuchMember();
    if (object >= DialogBase && m_dialogs) {
        // Reading first tells a property the control lacks (no such member) apart from a value the
        // control refuses (bad value).
        if (!m_dialogs->value(object - DialogBase, path).isValid())
            return ScriptHostResult::noSuchMember();
        return m_dialogs->setValue(object - DialogBase, path, value) ? ScriptHostResult::ok()
                                                                     : ScriptHostResult::badValue();
    }
    return m_objects.set(object, path, value);
}

ScriptHostResult ReportScriptHost::callMethod(int object, const QString& path,
                                              const QVariantList& args, QVariant& result)
{
    Q_UNUSED(result);
    if (object == EngineHandle)
        return engineMethod(path, args);
    // Dialog controls expose no methods here, and no method here fills result.
    if (object >= DialogBase)
        return ScriptHostResult::noSuchMember();
    return m_objects.call(object, path, args);
}

ScriptHostResult ReportScriptHost::engineProperty(const QString& path, QVariant& value)
{
    if (path == QLatin1String("pageno") || path == QLatin1String("page")) {
        // "page" and "pageno" are two names for the current page number.
        value = qint64(m_row.page);
    } else if (path == QLatin1String("totalpages")) {
        m_readTotalPages = true;
        value = qint64(m_row.totalPages);
    } else if (path == QLatin1String("curline")) {
        value = qint64(m_row.runningLine);
    } else if (path == QLatin1String("finalpass")) {
        // Each pass runs the whole script afresh, so every pass may act as the last.
        value = true;
    } else {
        return ScriptHostResult::noSuchMember();
    }
    return ScriptHostResult::ok();
}

ScriptHostResult ReportScriptHost::engineMethod(const QString& path, const QVariantList& args)
{
    // ShowBand is the only Engine method; anything else is no such member.
    if (path != QLatin1String("showband"))
        return ScriptHostResult::noSuchMember();
    if (args.size() != 1)
        return ScriptHostResult::badValue(QStringLiteral("띠 하나가 필요합니다"));
    // The band as an object (Engine.ShowBand(Child1)) or by name.
    int handle = -1;
    // The argument may be an object reference or a band's name; any other type leaves handle at
    // -1.
    if (args[0].userType() == qMetaTypeId<ScriptObjectRef>())
        handle = args[0].value<ScriptObjectRef>().handle;
    else if (args[0].typeId() == QMetaType::QString)
        handle = m_objects.find(args[0].toString());
    const CompiledBand* band = m_objects.bandOf(handle);
    if (!band)
        return ScriptHostResult::badValue(QStringLiteral("보고서의 띠가 아닙니다"));
    // Without a showBand callback, the call fails rather than reporting a bad argument.
    if (!showBand)
        return ScriptHostResult::failed(QStringLiteral("지금은 띠를 인쇄할 수 없습니다"));
    return showBand(*band);
}

QVariant ReportScriptHost::field(const QString& dataSet, const QString& field)
{
    const QVariant v = m_row.field(dataSet, field);
    // An invalid value (no such field) and a non-null value pass through unchanged. Only a valid
    // null is mapped: a null Double reads as 0, and a null date as an empty string.
    if (!v.isValid() || !v.isNull())
        return v;
    // A NULL value reads as the empty value of its type.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return 0;
    default:
        return QString();
    }
}

QVariant ReportScriptHost::variable(const QString& name)
{
    // Report variables win over system variables of the same name. The page total is answered here
    // rather than by the row, so that reading it sets the flag.
    const QVariant v = m_variables.value(name, m_row);
    if (v.isValid())
        return v;
    const QString system = SystemVariables::canonical(name);
    if (system == TotalPages) {
        m_readTotalPages = true;
        return qint64(m_row.totalPages);
    }
    // A name that is neither a report nor a system variable gives an invalid QVariant.
    return SystemVariables::isSystem(name) ? m_row.variable(system) : QVariant();
}

void ReportScriptHost::setVariable(const QString& name, const QVariant& value)
{
    m_variables.set(name, value);
}

QVariant ReportScriptHost::evaluate(const QString& expression)
{
    auto it = m_expressions.constFind(expression);
    if (it == m_expressions.constEnd()) {
        // Once more than 1024 texts are cached, the whole cache is dropped, which bounds memory
        // for scripts that build many distinct texts. Failed parses are cached too, so a bad text
        // is parsed only once.
        if (m_expressions.size() > 1024)
            m_expressions.clear();
        it = m_expressions.insert(expression, Expression::parse(expression));
    }
    if (!it->isValid())
        return {};
    // An expression that uses the page total counts as reading it, even if its result does not
    // depend on it.
    if (it->usesVariable(TotalPages))
        m_readTotalPages = true;
    return it->evaluate(m_row);
}

void ReportScriptHost::showMessage(const QString& text)
{
    // Without a message callback, ShowMessage does nothing.
    if (message)
        message(text);
}

} // namespace orvel::report::prepare
