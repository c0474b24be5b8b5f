/*
 * Turns a report template and its bound data sets into prepared pages. prepare() binds the data
 * sources into one RowContext and collects the pages that only subreports print. It compiles the
 * script when there is something to run and builds one BandPlan per page, plus a renderer that
 * finds plans by page name. It then lays out the remaining pages in up to three passes, repeating
 * while a text that uses the page total changes the page count. A page limit, a stopped script or
 * a cancel clears the output and returns false. After the last pass, the final count replaces the
 * total-pages mark in the recorded items.
 */
#include "report/prepare/ReportPreparer.h"

#include "report/prepare/PageLayout.h"
#include "report/prepare/ScriptEvents.h"
#include "report/template/TemplateFormat.h"

#include <QSet>
#include <deque>

namespace orvel::report
{

using namespace prepare;

namespace
{

// Pages that subreport objects print inside other pages' bands: they print nowhere else.
void collectSubreportPages(const std::vector<XmlNode>& nodes, QSet<QString>* names)
{
    // Children are searched whether or not the node itself is a subreport, so subreports nested at
    // any depth are found.
    for (const XmlNode& node : nodes) {
        SubreportRef sub;
        if (TemplateFormat::subreportFromNode(node, &sub))
            names->insert(sub.pageName);
        collectSubreportPages(node.children, names);
    }
}

} // namespace

ReportPreparer::ReportPreparer(const ReportTemplate& report, DataSource* data, QString dataSetName)
    : m_report(report), m_data(data), m_dataSetName(std::move(dataSetName))
{
}

void ReportPreparer::addDataSource(const QString& name, DataSource* source)
{
    // Names compare ignoring case, so "Orders" after "orders" replaces that entry's source. A null
    // source is stored but skipped when prepare() binds.
    for (auto& [n, s] : m_more)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            s = source;
            return;
        }
    m_more.emplace_back(name, source);
}

bool ReportPreparer::prepare(PreparedReport* out)
{
    // Results of an earlier call are cleared first, so errorString() and wasCancelled() describe
    // only this run.
    m_error.clear();
    m_cancelled = false;
    out->clear();
    out->title = m_report.settings.reportName;
    RowContext ctx;
    if (m_data)
        ctx.bind(m_dataSetName, m_data);
    for (const auto& [name, source] : m_more)
        if (source)
            ctx.bind(name, source);
    // A time fixed by setNow() wins; otherwise the clock is read once here, so every page of every
    // pass shows the same moment.
    ctx.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();

    // Names come from page-level kept nodes and each band's kept nodes; the pages they name are
    // skipped by the top-level layout below.
    QSet<QString> subreportPages;
    for (const ReportPage& page : m_report.pages) {
        collectSubreportPages(page.kept.children, &subreportPages);
        for (const Band& band : page.bands)
            collectSubreportPages(band.kept.children, &subreportPages);
    }
    // A template whose script has nothing to run prepares without it, as fast as any.
    std::shared_ptr<const ScriptProgram> program;
    // compile() leaves program null when nothing needs the script; dialogs only count when a
    // presenter is set. False means the script did not compile, with m_error already set.
    if (!ScriptEvents::compile(m_report, m_presenter != nullptr, &program, &m_error))
        return false;
    BandCompiler compiler(out, program != nullptr);
    // A deque keeps each BandPlan at a fixed address as more are added, which the renderer's
    // lookup and ScriptEvents rely on.
    std::deque<BandPlan> plans;
    for (const ReportPage& page : m_report.pages)
        plans.emplace_back(page, m_report, &compiler);
    // Returns the first plan whose page has the name, else nullptr. It holds plans by reference,
    // so the renderer must not outlive this call.
    BandRenderer renderer(&ctx, [&plans](const QString& name) -> const BandPlan* {
        for (const BandPlan& plan : plans)
            if (plan.page().name == name)
                return &plan;
        return nullptr;
    });

    std::unique_ptr<ScriptEvents> script;
    if (program) {
        script = std::make_unique<ScriptEvents>(program, m_report, plans, out, ctx, renderer,
                                                m_templateFolder, m_scriptLimits);
        // A handler the template names but the script lacks is reported here, before begin() or
        // any pass runs.
        if (!script->error().isEmpty()) {
            m_error = script->error();
            out->clear();
            return false;
        }
        renderer.setScript(script.get());
        ctx.variables = script.get();
    }

    std::vector<std::pair<int, int>> totals;
    try {
        // The main block and dialogs run once, before all passes; a dialog the user cancels is
        // handled like a cancelled progress callback.
        if (script && !script->begin(m_presenter, m_dialogAnswers))
            throw PrepareCancelled{};
        // Texts that compute with the page total ([IIF(<Page> = <TotalPages>, ...)]) are
        // laid out again once it is known, until it holds: a changed text may move a break.
        constexpr int MaxPasses = 3;
        // Example: if ctx.totalPages starts at 0 and pass 0 makes 12 pages, it becomes 12; pass 1
        // makes 13 because a longer text moved a break; pass 2 lays out with 13. The loop ends
        // after pass 2 even if the count moved again.
        for (int pass = 0; pass < MaxPasses; ++pass) {
            // Each pass rebuilds the pages, the outline and the positions of total-page items from
            // nothing.
            out->pages.clear();
            out->outline.clear();
            totals.clear();
            if (script)
                script->startPass();
            for (const BandPlan& plan : plans) {
                if (subreportPages.contains(plan.page().name))
                    continue;
                PageLayout layout(plan, out, &ctx, &renderer, m_maxPages, &m_progress);
                layout.run();
                // Each pair is a page index and an item index whose text carries the total-pages
                // mark, gathered over all pages for the replacement below.
                totals.insert(totals.end(), layout.totalPageItems.begin(),
                              layout.totalPageItems.end());
            }
            if (script)
                script->stopPass();
            const bool withTotal =
                compiler.computesWithTotalPages() || (script && script->usesTotalPages());
            // Stops when nothing reads the total, or when the total this pass used equals the
            // count it produced.
            if (!withTotal || ctx.totalPages == int(out->pages.size()))
                break;
            ctx.totalPages = int(out->pages.size());
        }
    } catch (const PageLimit& e) {
        m_error = e.message;
        out->clear();
        return false;
    } catch (const ScriptStopped& e) {
        m_error = e.message;
        out->clear();
        return false;
    } catch (const PrepareCancelled&) {
        // Nothing of a stopped report is kept: no half report reaches a preview.
        m_cancelled = true;
        m_error = QStringLiteral("preparing was stopped");
        out->clear();
        return false;
    }
    // This runs once, after the final pass, with the real count. If the passes ran out without
    // agreeing, expressions computed with the page total still hold the previous count.
    const QString total = QString::number(out->pages.size());
    for (const auto& [page, item] : totals)
        out->pages[page].items[item].text.replace(TotalPagesMark, total);
    return true;
}

} // namespace orvel::report
