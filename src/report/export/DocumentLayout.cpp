/*
 * Turns one page of a prepared report into rows (strips) of side-by-side cells for word-processor
 * exports. layPage moves the visible items into margin coordinates and groups items whose vertical
 * extents overlap into strips. Horizontal lines get thin strips of their own, and the strips are
 * then stacked, joined and, if needed, squeezed to fit above the bottom margin. Each strip is cut
 * into cells by horizontal overlap, with empty cells filling the gaps, and each item becomes a
 * text or picture piece. Report images are PNG-encoded once per image index across all pages this
 * object lays out, while other pictured items are encoded on each call.
 */
#include "report/export/DocumentLayout.h"

#include "report/objects/ItemText.h"
#include "report/objects/SpecialObject.h"
#include "report/render/ReportFonts.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvel::report
{

namespace
{

// Strips closer than this are joined: a paragraph cannot be thinner.
constexpr double MinGap = 1;
// Kept free above the page's bottom margin so rounding never pushes a row over.
constexpr double Safety = 1;
// Readers' fonts run a little taller than ours: room kept for stacked paragraphs.
constexpr double StackSlack = 1.15;

// A null text makes the stacked-height estimate use the item's own height instead of measuring
// text.
struct Placed {
    const PreparedItem* item;
    QRectF rect; // from the margins' top-left corner
    QString text;
};

// Strips with rule set come from horizontal lines and become cells that show only a top border.
struct RawStrip {
    double top, bottom;
    std::vector<Placed> items;
    bool rule = false;
};

// After normalizing, a line counts as a horizontal rule if it is under half a pixel high and at
// least one pixel wide.
bool isRule(const PreparedItem& it)
{
    const QRectF r = it.rect.normalized();
    return it.kind == PreparedItem::Line && r.height() < 0.5 && r.width() >= 1;
}

bool showsFrame(const FrameSpec& f)
{
    return f.sides != 0 && f.style != 0;
}

// The horizontal cells of a strip: every run of horizontally overlapping items is one cell,
// and the space between runs an empty cell. Left to right from the margin.
std::vector<std::vector<const Placed*>> clusters(const std::vector<Placed>& items)
{
    std::vector<const Placed*> sorted;
    for (const Placed& p : items)
        sorted.push_back(&p);
    // Items are grouped by their left edges. An item starts a new cell unless it overlaps the
    // running right edge by more than half a pixel. For example, items at 0–50, 40–90 and 100–120
    // give two cells: the first two items, then the third.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Placed* a, const Placed* b) {
        return a->rect.left() < b->rect.left();
    });
    std::vector<std::vector<const Placed*>> out;
    double right = -1e9;
    for (const Placed* p : sorted) {
        if (out.empty() || p->rect.left() >= right - 0.5) {
            out.emplace_back();
            right = p->rect.right();
        } else {
            right = std::max(right, p->rect.right());
        }
        out.back().push_back(p);
    }
    return out;
}

} // namespace

DocumentLayout::DocumentLayout(const PreparedReport& report, bool pictures)
    : m_report(report), m_withPictures(pictures)
{
}

const ItemStyle& DocumentLayout::styleOf(const PreparedItem& item) const
{
    // A missing or out-of-range style index falls back to m_fallback, so every item has a style.
    return item.style >= 0 && item.style < int(m_report.styles.size())
               ? m_report.styles[size_t(item.style)]
               : m_fallback;
}

// The picture's index is its position in m_pictures. The pixel size is stored for sizing
// unstretched images.
int DocumentLayout::addPicture(const QImage& image)
{
    DocPicture pic;
    QBuffer buf(&pic.png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    pic.pixels = image.size();
    m_pictures.push_back(std::move(pic));
    return int(m_pictures.size()) - 1;
}

int DocumentLayout::pictureFor(const PreparedItem& item)
{
    if (item.kind == PreparedItem::Image) {
        if (item.image < 0 || item.image >= int(m_report.images.size()) ||
            m_report.images[size_t(item.image)].isNull())
            return -1;
        // The same report image used again reuses its first picture instead of being encoded
        // again.
        auto found = m_imagePictures.constFind(item.image);
        if (found != m_imagePictures.constEnd())
            return *found;
        const int index = addPicture(m_report.images[size_t(item.image)]);
        m_imagePictures.insert(item.image, index);
        return index;
    }
    // Bar codes, charts, check boxes ...: drawn at twice the page's resolution.
    return addPicture(specialItemImage(item, styleOf(item), m_report));
}

DocPage DocumentLayout::layPage(int index)
{
    const PreparedPage& page = m_report.pages[size_t(index)];
    DocPage out;
    out.page = &page;
    const double left = mmToPx(page.leftMargin), top = mmToPx(page.topMargin);
    // The printable area is never narrower or lower than 8 px, even if the margins overlap.
    const double width = std::max(8.0, page.widthPx() - left - mmToPx(page.rightMargin));
    const double height = std::max(8.0, page.heightPx() - top - mmToPx(page.bottomMargin));

    // What shows, in margin coordinates, kept inside the printable width.
    std::vector<Placed> content, rules;
    for (const PreparedItem& it : page.items) {
        const ItemStyle& s = styleOf(it);
        Placed p{&it, it.rect.normalized().translated(-left, -top), QString()};
        if (it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) {
            p.text = it.kind == PreparedItem::Text ? it.text : objects::itemPlainText(it);
            p.text.remove(QLatin1Char('\r'));
            // An empty text with no fill and no visible frame shows nothing and is dropped.
            if (p.text.isEmpty() && !s.fill.isValid() && !showsFrame(s.frame))
                continue;
        } else if (isRule(it)) {
            if (s.frame.style == 0)
                continue; // drawn with no pen
        } else if (it.kind <= PreparedItem::Diamond && it.kind != PreparedItem::Image) {
            continue; // shapes and slanted or vertical lines
        } else if (!m_withPictures) {
            continue;
        }
        // The item is kept inside the printable width. Its left edge stays within 0 to width − 2,
        // its right edge is at least 2 px past the left, its top is never above 0, and it is at
        // least 1 px high. For example, an item from −10 to 30 becomes 0 to 30.
        const double l = std::clamp(p.rect.left(), 0.0, width - 2);
        const double r = std::clamp(p.rect.right(), l + 2, width);
        const double t = std::max(0.0, p.rect.top());
        const double b = std::max(t + 1, p.rect.bottom());
        p.rect = QRectF(QPointF(l, t), QPointF(r, b));
        (isRule(it) ? rules : content).push_back(std::move(p));
    }

    // Items whose vertical extents overlap share a strip.
    std::stable_sort(content.begin(), content.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
    std::vector<RawStrip> strips;
    for (Placed& p : content) {
        // A new strip starts when an item's top is at or below the current strip's bottom. For
        // example, items at 10–20, 15–30 and 30–40 give one strip from 10 to 30 and a second from
        // 30 to 40.
        if (strips.empty() || p.rect.top() >= strips.back().bottom - 0.01)
            strips.push_back({p.rect.top(), p.rect.bottom(), {}});
        strips.back().bottom = std::max(strips.back().bottom, p.rect.bottom());
        strips.back().items.push_back(std::move(p));
    }
    // Items stacked in one cell (a date under a heading it overlaps) may need more room
    // than the strip has: the strip then grows into the empty space below it.
    for (size_t i = 0; i < strips.size(); ++i) {
        RawStrip& s = strips[i];
        // A strip may grow down to the next strip's top, or, for the last strip, to the page
        // limit.
        const double room = i + 1 < strips.size() ? strips[i + 1].top : height - TailPx - Safety;
        for (const auto& cluster : clusters(s.items)) {
            if (cluster.size() < 2)
                continue;
            // The cluster needs the first item's offset below the strip top plus the heights of
            // all its items, with text measured and scaled by StackSlack. For example, at offset 0
            // with measured heights 10 and 12, the need is 25.3. The bottom only grows, and never
            // past room.
            double needed = cluster.front()->rect.top() - s.top;
            for (const Placed* p : cluster) {
                const ItemStyle& st = styleOf(*p->item);
                needed +=
                    p->text.isNull()
                        ? p->rect.height()
                        : StackSlack * ReportFonts::textHeight(st.font, p->text, p->rect.width(),
                                                               st.gapX, st.gapY, st.wordWrap);
            }
            s.bottom = std::max(s.bottom, std::min(room, s.top + needed));
        }
    }
    // Lines at one height make a thin strip of their own; those crossing a strip of
    // items are left out.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
    std::vector<RawStrip> ruleStrips;
    for (Placed& p : rules) {
        const double y = p.rect.top();
        // Lines within half a pixel of a strip's top or bottom edge do not count as crossing it.
        const bool crosses = std::any_of(strips.begin(), strips.end(), [y](const RawStrip& s) {
            return y > s.top + 0.5 && y < s.bottom - 0.5;
        });
        if (crosses)
            continue;
        // Lines within half a pixel of the previous rule strip's top join it, and each rule strip
        // is 1 px high.
        if (ruleStrips.empty() || y - ruleStrips.back().top >= 0.5)
            ruleStrips.push_back({y, y + 1, {}, true});
        ruleStrips.back().items.push_back(std::move(p));
    }
    for (RawStrip& r : ruleStrips)
        strips.push_back(std::move(r));
    std::stable_sort(strips.begin(), strips.end(),
                     [](const RawStrip& a, const RawStrip& b) { return a.top < b.top; });

    // Rows follow each other; gaps too thin for a paragraph join the row above.
    for (size_t i = 0; i < strips.size(); ++i) {
        RawStrip& s = strips[i];
        // The first strip cannot start above LeadPx, and each later one cannot start above the
        // previous strip's bottom. A strip pushed down keeps its bottom if possible, which shrinks
        // it, but it stays at least 1 px high.
        const double floor = i == 0 ? LeadPx : strips[i - 1].bottom;
        if (s.top < floor) {
            s.bottom = std::max(s.bottom, floor + 1);
            s.top = floor;
        }
        // A gap thinner than MinGap is closed by stretching the previous strip down to this one,
        // or, for the first strip, by moving it up to LeadPx.
        if (s.top - floor < MinGap) {
            if (i == 0)
                s.top = floor;
            else
                strips[i - 1].bottom = s.top;
        }
    }
    // Everything must fit above the bottom margin, or the reader starts another page:
    // strips move up into the gaps above them, and only if that is not enough shrink.
    const double limit = height - TailPx - Safety;
    if (!strips.empty() && strips.back().bottom > limit) {
        double total = 0;
        for (const RawStrip& s : strips)
            total += s.bottom - s.top;
        // Only if the strips together exceed the room between LeadPx and the limit are they scaled
        // and laid end to end from LeadPx. For example, 1200 px of strips in 900 px gives a factor
        // of 0.75. Each strip keeps at least 0.5 px.
        if (total > limit - LeadPx) {
            const double factor = (limit - LeadPx) / total;
            double y = LeadPx;
            for (RawStrip& s : strips) {
                const double h = std::max(0.5, (s.bottom - s.top) * factor);
                s.top = y;
                s.bottom = y + h;
                y += h;
            }
        }
        // Working upward from the last strip, any strip whose bottom is past the cap moves up just
        // enough to fit, and its top becomes the cap for the strip above.
        double cap = limit;
        for (auto s = strips.rbegin(); s != strips.rend(); ++s) {
            if (s->bottom > cap) {
                const double shift = s->bottom - cap;
                s->top -= shift;
                s->bottom -= shift;
            }
            cap = s->top;
        }
    }

    for (const RawStrip& raw : strips) {
        DocStrip strip{raw.top, raw.bottom, {}};
        const double rowHeight = raw.bottom - raw.top;
        for (const auto& cluster : clusters(raw.items)) {
            const double cellLeft = cluster.front()->rect.left();
            double cellRight = cellLeft;
            for (const Placed* p : cluster)
                cellRight = std::max(cellRight, p->rect.right());
            // A gap of more than half a pixel before this cluster becomes an empty cell, so the
            // cells cover the row from the margin.
            const double lastRight = strip.cells.empty() ? 0.0 : strip.cells.back().right;
            if (cellLeft - lastRight > 0.5)
                strip.cells.push_back({lastRight, cellLeft, {}, {}, {}, VAlign::Top});
            // Each cell starts where the previous one ended, so cells always abut and smaller gaps
            // are absorbed.
            DocCell cell{strip.cells.empty() ? 0.0 : strip.cells.back().right,
                         cellRight,
                         {},
                         {},
                         {},
                         VAlign::Top};
            if (cell.right - cell.left < 1)
                cell.right = cell.left + 1;
            // A rule cell gets only a top border, in the color, width and style of its first line.
            if (raw.rule) {
                const ItemStyle& s = styleOf(*cluster.front()->item);
                cell.frame = FrameSpec{FrameSpec::Top, s.frame.color, s.frame.width, s.frame.style};
                strip.cells.push_back(std::move(cell));
                continue;
            }
            // Items by their top edge, one paragraph each; the first decides the cell's look.
            std::vector<const Placed*> order(cluster.begin(), cluster.end());
            std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
                return a->rect.top() < b->rect.top();
            });
            // The topmost item sets the cell's frame and vertical alignment. The fill is the first
            // valid fill among the items, taken in top order.
            const ItemStyle& first = styleOf(*order.front()->item);
            cell.frame = first.frame;
            cell.vAlign = first.vAlign;
            for (const Placed* p : order)
                if (!cell.fill.isValid())
                    cell.fill = styleOf(*p->item).fill;
            double above = raw.top;
            for (const Placed* p : order) {
                const ItemStyle& s = styleOf(*p->item);
                DocPiece piece;
                piece.style = &s;
                const bool text =
                    p->item->kind == PreparedItem::Text || p->item->kind == PreparedItem::RichText;
                const double gapY = text ? s.gapY : 0;
                // The space before a piece is the distance from the lowest bottom so far, starting
                // at the strip's top, down to the item's top, plus the text's gapY. Overlapping
                // items get only the gapY.
                piece.spaceBefore = std::max(0.0, p->rect.top() - above) + gapY;
                above = std::max(above, p->rect.bottom());
                if (text) {
                    piece.text = p->text;
                    piece.align = s.hAlign;
                } else {
                    piece.align = s.center ? HAlign::Center : HAlign::Left;
                    piece.picture = pictureFor(*p->item);
                    // An item with no picture is skipped, but its bottom already counts for the
                    // spacing of the next piece.
                    if (piece.picture < 0)
                        continue;
                    QSizeF size = p->rect.size();
                    // An unstretched image keeps its natural size if it fits, otherwise it is
                    // scaled down keeping its aspect. A stretched image keeps its aspect only if
                    // keepAspect is set. For example, 400×200 into a 100×100 rect gives 100×50.
                    if (p->item->kind == PreparedItem::Image) {
                        const QSizeF natural = m_pictures[size_t(piece.picture)].pixels;
                        if (!s.stretched)
                            size =
                                natural.width() <= size.width() && natural.height() <= size.height()
                                    ? natural
                                    : natural.scaled(size, Qt::KeepAspectRatio);
                        else if (s.keepAspect)
                            size = natural.scaled(size, Qt::KeepAspectRatio);
                    }
                    // The picture never exceeds the cell's width or the row's height.
                    piece.size = size.boundedTo(QSizeF(cell.right - cell.left, rowHeight));
                }
                cell.pieces.push_back(std::move(piece));
            }
            // Only bottom- or centre-aligned cells get space after their last piece: the room left
            // below the last item, plus gapY for text.
            if (!cell.pieces.empty() && cell.vAlign != VAlign::Top) {
                const Placed* last = order.back();
                cell.pieces.back().spaceAfter =
                    std::max(0.0, raw.bottom - last->rect.bottom()) +
                    (cell.pieces.back().picture < 0 ? cell.pieces.back().style->gapY : 0.0);
            }
            // Spacing never takes more than the row has.
            double spaces = 0;
            for (const DocPiece& piece : cell.pieces)
                spaces += piece.spaceBefore + piece.spaceAfter;
            // If spacing exceeds the row height minus 1, every space is scaled down by the same
            // factor. For example, a 20 px row with 38 px of spacing uses a factor of 19/38 = 0.5.
            if (spaces > rowHeight - 1 && spaces > 0) {
                const double factor = std::max(0.0, rowHeight - 1) / spaces;
                for (DocPiece& piece : cell.pieces) {
                    piece.spaceBefore *= factor;
                    piece.spaceAfter *= factor;
                }
            }
            strip.cells.push_back(std::move(cell));
        }
        out.strips.push_back(std::move(strip));
    }
    return out;
}

} // namespace orvel::report
