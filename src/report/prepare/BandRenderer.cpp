/*
 * Turns a compiled band into a BandInstance for the current row held in the RowContext. evaluate
 * goes through the script's events when one is set, and otherwise straight to layout, which
 * evaluates texts, highlights and special objects, stretches the band and builds its items and
 * subreports. again lays a kept band out anew for a later page, reusing the script's recorded
 * print instead of running events. Subreports are printed by a nested DataRun into a BoxSink, and
 * m_open keeps a page from printing itself.
 */
#include "report/prepare/BandRenderer.h"

#include "report/prepare/DataRun.h"
#include "report/prepare/ScriptEvents.h"
#include "report/render/ObjectPrimitive.h"
#include "report/render/ReportFonts.h"

namespace orvel::report::prepare
{

namespace
{
// Deepest nesting of subreports inside subreports; addSubreport prints nothing once this many
// pages are open.
constexpr size_t MaxSubreportDepth = 8;
}

BandInstance BandRenderer::evaluate(const CompiledBand& cb, double width)
{
    if (m_script)
        return m_script->print(cb, width);
    return layout(cb, width, nullptr);
}

BandInstance BandRenderer::layout(const CompiledBand& cb, double width, BandPrint* print)
{
    const Band& band = *cb.band;
    BandInstance out;
    out.band = &cb;
    out.width = width;
    // A band printed in several columns is never split across pages.
    out.splittable = band.allowSplit && band.columns <= 1;

    // With a script, the objects as its events left them (print's views) stand for the
    // template's.
    const double designed = print ? print->height : band.height;
    double height = designed;
    std::vector<QString> texts(cb.objects.size());
    std::vector<int> styles(cb.objects.size(), -1); // a highlight's style; -2 hides the object
    std::vector<std::vector<PreparedItem>> special(cb.objects.size());
    // A special object of no width of its own stretches to the band's.
    const auto specialBox = [width](const ReportObject& o) {
        return QRectF(o.left, o.top, o.width > 0 ? o.width : width, o.height);
    };
    // First pass: evaluates every shown object and grows height to fit the tallest stretching one;
    // items are built only in the second pass, once the final height is known.
    for (size_t i = 0; i < cb.objects.size(); ++i) {
        const CompiledObject& co = cb.objects[i];
        const ReportObject& o = print ? *print->views[i].object : *co.object;
        if (print && !print->views[i].shown) {
            styles[i] = -2;
            continue;
        }
        if (co.special) {
            // Fills special[i] with the object's items and returns the height it needs.
            const double need = co.special->evaluate(*m_ctx, specialBox(o), &special[i]);
            if (band.stretched && co.special->grows())
                height = std::max(height, o.top + std::max(o.height, need));
            continue;
        }
        // Only memo objects carry text; other plain objects keep an empty text.
        if (o.type != ReportObject::Memo && o.type != ReportObject::SysMemo)
            continue;
        const TextTemplate& text = print ? *print->views[i].text : co.text;
        if (co.highlights.empty()) {
            texts[i] = text.evaluate(*m_ctx, o.format, o.hideZeros);
        } else {
            QVariant value;
            texts[i] = text.evaluate(*m_ctx, o.format, o.hideZeros, &value);
            // Highlight conditions read the evaluated value through m_ctx->value, which falls back
            // to the text when the template yields no typed value; it is cleared right after so
            // later expressions do not see it.
            m_ctx->value = value.isValid() ? value : QVariant(texts[i]);
            if (const CompiledHighlight* h = activeHighlight(co.highlights, *m_ctx))
                styles[i] = h->visible ? h->style : -2;
            m_ctx->value.clear();
            if (styles[i] == -2)
                continue;
        }
        // ActualHeight measures the text at the object's width, or at the band's when the object
        // has none.
        if (band.stretched && o.stretch == StretchMode::ActualHeight) {
            const double w = o.width > 0 ? o.width : width;
            const double need =
                ReportFonts::textHeight(o.font, texts[i], w, o.gapX, o.gapY, o.wordWrap);
            height = std::max(height, o.top + std::max(o.height, need));
        }
    }
    // Example: a band designed 20 high whose memo at top 5 needs 30 ends 35 high, so stretchBy is
    // 15 and a vertical line from 0 to 20 grows to end at 35.
    const double stretchBy = height - designed;
    // Second pass: builds the items; a style chosen by a highlight wins over the script's view,
    // which wins over the compiled style.
    for (size_t i = 0; i < cb.objects.size(); ++i) {
        const CompiledObject& co = cb.objects[i];
        const ReportObject& o = print ? *print->views[i].object : *co.object;
        const ObjectView* view = print ? &print->views[i] : nullptr;
        if (co.special) {
            // Growing special objects refit their items to the final band height.
            if (co.special->grows())
                co.special->fitBand(&special[i], specialBox(o), height, band.stretched);
            for (PreparedItem& item : special[i])
                out.items.push_back({std::move(item), co.special->usesTotalPages()});
            continue;
        }
        if (styles[i] == -2)
            continue;
        PreparedItem item;
        item.style = styles[i] >= 0 ? styles[i] : view ? view->style : co.style;
        double h = o.height;
        // MaxHeight objects reach the band's final bottom; other stretch modes take their measured
        // text height but never shrink below the designed one.
        if (band.stretched && o.stretch != StretchMode::None) {
            if (o.stretch == StretchMode::MaxHeight)
                h = height - o.top;
            else
                h = std::max(o.height, ReportFonts::textHeight(o.font, texts[i], o.width, o.gapX,
                                                               o.gapY, o.wordWrap));
        } else if (stretchBy > 0 && o.top + o.height >= designed - Epsilon &&
                   o.type == ReportObject::Line && o.height > 0) {
            h += stretchBy; // vertical rules that reach the band bottom grow with it
        }
        item.rect = QRectF(o.left, o.top, o.width, h);
        item.kind = primitiveKindOf(o, &item.rect);
        if (item.kind == PreparedItem::Text) {
            item.text = texts[i];
            // An empty text with no fill and no frame would draw nothing, so it is left out.
            if (item.text.isEmpty() && !o.fill.isValid() && o.frame.sides == 0)
                continue;
        } else if (item.kind == PreparedItem::Image) {
            item.image = view ? view->image : co.image;
            // A negative image index means no picture was stored for the object.
            if (item.image < 0)
                continue;
        }
        // The page-total flag follows the script's view when there is one.
        out.items.push_back({std::move(item), view ? view->totalPages : co.usesTotalPages});
    }
    out.height = height;
    // The print keeps the texts as evaluated, alongside its views.
    if (print)
        print->texts = std::move(texts);
    // Subreports are added after the band's own items and can only make the band taller.
    for (const SubreportRef& sub : cb.subreports)
        addSubreport(sub, &out);

    if (cb.outline) {
        out.outline = cb.outline->evaluate(*m_ctx).toString().trimmed();
    } else if (band.type == Band::GroupHeader) {
        // A group header without an outline expression is listed by its first text.
        for (const BandItem& it : out.items)
            if (it.item.kind == PreparedItem::Text && !it.item.text.trimmed().isEmpty()) {
                out.outline = it.item.text.trimmed();
                // outlineY records where the caption's text sits within the band.
                out.outlineY = it.item.rect.top();
                break;
            }
    }
    return out;
}

BandInstance BandRenderer::again(const BandInstance& b)
{
    // A band without a kept print is evaluated afresh.
    if (!b.scripted)
        return evaluate(*b.band, b.width);
    // A copy of the kept print is laid out, so the earlier instance's print stays as it was and
    // the events do not run a second time.
    auto print = std::make_shared<BandPrint>(*b.scripted);
    BandInstance out = layout(*b.band, b.width, print.get());
    out.scripted = std::move(print);
    return out;
}

void BandRenderer::append(BandInstance band, std::vector<BandInstance>* bands)
{
    // The shown bands are moved out first; each may carry shown bands of its own, which the
    // recursion flattens in order. Example: band B with A shown before and C after yields A, B, C,
    // or A, C when the script hid B.
    std::vector<BandInstance> before = std::move(band.shownBefore);
    std::vector<BandInstance> after = std::move(band.shownAfter);
    for (BandInstance& b : before)
        append(std::move(b), bands);
    if (!band.hidden)
        bands->push_back(std::move(band));
    for (BandInstance& b : after)
        append(std::move(b), bands);
}

void BandRenderer::afterData(const CompiledBand& band)
{
    if (m_script)
        m_script->afterData(band);
}

std::vector<BandInstance> BandRenderer::takeShown()
{
    return m_script ? m_script->takeShown() : std::vector<BandInstance>();
}

void BandRenderer::addSubreport(const SubreportRef& sub, BandInstance* out)
{
    // A page printing itself, directly or through others, would never end.
    const BandPlan* plan = m_plans ? m_plans(sub.pageName) : nullptr;
    // Nothing prints without a lookup, for an unknown page, at MaxSubreportDepth, or when the page
    // is already open further out.
    if (!plan || m_open.size() >= MaxSubreportDepth ||
        std::find(m_open.begin(), m_open.end(), sub.pageName) != m_open.end())
        return;
    m_open.push_back(sub.pageName);
    // The nested run counts its own rows; the outer row number is put back afterwards.
    const int line = m_ctx->line;
    BoxSink box;
    {
        // The braces end the DataRun before the line is restored, so its destructor first gives
        // back the outer run's accumulators and row observers.
        DataRun run(*plan, m_ctx, this, &box);
        // A subreport page prints its title, its data runs and its summary, each into the box.
        run.print(plan->find(Band::ReportTitle));
        run.run();
        run.print(plan->find(Band::ReportSummary));
    }
    m_ctx->line = line;
    m_open.pop_back();
    for (BandItem& it : box.items) {
        // Box items sit relative to the box; they are moved to the subreport object's place in the
        // band.
        it.item.rect.translate(sub.left, sub.top);
        out->items.push_back(std::move(it));
    }
    // The band grows to hold the subreport's box, and at least the subreport object's designed
    // height.
    out->height = std::max(out->height, sub.top + std::max(sub.height, box.height));
}

} // namespace orvel::report::prepare
