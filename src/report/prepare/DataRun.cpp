/*
 * Prints the data bands of one BandPlan row by row into a BandSink. run walks the master nodes;
 * runNode iterates a node's data source or fixed row count; printRow prints a row in its label
 * cell, feeds accumulators and row observers, then recurses into the detail nodes. Group headers
 * and footers start and close when a condition value changes, and a group whose header keeps
 * together is recorded into a BandRecording and handed to the flow sink whole. The constructor
 * installs this run's accumulators and row observers in the shared RowContext and the destructor
 * puts the outer ones back, so a nested run leaves its caller's state as it found it.
 */
#include "report/prepare/DataRun.h"

#include <algorithm>

namespace orvel::report::prepare
{

namespace
{
constexpr int MaxChildChain = 32; // child bands of child bands, against links in a circle
}

/// Group state of the grouped master run: the current condition values and the row
/// before, which the group footers print.
struct DataRun::Groups {
    // One value per group header, compared with the next row's to find the outermost group that
    // changed.
    std::vector<QVariant> current;
    // The field values of the last printed row, by position, which footers read through
    // m_ctx->snapshot.
    QVariantList previous;
    // False until the first row, so the first row starts every group without closing any.
    bool any = false;
};

// m_flow and m_sink both start as the given sink; m_sink is pointed at a recording while a
// kept-together group is recorded.
DataRun::DataRun(const BandPlan& plan, RowContext* ctx, BandRenderer* renderer, BandSink* sink)
    : m_plan(plan), m_ctx(ctx), m_renderer(renderer), m_flow(sink), m_sink(sink),
      m_savedAccumulators(ctx->accumulators)
{
    // One accumulator per aggregate call in the expressions of each counting band, with the level
    // it resets at and the node it counts.
    for (const auto& [band, level, feed] : plan.aggregateBands())
        for (const CompiledObject& co : band->objects)
            for (const Expression& e : co.text.expressions())
                for (const auto& [node, function] : e.aggregates())
                    m_accumulators.push_back({&e, node, function, level, feed});
    // Parsed in group-header order, so m_conditions[g] belongs to groupHeaders()[g].
    for (const CompiledBand* h : plan.groupHeaders())
        m_conditions.push_back(Expression::parse(h->band->condition));
    // Replaces any outer run's accumulators; the destructor restores them.
    m_ctx->accumulators = &m_accumulators;
    watchRows();
}

DataRun::~DataRun()
{
    m_ctx->accumulators = m_savedAccumulators;
    // Drops the observers this run added, keeping those registered before it.
    m_ctx->rowObservers.resize(m_savedObservers);
}

void DataRun::watchRows()
{
    // The count before adding lets the destructor cut the list back to it.
    m_savedObservers = m_ctx->rowObservers.size();
    // Objects in bands printed after the rows they sum up: footers, the summary, page and
    // column footers, and the child bands of those.
    auto after = [](const CompiledBand& b) {
        const Band::Type t = b.band->type;
        return b.linked == LinkedBand::Footer || t == Band::GroupFooter ||
               t == Band::ColumnFooter || t == Band::ReportSummary || t == Band::PageFooter;
    };
    // Each chain of child bands is followed up to MaxChildChain + 1 bands, so summing objects in a
    // footer's children are watched too.
    for (const CompiledBand& band : m_plan.bands()) {
        if (!after(band))
            continue;
        int depth = 0;
        for (const CompiledBand* b = &band; b && depth <= MaxChildChain;
             b = m_plan.childOf(*b), ++depth)
            for (const CompiledObject& co : b->objects) {
                const auto* observer = dynamic_cast<const RowObserver*>(co.special.get());
                // An observer already registered, by an outer run or another band, is neither
                // restarted nor added twice.
                if (!observer || std::find(m_ctx->rowObservers.begin(), m_ctx->rowObservers.end(),
                                           observer) != m_ctx->rowObservers.end())
                    continue;
                // Restarted so it sums only the rows of this run.
                observer->restart();
                m_ctx->rowObservers.push_back(observer);
            }
    }
}

void DataRun::print(const CompiledBand* band, double width, int cell, double x)
{
    // Bands a script showed while no band printed go before this one.
    putShown();
    if (!band || !m_renderer->mayPrint(*band))
        return;
    std::vector<BandInstance> chain;
    // A negative width means the band's own width; printRow passes the label cell width instead.
    BandInstance first = m_renderer->evaluate(*band, width < 0 ? band->band->width : width);
    first.cell = cell;
    first.x = x;
    // A band a script hid takes its child bands with it.
    const bool hidden = first.hidden;
    BandRenderer::append(std::move(first), &chain);
    int depth = 0;
    // Stops after MaxChildChain children so a circle of child links ends; each child is evaluated
    // at its own width.
    for (const CompiledBand* c = hidden ? nullptr : m_plan.childOf(*band);
         c && depth < MaxChildChain; c = m_plan.childOf(*c), ++depth)
        if (m_renderer->mayPrint(*c))
            BandRenderer::append(m_renderer->evaluate(*c, c->band->width), &chain);
    // keepChild asks the sink to keep the band and its children on one page.
    if (!chain.empty())
        m_sink->put(std::move(chain), band->band->keepChild);
}

void DataRun::putShown()
{
    std::vector<BandInstance> shown = m_renderer->takeShown();
    if (!shown.empty())
        m_sink->put(std::move(shown), false);
}

void DataRun::run()
{
    bool first = true;
    for (const DataNode* master : m_plan.masters()) {
        // Only the first master run is grouped, and only when the page has group headers.
        runNode(*master, first && !m_plan.groupHeaders().empty());
        first = false;
    }
}

bool DataRun::rowMatches(const DataNode& node, const DataSource* source) const
{
    // A master node, or a detail without a relation, takes every row.
    if (!node.master || node.relation.isEmpty())
        return true;
    const QString masterSet = node.master->band->band->dataSetName;
    for (qsizetype i = 0; i < node.relation.masterFields.size(); ++i) {
        const QVariant m = m_ctx->field(masterSet, node.relation.masterFields[i]);
        const QVariant d = source->value(node.relation.detailFields[i]);
        // Values compare as strings, so a number 7 in the master matches the text "7" in the
        // detail; a missing value on either side never matches.
        if (!m.isValid() || !d.isValid() || m.toString() != d.toString())
            return false;
    }
    return true;
}

bool DataRun::printsRow(const DataNode& node)
{
    // A row with no detail bands, or one set to print even when its details are empty, always
    // prints.
    if (node.details.empty() || node.band->band->printIfDetailEmpty)
        return true;
    for (const DataNode* d : node.details)
        if (hasRows(*d))
            return true;
    return false;
}

// Whether the node would print any row for the current master row; printsRow and hasRows call each
// other down the detail levels.
bool DataRun::hasRows(const DataNode& node)
{
    const Band& band = *node.band->band;
    // A band with no data set prints rowCount rows, so it has rows when it has at least one and
    // that row prints.
    if (band.dataSetName.isEmpty())
        return band.rowCount > 0 && printsRow(node);
    DataSource* source = m_ctx->source(band.dataSetName);
    // A busy source is already being iterated further up, so it is not scanned here.
    if (!source || m_ctx->isBusy(source) || !source->open())
        return false;
    // Marked busy while scanning so a deeper detail bound to the same source is not scanned inside
    // this scan.
    m_ctx->busy.push_back(source);
    bool found = false;
    // Stops at the first row that matches the master and would itself print.
    for (; !found && !source->eof(); source->next())
        found = rowMatches(node, source) && printsRow(node);
    m_ctx->busy.pop_back();
    return found;
}

void DataRun::printRow(const DataNode& node)
{
    const Band& band = *node.band->band;
    const ReportPage& page = m_plan.page();
    const int across = std::max(1, band.columns);
    // The page's inner width in mm, in pixels; a band without a column width of its own splits it
    // evenly among its columns.
    const double pageInner = mmToPx(page.paperWidth - page.leftMargin - page.rightMargin);
    const double cellWidth = band.columnWidth > 0 ? band.columnWidth : pageInner / across;
    // Example: with 3 columns, rows 1, 2 and 3 take cells 0, 1 and 2 and row 4 starts a new row in
    // cell 0; cell 1 sits cellWidth + columnGap from the left.
    const int cell = (m_ctx->line - 1) % across;
    print(node.band, cellWidth, cell, cell * (cellWidth + band.columnGap));
    // Each accumulator that counts this node takes its aggregate's argument for this row, along
    // with the current page.
    for (Accumulator& a : m_accumulators)
        if (a.counts(&node, node.level == 0, band.name))
            a.add(a.expression->aggregateArgument(a.node, *m_ctx), m_ctx->page);
    // Row observers hear only of rows of bands bound to a data set.
    if (!m_ctx->rowObservers.empty() && !band.dataSetName.isEmpty())
        if (const DataSource* source = m_ctx->source(band.dataSetName))
            for (const RowObserver* o : m_ctx->rowObservers)
                o->rowPrinted(*m_ctx, source, band.name);
    // The counters advance before the details run, which save and restore them around their own
    // counts.
    ++m_ctx->line;
    ++m_ctx->runningLine;
    // Details run ungrouped: groups belong to the first master run only.
    for (const DataNode* d : node.details)
        runNode(*d, false);
}

void DataRun::startGroups(size_t from)
{
    // Accumulators resetting at level from or deeper restart with the new group; level -1 is below
    // any from, so those never reset here.
    for (Accumulator& a : m_accumulators)
        if (a.resetLevel >= int(from))
            a.reset();
    const auto& headers = m_plan.groupHeaders();
    for (size_t g = from; g < headers.size(); ++g) {
        const Band& h = *headers[g]->band;
        // Only the outermost keep-together group is recorded; an inner one is recorded as part of
        // it.
        if (h.keepTogether && !m_recording) {
            // The group is laid out ahead, then put where it fits whole.
            m_recording = std::make_unique<BandRecording>();
            m_recordLevel = g;
            m_sink = m_recording.get();
        }
        print(headers[g]);
        // Invisible headers are not repeated on new pages.
        if (h.reprintOnNewPage && h.visible)
            m_sink->pushRepeated(headers[g]);
    }
    // Row numbers restart in each new group.
    m_ctx->line = 1;
}

void DataRun::closeGroups(Groups& groups, size_t from, DataSource* source)
{
    // Footers read the fields of the group's last row from the snapshot, not the row that just
    // changed the group.
    m_ctx->snapshot = &groups.previous;
    m_ctx->snapshotOf = source;
    const auto& headers = m_plan.groupHeaders();
    const auto& footers = m_plan.groupFooters();
    // Innermost group closes first, down to level from.
    for (size_t g = headers.size(); g-- > from;) {
        if (footers[g]) {
            m_ctx->line = 1; // group footers start below a part-filled row of labels
            print(footers[g]);
        }
        if (headers[g]->band->reprintOnNewPage && headers[g]->band->visible)
            m_sink->popRepeated(headers[g]);
        // Closing the recorded group returns to the flow sink before handing the recording over;
        // moving it out leaves m_recording empty so a later group can start a new one.
        if (m_recording && m_recordLevel == g) {
            m_sink = m_flow;
            const auto recording = std::move(m_recording);
            m_flow->putGroup(*recording);
        }
    }
    m_ctx->snapshot = nullptr;
    m_ctx->snapshotOf = nullptr;
}

void DataRun::runNode(const DataNode& node, bool grouped)
{
    const Band& band = *node.band->band;
    // The outer node's counters, restored on every way out.
    const int line = m_ctx->line;
    const int runningLine = m_ctx->runningLine;
    m_ctx->line = 1;
    m_ctx->runningLine = 1;
    // Starting lazily means a node whose rows are all filtered out prints neither header nor
    // footer and leaves its accumulators alone.
    bool started = false;
    // The header prints before the first row that prints, the footer after the last.
    auto start = [&] {
        if (started)
            return;
        started = true;
        // Accumulators fed by this node restart for each run of it, once per master row for a
        // detail.
        for (Accumulator& a : m_accumulators)
            if (a.feed == &node)
                a.reset();
        print(node.header);
        if (node.header && node.header->band->reprintOnNewPage && node.header->band->visible)
            m_sink->pushRepeated(node.header);
    };
    DataSource* source = nullptr;
    Groups groups;
    if (band.dataSetName.isEmpty()) {
        for (int i = 0; i < band.rowCount; ++i)
            if (printsRow(node)) {
                start();
                m_renderer->afterData(*node.band);
                printRow(node);
            }
    } else {
        source = m_ctx->source(band.dataSetName);
        // A missing source prints nothing; a busy one is already being iterated by an outer node
        // bound to the same data set.
        if (!source || m_ctx->isBusy(source)) {
            m_ctx->line = line;
            m_ctx->runningLine = runningLine;
            return;
        }
        // A source that exists but cannot open stops preparing with a PageLimit carrying the data
        // set's error.
        if (!source->open())
            throw PageLimit{QStringLiteral("cannot read the data set %1: %2")
                                .arg(band.dataSetName, source->errorString())};
        m_ctx->busy.push_back(source);
        const auto& headers = m_plan.groupHeaders();
        groups.current.resize(grouped ? headers.size() : 0);
        // The row's fields are kept only when group footers or this node's footer may read them.
        const bool keepRow = grouped || node.footer;
        const int fieldCount = keepRow ? int(source->fieldNames().size()) : 0;
        for (; !source->eof(); source->next()) {
            if (!rowMatches(node, source) || !printsRow(node))
                continue;
            start();
            m_renderer->afterData(*node.band);
            if (grouped) {
                // changed becomes the outermost group whose value differs, and every inner group
                // restarts with it. Example: with groups country and city, a row with a new city
                // in the same country gives changed 1, so the city footer closes and the city
                // header prints; on the first row changed is 0 and nothing closes.
                size_t changed = headers.size();
                for (size_t g = 0; g < headers.size(); ++g) {
                    QVariant v = m_conditions[g].evaluate(*m_ctx);
                    if (changed == headers.size() && (!groups.any || v != groups.current[g]))
                        changed = g;
                    groups.current[g] = v;
                }
                if (changed < headers.size()) {
                    if (groups.any)
                        closeGroups(groups, changed, source);
                    startGroups(changed);
                }
                groups.any = true;
            }
            // Taken after closeGroups, so the footers just printed still saw the previous row.
            groups.previous.clear();
            for (int f = 0; f < fieldCount; ++f)
                groups.previous << source->value(f);
            printRow(node);
        }
        // The last open groups close after the loop, innermost footer first.
        if (groups.any)
            closeGroups(groups, 0, source);
        m_ctx->busy.pop_back();
    }
    if (started) {
        // The repeated header stops before the footer prints.
        if (node.header && node.header->band->reprintOnNewPage && node.header->band->visible)
            m_sink->popRepeated(node.header);
        // The footer shows the last row, as group footers do.
        m_ctx->snapshot = source ? &groups.previous : nullptr;
        m_ctx->snapshotOf = source;
        print(node.footer);
        m_ctx->snapshot = nullptr;
        m_ctx->snapshotOf = nullptr;
    }
    m_ctx->line = line;
    m_ctx->runningLine = runningLine;
}

} // namespace orvel::report::prepare
