/*
 * Lays out one template page's bands onto prepared pages and acts as the sink a DataRun feeds. run
 * starts the first page and lets the data run push bands through put, putGroup, breakPage and the
 * repeated-header stack. It then prints the column footer, the summary and the last page footer.
 * The cursor m_y moves down a column, and room() keeps space for the page footer (already taken
 * off m_bottom) and the column footer. When a band does not fit, nextColumnOrPage prints the
 * column footer and starts either the next column or a new page, stacking the headers again.
 * m_fresh marks a column holding only headers, where bands are placed or split instead of being
 * pushed on again.
 */
#include "report/prepare/PageLayout.h"

#include <QScopeGuard>

#include "report/prepare/DataRun.h"

#include <limits>

namespace orvel::report::prepare
{

PageLayout::PageLayout(const BandPlan& plan, PreparedReport* out, RowContext* ctx,
                       BandRenderer* renderer, int maxPages, const PrepareProgress* progress)
    : m_plan(plan), m_page(plan.page()), m_out(out), m_ctx(ctx), m_renderer(renderer),
      m_maxPages(maxPages), m_progress(progress)
{
    // The reserved footer height includes visible child bands: a 40 px footer with a visible 20 px
    // child and a hidden 30 px child reserves 60 px. The walk stops once the total passes 1e6.
    if (const CompiledBand* footer = plan.find(Band::PageFooter)) {
        m_footerHeight = footer->band->height;
        for (const CompiledBand* c = plan.childOf(*footer); c && m_footerHeight < 1e6;
             c = plan.childOf(*c))
            m_footerHeight += c->band->visible ? c->band->height : 0;
    }
    if (const CompiledBand* footer = plan.find(Band::ColumnFooter))
        m_columnFooterHeight = footer->band->visible ? footer->band->height : 0;
}

double PageLayout::columnLeft() const
{
    // Column 0 sits at the left margin. A later column uses its listed position when there is one,
    // else its index times the column width: column 2 of 60 mm columns starts 120 mm right of the
    // margin.
    double offset = 0;
    if (m_column > 0)
        offset = m_column < m_page.columnPositions.size() ? mmToPx(m_page.columnPositions[m_column])
                                                          : mmToPx(m_page.columnWidth) * m_column;
    return mmToPx(m_page.leftMargin) + offset;
}

void PageLayout::putItems(const BandInstance& b, double y, const std::vector<bool>* only)
{
    const double x = columnLeft() + b.x;
    for (size_t i = 0; i < b.items.size(); ++i) {
        if (only && !(*only)[i])
            continue;
        PreparedItem item = b.items[i].item;
        item.rect.translate(x, y);
        // The item index is taken before push_back, so the pair points at this item, which still
        // holds the total-pages mark.
        if (b.items[i].totalPages)
            totalPageItems.emplace_back(int(m_out->pages.size()) - 1, int(m_current->items.size()));
        m_current->items.push_back(std::move(item));
    }
}

void PageLayout::addOutline(const BandInstance& b, double y)
{
    // The outline stores the page 0-based and the band's top plus its outline offset.
    if (!b.outline.isEmpty())
        m_out->outline.push_back({b.outline, m_ctx->page - 1, y + b.outlineY});
}

void PageLayout::again(BandInstance* b)
{
    // Page numbers may have changed; the row is still the one the band was made for.
    if (!b->live)
        return;
    const int cell = b->cell;
    const double x = b->x;
    *b = m_renderer->again(*b);
    b->cell = cell;
    b->x = x;
}

void PageLayout::put(std::vector<BandInstance> bands, bool together)
{
    // Only cell-0 bands add height, since further labels share their row. When the set does not
    // fit, it moves on once and is re-rendered; on a fresh column it is placed anyway and may
    // split.
    if (together && bands.size() > 1) {
        double total = 0;
        for (const BandInstance& b : bands)
            total += b.cell == 0 ? b.height : 0;
        if (!fits(total) && !m_fresh) {
            nextColumnOrPage();
            for (BandInstance& b : bands)
                again(&b);
        }
    }
    for (BandInstance& b : bands)
        place(std::move(b));
}

void PageLayout::place(BandInstance b)
{
    // With a row top of 100, a first label 30 high and a second 45 high, the row grows to 45 and
    // m_y becomes 145.
    if (b.cell > 0) {
        // A further label of the row started by the first one.
        putItems(b, m_rowTop);
        m_rowHeight = std::max(m_rowHeight, b.height);
        m_y = m_rowTop + m_rowHeight;
        addOutline(b, m_rowTop);
        return;
    }
    // A new-page request on a column with only headers is ignored, so no empty page is made.
    if (b.band->band->startNewPage && !m_fresh) {
        nextColumnOrPage();
        again(&b);
    }
    // Below the report title a band that would fit a later page moves there too.
    const bool belowTitle = m_fresh && m_titleHeight > 0 && fits(b.height - m_titleHeight);
    if (!fits(b.height) && !b.splittable && (!m_fresh || belowTitle)) {
        nextColumnOrPage();
        again(&b);
    }
    // What does not fit here splits: by choice, or because it is taller than a whole page.
    if (!fits(b.height)) {
        split(b);
        return;
    }
    putItems(b, m_y);
    addOutline(b, m_y);
    m_rowTop = m_y;
    m_rowHeight = b.height;
    m_y += b.height;
    m_fresh = false;
}

void PageLayout::split(const BandInstance& b)
{
    // The band is cut between its objects: the objects that fit stay, the others go on
    // the next page, moved up by the part already printed. An object taller than a whole
    // page prints at the top of a page and runs over its bottom.
    std::vector<bool> left(b.items.size(), true);
    // Item rectangles are in band coordinates; normalizing keeps top at or above bottom for
    // inverted rectangles.
    auto topOf = [&b](size_t i) { return b.items[i].item.rect.normalized().top(); };
    auto bottomOf = [&b](size_t i) { return b.items[i].item.rect.normalized().bottom(); };
    double offset = 0;
    bool outlined = false;
    for (;;) {
        const double part = b.height - offset;
        // The rest of the band fits: the items not yet put are shifted up by the height already
        // printed.
        if (part <= room() + Epsilon) {
            if (!outlined)
                addOutline(b, m_y - offset);
            putItems(b, m_y - offset, &left);
            m_rowTop = m_y;
            m_rowHeight = part;
            m_y += part;
            break;
        }
        // The cut is the highest top among objects still left that run past the room; every object
        // above it stays on this column.
        double cut = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] && bottomOf(i) - offset > room() + Epsilon)
                cut = std::min(cut, topOf(i) - offset);
        // An object overruns from the very top of the remaining part. A column with printed bands
        // is left and the loop retries.
        if (cut <= Epsilon && !m_fresh) {
            nextColumnOrPage();
            continue;
        }
        if (!outlined) {
            addOutline(b, m_y - offset);
            outlined = true;
        }
        // The cursor moves to the column's bottom; the rest of the band's empty height is not
        // carried to the next column.
        if (cut == std::numeric_limits<double>::infinity()) {
            // Every object fits; only empty band space is left below them.
            putItems(b, m_y - offset, &left);
            m_rowTop = m_y;
            m_rowHeight = room();
            m_y += room();
            break;
        }
        // On a fresh column an object starting at the top is taller than the room. The cut goes
        // below the tallest such object, so one running from 0 to 1200 with 900 px of room cuts at
        // 1200 and overruns the bottom.
        if (cut <= Epsilon) {
            cut = 0;
            for (size_t i = 0; i < left.size(); ++i)
                if (left[i] && topOf(i) - offset <= Epsilon)
                    cut = std::max(cut, bottomOf(i) - offset);
            if (cut <= Epsilon)
                cut = part;
        }
        // Objects starting above the cut are put now and cleared from the left set, so later parts
        // never put them twice.
        std::vector<bool> now(left.size(), false);
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] && topOf(i) - offset < cut) {
                now[i] = true;
                left[i] = false;
            }
        putItems(b, m_y - offset, &now);
        m_fresh = false;
        offset += cut;
        if (offset >= b.height - Epsilon) {
            m_rowTop = m_y;
            m_rowHeight = cut;
            m_y += cut;
            break;
        }
        nextColumnOrPage();
    }
    m_fresh = false;
}

void PageLayout::breakPage()
{
    // A column holding only headers is not left, so repeated breaks make no blank pages.
    if (!m_fresh)
        nextColumnOrPage();
}

void PageLayout::popRepeated(const CompiledBand* header)
{
    // The latest matching entry is removed, which keeps nested pushes and pops of the same header
    // paired.
    auto it = std::find(m_repeated.rbegin(), m_repeated.rend(), header);
    if (it != m_repeated.rend())
        m_repeated.erase(std::next(it).base());
}

void PageLayout::putGroup(const BandRecording& group)
{
    // A group that does not fit the room left starts on the next page when it fits there.
    const double freshRoom = m_bottom - m_columnFooterHeight - m_freshTop;
    if (!fits(group.height()) && !m_fresh && group.height() <= freshRoom + Epsilon)
        nextColumnOrPage();
    group.replay(this);
}

double PageLayout::stackFixed(const CompiledBand* band, double y, PreparedItem::Origin origin)
{
    const size_t firstItem = m_current->items.size();
    // The guard marks items on every exit, including when evaluating a band throws.
    const auto marked = qScopeGuard([&] { markOrigin(firstItem, origin); });
    // Page furniture and repeated headers: placed where they belong, with their children.
    int depth = 0;
    for (const CompiledBand* b = band; b && depth < 32; b = m_plan.childOf(*b), ++depth) {
        // A band that may not print is skipped, but its children are still walked; only a band a
        // script hid stops the walk.
        if (!m_renderer->mayPrint(*b))
            continue;
        BandInstance inst = m_renderer->evaluate(*b, b->band->width);
        const bool hidden = inst.hidden; // a band a script hid takes its children with it
        std::vector<BandInstance> shown;
        BandRenderer::append(std::move(inst), &shown);
        for (const BandInstance& it : shown) {
            putItems(it, y);
            y += it.height;
        }
        if (hidden)
            break;
    }
    return y;
}

void PageLayout::startColumn()
{
    // Repeated headers of open groups follow the column header in push order. m_freshTop records
    // where body bands start.
    m_y = stackFixed(m_plan.find(Band::ColumnHeader), m_columnTop);
    for (const CompiledBand* header : m_repeated) {
        std::vector<BandInstance> shown;
        BandRenderer::append(m_renderer->evaluate(*header, header->band->width), &shown);
        for (const BandInstance& inst : shown) {
            putItems(inst, m_y);
            m_y += inst.height;
        }
    }
    m_freshTop = m_y;
    m_fresh = true;
}

void PageLayout::newPage()
{
    // The previous page's footer is printed while m_current still points at it; the push_back
    // below can move the stored pages.
    if (m_current)
        finishPage(false);
    // With maxPages 100, starting a 101st page throws.
    if (int(m_out->pages.size()) >= m_maxPages)
        throw PageLimit{QStringLiteral("the report has more than %1 pages").arg(m_maxPages)};
    if (m_progress && *m_progress && !(*m_progress)(int(m_out->pages.size())))
        throw PrepareCancelled{};
    PreparedPage page;
    page.widthMm = m_page.paperWidth;
    page.heightMm = m_page.paperHeight;
    page.landscape = m_page.landscape;
    page.paperSize = m_page.paperSize;
    page.leftMargin = m_page.leftMargin;
    page.rightMargin = m_page.rightMargin;
    page.topMargin = m_page.topMargin;
    page.bottomMargin = m_page.bottomMargin;
    m_out->pages.push_back(std::move(page));
    m_current = &m_out->pages.back();
    m_ctx->page = int(m_out->pages.size());
    m_column = 0;
    m_y = mmToPx(m_page.topMargin);
    // The bottom already excludes the reserved page footer height.
    m_bottom = mmToPx(m_page.paperHeight - m_page.bottomMargin) - m_footerHeight;

    const CompiledBand* title = m_first ? m_plan.find(Band::ReportTitle) : nullptr;
    const CompiledBand* header = m_plan.find(Band::PageHeader);
    if (header && m_first && !header->band->printOnFirstPage)
        header = nullptr;
    const double top = m_y;
    // m_titleHeight measures the title alone and is zero on later pages; place uses it to move
    // bands that would fit below no title.
    if (m_page.titleBeforeHeader) {
        m_y = stackFixed(title, m_y);
        m_titleHeight = m_y - top;
        m_y = stackFixed(header, m_y, PreparedItem::PageHeader);
    } else {
        m_y = stackFixed(header, m_y, PreparedItem::PageHeader);
        const double below = m_y;
        m_y = stackFixed(title, m_y);
        m_titleHeight = m_y - below;
    }
    m_first = false;
    // Every column of this page starts below the page header and the title.
    m_columnTop = m_y;
    startColumn();
}

void PageLayout::markOrigin(size_t firstItem, PreparedItem::Origin origin)
{
    for (size_t i = firstItem; i < m_current->items.size(); ++i)
        m_current->items[i].origin = origin;
}

void PageLayout::finishPage(bool last)
{
    const CompiledBand* footer = m_plan.find(Band::PageFooter);
    if (!footer || !m_renderer->mayPrint(*footer))
        return;
    // On a one-page report both rules apply: the footer needs printOnFirstPage and, on the last
    // page, printOnLastPage.
    if ((last && !footer->band->printOnLastPage) ||
        (m_out->pages.size() == 1 && !footer->band->printOnFirstPage))
        return;
    // Footers sit at a fixed place above the bottom margin, however far the body reached.
    const double y = mmToPx(m_page.paperHeight - m_page.bottomMargin) - m_footerHeight;
    const size_t firstItem = m_current->items.size();
    const auto marked = qScopeGuard([&] { markOrigin(firstItem, PreparedItem::PageFooter); });
    // Page footers keep their designed heights: the room for them is set aside up front.
    int depth = 0;
    double at = y;
    for (const CompiledBand* b = footer; b && depth < 32; b = m_plan.childOf(*b), ++depth) {
        if (!m_renderer->mayPrint(*b))
            continue;
        BandInstance inst = m_renderer->evaluate(*b, b->band->width);
        const bool hidden = inst.hidden;
        std::vector<BandInstance> shown;
        BandRenderer::append(std::move(inst), &shown);
        for (const BandInstance& it : shown) {
            putItems(it, at);
            // The footer band advances by its designed height, so it fills exactly the reserved
            // room; bands a script showed advance by their own height.
            at += it.band == b ? b->band->height : it.height;
        }
        if (hidden)
            break;
    }
}

void PageLayout::printColumnFooter()
{
    const CompiledBand* footer = m_plan.find(Band::ColumnFooter);
    if (!footer || !m_renderer->mayPrint(*footer) || m_dataDone)
        return;
    std::vector<BandInstance> shown;
    BandRenderer::append(m_renderer->evaluate(*footer, footer->band->width), &shown);
    for (const BandInstance& inst : shown) {
        putItems(inst, m_y);
        m_y += inst.band == footer ? footer->band->height : inst.height;
    }
}

void PageLayout::nextColumnOrPage()
{
    printColumnFooter();
    // m_page.columns counts columns, so with 3 columns, columns 0 to 2 are used before a new page.
    if (m_column + 1 < m_page.columns) {
        ++m_column;
        m_y = m_columnTop;
        startColumn();
    } else {
        newPage();
    }
}

void PageLayout::run()
{
    DataRun data(m_plan, m_ctx, m_renderer, this);
    // The first page must exist before the data run places bands. After the data, the column
    // footer closes the last column. m_dataDone and a zero column-footer height then stop later
    // page moves from printing it again and free its room for the summary. The last page footer
    // comes last.
    newPage();
    data.run();
    printColumnFooter();
    m_dataDone = true;
    m_columnFooterHeight = 0;
    data.print(m_plan.find(Band::ReportSummary));
    finishPage(true);
}

} // namespace orvel::report::prepare
