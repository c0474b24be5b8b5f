/*
 * Drives the template's script alongside the layout. compile() decides whether any script is
 * needed; the constructor builds the object model, host and runner, and resolves each event
 * attribute to a routine index. begin() runs the main block and dialogs once, then saves globals,
 * variables and object state into m_start, which startPass() restores before OnStartReport.
 * print() pushes a Frame for each printing band, so Engine.ShowBand places bands before or after
 * it, or in m_shown when none prints. Every handler runs through entry(), which turns a failed run
 * into ScriptStopped.
 */
#include "report/prepare/ScriptEvents.h"

#include <algorithm>
#include <utility>

namespace orvel::report::prepare
{

namespace
{

// Caps nested printing frames, so ShowBand chains cannot recurse without end.
constexpr int MaxShowDepth = 16; // bands printing inside each other through ShowBand

// Order matters: bindHandlers indexes these arrays by position, and objects are only checked for
// the first two band events.
const char* const BandEvents[] = {"OnBeforePrint", "OnAfterPrint", "OnAfterData"};
const char* const ReportEvents[] = {"OnStartReport", "OnStopReport"};

// True when any of the first count event attributes names a handler that is not blank.
bool namesHandler(const KeptXml& kept, const char* const* events, int count)
{
    for (int i = 0; i < count; ++i)
        if (!kept.attribute(QLatin1String(events[i])).trimmed().isEmpty())
            return true;
    return false;
}

// Bands and objects kept as elements (child bands, headers and footers of data bands).
bool nodeNamesHandler(const XmlNode& node)
{
    for (const char* e : BandEvents)
        if (!node.attribute(QString::fromLatin1(e)).trimmed().isEmpty())
            return true;
    // Descends through all children, checking every kept element against all three band events.
    return std::any_of(node.children.begin(), node.children.end(), nodeNamesHandler);
}

bool hasHandlers(const ReportTemplate& report)
{
    if (namesHandler(report.kept, ReportEvents, 2))
        return true;
    for (const ReportPage& page : report.pages) {
        for (const Band& band : page.bands) {
            if (namesHandler(band.kept, BandEvents, 3))
                return true;
            for (const ReportObject& o : band.objects)
                if (namesHandler(o.kept, BandEvents, 2))
                    return true;
        }
        if (std::any_of(page.kept.children.begin(), page.kept.children.end(), nodeNamesHandler))
            return true;
    }
    return false;
}

bool isMemo(const ReportObject& o)
{
    return o.type == ReportObject::Memo || o.type == ReportObject::SysMemo;
}

} // namespace

/// The band printing now: bands Engine.ShowBand printed before and after it.
struct ScriptEvents::Frame {
    const CompiledBand* band = nullptr;
    bool after = false;
    std::vector<BandInstance> before, behind;
};

bool ScriptEvents::compile(const ReportTemplate& report, bool showDialogs,
                           std::shared_ptr<const ScriptProgram>* program, QString* error)
{
    // Reset first, so every early return leaves *program null.
    program->reset();
    const bool handlers = hasHandlers(report);
    const bool dialogs = showDialogs && !DialogPages::fromTemplate(report).isEmpty();
    // Nothing to run: success with a null program, and preparing goes on without a script.
    if (report.settings.scriptText.trimmed().isEmpty() && !handlers && !dialogs)
        return true;
    ScriptError e;
    auto compiled = ScriptProgram::compile(report.settings.scriptText, &e);
    if (!compiled) {
        *error = e.text();
        // When the declared language does not mention Pascal, a note naming that language is added
        // to the compile error.
        if (!report.settings.scriptLanguage.contains(QLatin1String("Pascal"), Qt::CaseInsensitive))
            *error += QStringLiteral(" (스크립트 언어 %1은(는) 지원하지 않습니다)")
                          .arg(report.settings.scriptLanguage);
        return false;
    }
    // A script with no main code, handlers or dialogs to show gives a null program even though it
    // compiled.
    if (compiled->hasMainCode() || handlers || dialogs)
        *program = std::move(compiled);
    return true;
}

ScriptEvents::ScriptEvents(std::shared_ptr<const ScriptProgram> program,
                           const ReportTemplate& report, std::deque<BandPlan>& plans,
                           PreparedReport* out, RowContext& row, BandRenderer& renderer,
                           QString templateFolder, ScriptLimits limits)
    : m_program(std::move(program)), m_row(row), m_renderer(renderer),
      m_objects(std::make_unique<ScriptObjects>(plans, out, std::move(templateFolder))),
      m_variables(report), m_dialogs(DialogPages::fromTemplate(report))
{
    // The host gets no dialogs when the template has none, so no handle ever resolves to a dialog
    // control.
    m_host = std::make_unique<ReportScriptHost>(*m_objects, m_variables, m_row,
                                                m_dialogs.isEmpty() ? nullptr : &m_dialogs);
    // The callback captures this; the host is owned by this object, so the callback never outlives
    // it.
    m_host->showBand = [this](const CompiledBand& band) { return showBand(band); };
    m_runner = std::make_unique<ScriptRunner>(m_program, *m_host, limits);
    // Maps each compiled band to its plan, so showBand can follow the band's child bands. The
    // pointers stay valid only while plans lives.
    for (const BandPlan& plan : plans)
        for (const CompiledBand& cb : plan.bands())
            m_planOf.insert(&cb, &plan);
    bindHandlers(report);
}

ScriptEvents::~ScriptEvents() = default;

int ScriptEvents::routine(const KeptXml& kept, const char* event, const QString& owner)
{
    const QString name = kept.attribute(QLatin1String(event)).trimmed();
    if (name.isEmpty())
        return -1;
    // Only the first missing handler is reported; its index stays -1, so that event is never
    // called.
    const int r = m_program->findRoutine(name);
    if (r < 0 && m_error.isEmpty())
        m_error = QStringLiteral("스크립트 오류 (%1.%2): 스크립트에 없는 프로시저입니다: '%3'")
                      .arg(owner, QLatin1String(event), name);
    return r;
}

void ScriptEvents::bindHandlers(const ReportTemplate& report)
{
    // The fallback name "Report" only appears in error texts.
    const QString name = report.settings.reportName.isEmpty() ? QStringLiteral("Report")
                                                              : report.settings.reportName;
    m_onStartReport = routine(report.kept, ReportEvents[0], name);
    m_onStopReport = routine(report.kept, ReportEvents[1], name);
    for (LiveBand& b : m_objects->bands()) {
        const Band& band = *b.compiled->band;
        b.onBeforePrint = routine(band.kept, BandEvents[0], band.name);
        b.onAfterPrint = routine(band.kept, BandEvents[1], band.name);
        b.onAfterData = routine(band.kept, BandEvents[2], band.name);
    }
    for (LiveObject& o : m_objects->objects()) {
        const ReportObject& object = *o.compiled->object;
        o.onBeforePrint = routine(object.kept, BandEvents[0], object.name);
        o.onAfterPrint = routine(object.kept, BandEvents[1], object.name);
    }
}

template <typename F> void ScriptEvents::entry(F&& run)
{
    // Each top-level entry has the whole budget; ShowBand runs handlers inside another's.
    if (m_depth == 0)
        m_runner->resetBudget();
    // The guard decrements even when run throws or ScriptStopped is thrown, so m_depth is right
    // for the next entry.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{++m_depth};
    if (!run())
        throw ScriptStopped{m_runner->error().text()};
}

void ScriptEvents::call(int routine, int sender)
{
    if (routine >= 0)
        entry([&] { return m_runner->callHandler(routine, sender); });
}

bool ScriptEvents::begin(DialogPresenter* presenter, DialogPages* answers)
{
    // The runner is reset before the main block, so nothing from an earlier run carries over.
    m_runner->reset();
    // ShowMessage reaches the user only when a presenter is set.
    if (presenter)
        m_host->message = [presenter](const QString& text) { presenter->showMessage(text); };
    entry([&] { return m_runner->runMain(); });
    if (presenter && !m_dialogs.isEmpty()) {
        DialogEvents events;
        events.call = [this](const QString& handler, const QString& sender) {
            return dialogEvent(handler, sender);
        };
        // Earlier answers are copied in before showing, so the user sees them again.
        if (answers)
            m_dialogs.takeAnswersFrom(*answers);
        const bool shown = presenter->show(m_dialogs, events);
        // An error from a dialog handler is checked before the cancel result, so a failing handler
        // stops with its script error even if the dialog was closed.
        if (!m_dialogError.isEmpty())
            throw ScriptStopped{m_dialogError};
        if (!shown)
            return false;
        // Answers are written back only when the user accepted the dialogs.
        if (answers)
            *answers = m_dialogs;
    }
    // Saved after the dialogs, so every pass sees what the dialogs set, and counters begin at the
    // same value each pass.
    m_start = {m_runner->globals(), m_variables.state(), m_objects->state()};
    return true;
}

bool ScriptEvents::dialogEvent(const QString& handler, const QString& sender)
{
    // Called from the dialog's event loop: nothing may be thrown through it.
    const int r = m_program->findRoutine(handler);
    // No exception may cross the dialog's event loop, so errors are stored in m_dialogError and
    // begin() throws them after the dialog closes.
    if (r < 0) {
        m_dialogError =
            QStringLiteral("스크립트 오류 (%1): 스크립트에 없는 프로시저입니다").arg(handler);
        return false;
    }
    try {
        call(r, m_host->findObject(sender));
    } catch (const ScriptStopped& e) {
        m_dialogError = e.message;
        return false;
    }
    return true;
}

void ScriptEvents::startPass()
{
    // Every pass starts from begin()'s state, so a handler that counts rows counts them once, not
    // once per pass.
    m_runner->restoreGlobals(m_start.globals);
    m_variables.restore(m_start.variables);
    m_objects->restore(m_start.objects);
    // Bands shown outside any print in an earlier pass are dropped.
    m_shown.clear();
    call(m_onStartReport, -1);
}

void ScriptEvents::stopPass()
{
    call(m_onStopReport, -1);
}

bool ScriptEvents::usesTotalPages() const
{
    return m_host->readTotalPages() || m_objects->textsComputeWithTotalPages();
}

BandInstance ScriptEvents::print(const CompiledBand& cb, double width)
{
    LiveBand& live = m_objects->band(cb);
    Frame frame;
    frame.band = &cb;
    m_frames.push_back(&frame);
    m_objects->beginPrint(cb);
    struct Done {
        ScriptEvents* self;
        ~Done()
        {
            self->m_objects->endPrint();
            self->m_frames.pop_back();
        }
    } done{this};

    // Rows print one after the other: the last row's record is mostly free again. What it
    // held is let go first, so the handlers change objects in place, not copies of them.
    const bool reuse = live.spare && live.spare.use_count() == 1;
    // A use count of 1 means no earlier BandInstance still holds the record. For example, once the
    // previous row's instance is dropped, the record is reused; if a laid-out page still holds it,
    // the count is 2 and a new one is made below.
    if (reuse)
        live.spare->keep.clear();
    // OnBeforePrint runs before visibility is read, so a handler may hide or show the band.
    call(live.onBeforePrint, m_objects->handleOf(cb));
    BandInstance out;
    out.band = &cb;
    out.width = width;
    out.hidden = !live.visible;
    if (!out.hidden) {
        // The count is checked again because handlers ran in between.
        if (!reuse || live.spare.use_count() != 1)
            live.spare = std::make_shared<BandPrint>();
        std::shared_ptr<BandPrint> print = live.spare;
        print->height = live.height;
        // Views are indexed like cb.objects, and print->texts is later read with the same indexes.
        print->views.resize(cb.objects.size());
        for (size_t i = 0; i < cb.objects.size(); ++i) {
            const CompiledObject& co = cb.objects[i];
            LiveObject& o = m_objects->object(co);
            // Each object's OnBeforePrint runs just before its view is taken, so its changes show
            // in this print.
            call(o.onBeforePrint, m_objects->handleOf(co));
            print->views[i] = m_objects->view(o);
            // The print holds on to what it shows; a later change copies the object.
            if (o.changed)
                print->keep.push_back(o.changed);
            if (o.text)
                print->keep.push_back(o.text);
        }
        // out is replaced by the renderer's result; the fields set above only reach the caller for
        // a hidden band.
        out = m_renderer.layout(cb, width, print.get());
        for (size_t i = 0; i < cb.objects.size(); ++i) {
            LiveObject& o = m_objects->object(cb.objects[i]);
            // Only shown memos record their printed text; this is what reading Text gives in
            // OnAfterPrint.
            o.printed = print->views[i].shown && isMemo(*print->views[i].object);
            o.printedText = o.printed ? print->texts[i] : QString();
        }
        out.scripted = std::move(print);
        // From here on, ShowBand places bands after this one.
        frame.after = true;
        for (const CompiledObject& co : cb.objects)
            call(m_objects->object(co).onAfterPrint, m_objects->handleOf(co));
        call(live.onAfterPrint, m_objects->handleOf(cb));
    }
    // Attached even for a hidden band, so bands shown from its OnBeforePrint still print.
    out.shownBefore = std::move(frame.before);
    out.shownAfter = std::move(frame.behind);
    return out;
}

void ScriptEvents::afterData(const CompiledBand& cb)
{
    call(m_objects->band(cb).onAfterData, m_objects->handleOf(cb));
}

std::vector<BandInstance> ScriptEvents::takeShown()
{
    return std::exchange(m_shown, {});
}

ScriptHostResult ScriptEvents::showBand(const CompiledBand& band)
{
    // A band already printing, or a nesting at MaxShowDepth, is refused with a failure the script
    // sees.
    const bool printing = std::any_of(m_frames.begin(), m_frames.end(),
                                      [&band](const Frame* f) { return f->band == &band; });
    if (printing || m_frames.size() >= MaxShowDepth)
        return ScriptHostResult::failed(
            QStringLiteral("인쇄 중인 띠 '%1'을(를) 그 안에서 다시 인쇄할 수 없습니다")
                .arg(band.band->name));
    std::vector<BandInstance> shown;
    if (m_renderer.mayPrint(band)) {
        m_renderer.append(m_renderer.evaluate(band, band.band->width), &shown);
        const BandPlan* plan = m_planOf.value(&band);
        int depth = 0;
        // Child bands follow the shown band in order, at most 32 deep; each prints only if
        // mayPrint allows it.
        for (const CompiledBand* c = plan ? plan->childOf(band) : nullptr; c && depth < 32;
             c = plan->childOf(*c), ++depth)
            if (m_renderer.mayPrint(*c))
                m_renderer.append(m_renderer.evaluate(*c, c->band->width), &shown);
    }
    std::vector<BandInstance>* to = &m_shown;
    // With no frame, shown bands wait in m_shown for takeShown(); otherwise they go before or
    // after the innermost printing band.
    if (!m_frames.empty())
        to = m_frames.back()->after ? &m_frames.back()->behind : &m_frames.back()->before;
    for (BandInstance& b : shown)
        to->push_back(std::move(b));
    return ScriptHostResult::ok();
}

QVariant ScriptEvents::variable(const QString& name) const
{
    const QVariant v = m_variables.value(name, m_row);
    // Report variables win; otherwise the script's global of that name is used.
    return v.isValid() ? v : m_runner->global(name);
}

} // namespace orvel::report::prepare
