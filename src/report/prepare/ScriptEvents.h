#pragma once

// Internal to preparing: the template's script run along with the report, its event
// handlers called as bands and objects print.

#include "report/dialog/DialogPages.h"
#include "report/prepare/BandRenderer.h"
#include "report/prepare/ReportScriptHost.h"
#include "report/script/Script.h"

#include <deque>
#include <memory>

namespace orvel::report::prepare
{

/// Runs a template's script with a report: the main block and the dialogs once, then per
/// pass of the layout OnStartReport, the bands' and objects' OnBeforePrint, OnAfterPrint
/// and OnAfterData as they print, and OnStopReport. Every pass starts from the state the
/// main block and the dialogs left, so counting handlers count once. A failing script
/// throws ScriptStopped with the interpreter's message.
///
/// What a script changes stays for the rest of the pass, as the designer's engine keeps
/// it, except a memo's text: one set while the memo's band prints (in the band's or its
/// objects' handlers) holds for that print only. Reading Text gives the text as it prints:
/// in OnAfterPrint the printed text, elsewhere the current text with its expressions
/// evaluated for the current row. A band's OnBeforePrint runs whether or not the band is
/// visible, so a handler may show it again; one hidden there prints nothing (bands it
/// showed with Engine.ShowBand still print). Engine.ShowBand prints a band where the
/// script stands: before the band in print from its OnBeforePrint handlers, after it from
/// its OnAfterPrint handlers.
class ScriptEvents : public VariableLookup
{
public:
    /// The template's script compiled when it has something to run: code in its main
    /// block, a handler a band, object or the report names, or dialogs to show. Leaves
    /// *program null when there is nothing; false with *error when the script does not
    /// compile.
    static bool compile(const ReportTemplate& report, bool showDialogs,
                        std::shared_ptr<const ScriptProgram>* program, QString* error);

    /// Binds the handlers the template names; error() tells a handler the script lacks.
    /// Pictures the script loads go into out, relative paths from templateFolder.
    ScriptEvents(std::shared_ptr<const ScriptProgram> program, const ReportTemplate& report,
                 std::deque<BandPlan>& plans, PreparedReport* out, RowContext& row,
                 BandRenderer& renderer, QString templateFolder, ScriptLimits limits);
    ~ScriptEvents() override;
    QString error() const { return m_error; }

    /// Before the first pass: the main block, then the dialog pages through presenter
    /// (none without one). False when the user cancelled a dialog.
    /// answers (may be nullptr): what the user entered when the dialogs last showed; they
    /// start from it and get what the user enters now.
    bool begin(DialogPresenter* presenter, DialogPages* answers = nullptr);
    /// Each pass: the state begin() left, then OnStartReport.
    void startPass();
    /// OnStopReport.
    void stopPass();
    /// Whether the script computes with the page total: the report needs another pass.
    bool usesTotalPages() const;

    /// A band printed for the current row with its events (see BandRenderer::evaluate).
    BandInstance print(const CompiledBand& band, double width);
    /// OnAfterData of a data band, its cursor on a new row.
    void afterData(const CompiledBand& band);
    /// Bands Engine.ShowBand printed while no band was printing, in order.
    std::vector<BandInstance> takeShown();

    /// Memo expressions' names beyond the system variables: report variables, then the
    /// script's global variables.
    QVariant variable(const QString& name) const override;

private:
    struct Frame;
    void bindHandlers(const ReportTemplate& report);
    int routine(const KeptXml& kept, const char* event, const QString& owner);
    /// Runs a handler as an event: a top-level one with the whole budget.
    void call(int routine, int sender);
    template <typename F> void entry(F&& run);
    ScriptHostResult showBand(const CompiledBand& band);
    bool dialogEvent(const QString& handler, const QString& sender);

    std::shared_ptr<const ScriptProgram> m_program;
    RowContext& m_row;
    BandRenderer& m_renderer;
    std::unique_ptr<ScriptObjects> m_objects;
    ReportVariables m_variables;
    DialogPages m_dialogs;
    std::unique_ptr<ReportScriptHost> m_host;
    std::unique_ptr<ScriptRunner> m_runner;
    QHash<const CompiledBand*, const BandPlan*> m_planOf;
    int m_onStartReport = -1;
    int m_onStopReport = -1;
    QString m_error;
    QString m_dialogError;
    int m_depth = 0;                   // handlers running, nested by ShowBand
    std::vector<Frame*> m_frames;      // bands printing, innermost last
    std::vector<BandInstance> m_shown; // shown while no band printed
    struct Start {
        std::vector<ScriptValue> globals;
        ReportVariables::State variables;
        ScriptObjects::State objects;
    } m_start;
};

} // namespace orvel::report::prepare
