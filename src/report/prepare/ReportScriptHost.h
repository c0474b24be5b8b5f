#pragma once

// Internal to preparing: the report run as the script interpreter reaches it.

#include "report/prepare/ReportVariables.h"
#include "report/prepare/ScriptObjects.h"

#include <functional>

namespace orvel::report
{
class DialogPages;
}

namespace orvel::report::prepare
{

/// ScriptHost over one report run: the template's bands and objects (ScriptObjects), the
/// dialog pages' controls, the object "Engine", the current row's fields, report and
/// system variables, and [expressions] of the report's own language.
class ReportScriptHost : public ScriptHost
{
public:
    /// dialogs may be nullptr (the template has none).
    ReportScriptHost(ScriptObjects& objects, ReportVariables& variables, RowContext& row,
                     DialogPages* dialogs);

    /// Engine.ShowBand: prints a band where the script stands.
    std::function<ScriptHostResult(const CompiledBand& band)> showBand;
    /// ShowMessage; messages go nowhere without it.
    std::function<void(const QString& text)> message;

    /// Whether a script read the page total: the report is then laid out again with it.
    bool readTotalPages() const { return m_readTotalPages; }

    int findObject(const QString& name) override;
    ScriptHostResult getProperty(int object, const QString& path, QVariant& value) override;
    ScriptHostResult setProperty(int object, const QString& path, const QVariant& value) override;
    ScriptHostResult callMethod(int object, const QString& path, const QVariantList& args,
                                QVariant& result) override;
    QVariant field(const QString& dataSet, const QString& field) override;
    QVariant variable(const QString& name) override;
    void setVariable(const QString& name, const QVariant& value) override;
    QVariant evaluate(const QString& expression) override;
    void showMessage(const QString& text) override;

private:
    // Handles past the report's objects: dialog controls from DialogBase on, then Engine.
    static constexpr int DialogBase = 1 << 24;
    static constexpr int EngineHandle = 1 << 30;

    ScriptHostResult engineProperty(const QString& path, QVariant& value);
    ScriptHostResult engineMethod(const QString& path, const QVariantList& args);

    ScriptObjects& m_objects;
    ReportVariables& m_variables;
    RowContext& m_row;
    DialogPages* m_dialogs;
    QHash<QString, Expression> m_expressions; // [..] in the script, parsed once
    bool m_readTotalPages = false;
};

} // namespace orvel::report::prepare
