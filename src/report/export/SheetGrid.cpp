#include "report/export/SheetGrid.h"

#include "report/export/ExportOptionValue.h"
#include "report/export/SheetValues.h"
#include "report/objects/ItemText.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace orvel::report
{

namespace
{

// Edges closer than this are one edge: one-pixel jitter must not make hair-thin columns.
constexpr double kSnapPx = 2.0;
// Empty gaps between items narrower or lower than this (about 2 mm) are absorbed into the
// neighbouring column or row; wider ones stay as empty columns or rows.
constexpr double kMinGapPx = 8.0;

// One text item placed on a sheet, in the sheet's pixel coordinates.
struct Entry {
    QRectF rect;
    const PreparedItem* item = nullptr;
    int lo[2] = {0, 0}, hi[2] = {0, 0}; // column (0) and row (1) edge indexes
};

// The columns (or rows) of one sheet: the items' edges snapped together, empty slivers
// absorbed. Edges are indexes into positions(); cell k lies between edge k and k + 1.
class Axis
{
public:
    // Finds the edges of the entries along one axis (0 = x, 1 = y) and sets each
    // entry's lo/hi edge index for it.
    void build(std::vector<Entry>& entries, int axis)
    {
        std::vector<double> raw;
        raw.reserve(entries.size() * 2);
        for (const Entry& e : entries) {
            raw.push_back(axis == 0 ? e.rect.left() : e.rect.top());
            raw.push_back(axis == 0 ? e.rect.right() : e.rect.bottom());
        }
        std::sort(raw.begin(), raw.end());
        std::vector<double> starts; // cluster k holds the raw edges in [starts[k], +snap]
        for (double v : raw)
            if (starts.empty() || v - starts.back() > kSnapPx)
                starts.push_back(v);
        if (starts.size() == 1)
            starts.push_back(starts.front() + 1);
        auto cluster = [&](double v) {
            return int(std::upper_bound(starts.begin(), starts.end(), v) - starts.begin()) - 1;
        };
        const int n = int(starts.size());
        std::vector<int> cover(n, 0); // difference array: items over gap k between edges
        for (Entry& e : entries) {
            int lo = cluster(axis == 0 ? e.rect.left() : e.rect.top());
            int hi = cluster(axis == 0 ? e.rect.right() : e.rect.bottom());
            if (hi <= lo) { // thinner than the snap distance: give it one cell
                if (lo + 1 < n)
                    hi = lo + 1;
                else
                    lo = (hi = lo) - 1;
            }
            e.lo[axis] = lo;
            e.hi[axis] = hi;
            ++cover[lo];
            --cover[hi];
        }
        // Each gap between edges is a cell, except an empty narrow one: that joins the cell
        // before it (the edge before the gap is dropped).
        std::vector<int> newIndex(n, 0);
        m_positions.clear();
        m_positions.push_back(starts[0]);
        int covered = 0;
        for (int k = 0; k + 1 < n; ++k) {
            covered += cover[k];
            const bool absorb = k > 0 && covered == 0 && starts[k + 1] - starts[k] < kMinGapPx;
            if (absorb)
                m_positions.back() = starts[k + 1];
            else
                m_positions.push_back(starts[k + 1]);
            newIndex[k + 1] = int(m_positions.size()) - 1;
            if (absorb)
                newIndex[k] = newIndex[k + 1];
        }
        for (Entry& e : entries) {
            e.lo[axis] = newIndex[e.lo[axis]];
            e.hi[axis] = newIndex[e.hi[axis]];
        }
    }

    const std::vector<double>& positions() const { return m_positions; }
    std::vector<double> sizes() const
    {
        std::vector<double> out;
        for (size_t k = 0; k + 1 < m_positions.size(); ++k)
            out.push_back(m_positions[k + 1] - m_positions[k]);
        return out;
    }
    // The cell that starts at or holds position v.
    int cellAt(double v) const
    {
        const auto it = std::upper_bound(m_positions.begin(), m_positions.end(), v + kSnapPx);
        return std::max(0, int(it - m_positions.begin()) - 1);
    }

private:
    std::vector<double> m_positions;
};

struct StyleHash {
    size_t operator()(const SheetStyle& s) const
    {
        return qHashMulti(0, s.fontName, s.fontPoints, s.bold, s.italic, s.underline, s.strikeOut,
                          s.fontColor.rgba(), int(s.hAlign), int(s.vAlign), s.wrap,
                          s.fill.isValid() ? s.fill.rgba() : 0u, s.borders, s.borderColor.rgba(),
                          s.borderWidth, s.borderStyle, s.numberFormat);
    }
};

// Collects the distinct spreadsheet styles of the report's items.
class StyleTable
{
public:
    explicit StyleTable(const PreparedReport& report, std::vector<SheetStyle>* styles)
        : m_report(report), m_styles(styles)
    {
        m_known.assign(report.styles.size() * 2, -1);
    }

    // The sheet style of an item style, with or without its number format.
    int index(int itemStyle, const QString& numberFormat)
    {
        if (itemStyle < 0 || size_t(itemStyle) >= m_report.styles.size())
            itemStyle = -1;
        // Texts never carry a number format; a style's numbers always carry the same one
        // unless the format depends on the shown digits (percentages in the general form).
        const size_t slot =
            itemStyle >= 0 ? size_t(itemStyle) * 2 + (numberFormat.isEmpty() ? 0 : 1) : 0;
        if (itemStyle >= 0 && m_known[slot] >= 0 &&
            (*m_styles)[m_known[slot]].numberFormat == numberFormat)
            return m_known[slot];
        SheetStyle s = itemStyle >= 0 ? fromItem(m_report.styles[itemStyle]) : SheetStyle();
        s.numberFormat = numberFormat;
        auto [it, added] = m_lookup.emplace(s, int(m_styles->size()));
        if (added)
            m_styles->push_back(s);
        if (itemStyle >= 0)
            m_known[slot] = it->second;
        return it->second;
    }

private:
    static SheetStyle fromItem(const ItemStyle& is)
    {
        SheetStyle s;
        s.fontName = is.font.name;
        s.fontPoints = is.font.pixelHeight * 72.0 / 96.0;
        s.bold = is.font.style & FontSpec::Bold;
        s.italic = is.font.style & FontSpec::Italic;
        s.underline = is.font.style & FontSpec::Underline;
        s.strikeOut = is.font.style & FontSpec::StrikeOut;
        s.fontColor = is.font.color;
        s.hAlign = is.hAlign;
        s.vAlign = is.vAlign;
        s.wrap = is.wordWrap;
        s.fill = is.fill;
        s.borders = is.frame.sides;
        s.borderColor = is.frame.color;
        s.borderWidth = is.frame.width;
        s.borderStyle = is.frame.style;
        return s;
    }

    const PreparedReport& m_report;
    std::vector<SheetStyle>* m_styles;
    std::vector<int> m_known; // item style * 2 (+1 with a number format) -> sheet style
    std::unordered_map<SheetStyle, int, StyleHash> m_lookup;
};

bool isCellItem(const PreparedItem& it, const PreparedReport& report)
{
    if (it.kind != PreparedItem::Text && it.kind != PreparedItem::RichText)
        return false;
    if (!it.text.isEmpty())
        return true;
    // An empty box still shows when it has a frame or a fill.
    if (it.style < 0 || size_t(it.style) >= report.styles.size())
        return false;
    const ItemStyle& s = report.styles[it.style];
    return s.frame.sides != 0 || s.fill.isValid();
}

// A name the spreadsheet accepts: at most 31 characters, none of []:*?/\, not starting or
// ending with an apostrophe, not empty, and unlike the names given before.
QString legalSheetName(QString name, QSet<QString>* used)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty() || name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("보고서");
    name = name.left(31);
    QString candidate = name;
    for (int n = 2; used->contains(candidate.toLower()); ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n);
        candidate = name.left(31 - tail.size()) + tail;
    }
    used->insert(candidate.toLower());
    return candidate;
}

// Lays the entries of one sheet out as cells, in the columns found already.
void layOut(Sheet* sheet, std::vector<Entry>& entries, const Axis& columns, StyleTable* styles,
            const PreparedReport& report, const std::vector<double>& pageTops)
{
    Axis rows;
    rows.build(entries, 1);
    sheet->columnWidths = columns.sizes();
    sheet->rowHeights = rows.sizes();
    for (double top : pageTops) {
        const int row = rows.cellAt(top);
        if (row > 0 && (sheet->pageBreaks.empty() || sheet->pageBreaks.back() < row))
            sheet->pageBreaks.push_back(row);
    }

    // Top to bottom, left to right; of items starting in the same cell the larger first.
    std::vector<int> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Entry& x = entries[a];
        const Entry& y = entries[b];
        if (x.lo[1] != y.lo[1])
            return x.lo[1] < y.lo[1];
        if (x.lo[0] != y.lo[0])
            return x.lo[0] < y.lo[0];
        return (x.hi[0] - x.lo[0]) * (x.hi[1] - x.lo[1]) >
               (y.hi[0] - y.lo[0]) * (y.hi[1] - y.lo[1]);
    });

    // Items are placed in row order, so a cell (row, c) is taken exactly when an earlier
    // cell over column c reaches below row: busyUntil[c] > row, by the cell owner[c].
    const int columnCount = int(sheet->columnWidths.size());
    std::vector<int> busyUntil(columnCount, 0), owner(columnCount, -1);
    sheet->cells.reserve(entries.size());
    bool moved = false;
    for (int index : order) {
        const Entry& e = entries[index];
        const PreparedItem& it = *e.item;
        const int row = e.lo[1];
        int col = e.lo[0];
        QString text = objects::itemPlainText(it);
        SheetValue value;
        if (it.kind == PreparedItem::Text && it.style >= 0 &&
            size_t(it.style) < report.styles.size())
            value = SheetValues::read(text, report.styles[it.style].format);

        if (busyUntil[col] > row) {
            // Overlapped by an earlier item: the next free cell to the right on this row,
            // or, with none, the value joins the text of the cell it lies under.
            int free = col + 1;
            while (free < columnCount && busyUntil[free] > row)
                ++free;
            if (free == columnCount) {
                SheetCell& host = sheet->cells[owner[col]];
                if (!text.isEmpty()) {
                    host.text += (host.text.isEmpty() ? QString() : QStringLiteral("\n")) + text;
                    host.type = SheetCell::Text;
                }
                continue;
            }
            col = free;
            moved = true;
        }
        int end = col + 1;
        const int wanted = std::max(e.hi[0], end);
        while (end < wanted && busyUntil[end] <= row)
            ++end;
        SheetCell cell;
        cell.row = row;
        cell.column = col;
        cell.rowSpan = std::max(1, e.hi[1] - row);
        cell.columnSpan = end - col;
        cell.type = value.type;
        cell.number = value.number;
        cell.text = std::move(text);
        cell.style = styles->index(it.style, value.numberFormat);
        for (int c = col; c < end; ++c) {
            busyUntil[c] = row + cell.rowSpan;
            owner[c] = int(sheet->cells.size());
        }
        sheet->cells.push_back(std::move(cell));
    }
    if (moved)
        std::stable_sort(sheet->cells.begin(), sheet->cells.end(),
                         [](const SheetCell& a, const SheetCell& b) {
                             return a.row != b.row ? a.row < b.row : a.column < b.column;
                         });
}

} // namespace

QDateTime SheetCell::dateTime() const
{
    const double day = std::floor(number);
    const qint64 ms = qint64(std::llround((number - day) * 86400000.0));
    // A wall-clock time without a zone: UTC never skips or repeats an hour.
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

double SheetCell::serialOf(const QDateTime& dateTime)
{
    const double days = double(QDate(1899, 12, 30).daysTo(dateTime.date()));
    return days + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

SheetGrid SheetGrid::build(const PreparedReport& report, const SheetGridOptions& options,
                           const std::function<bool(int page)>& pageStarts)
{
    SheetGrid grid;
    StyleTable styles(report, &grid.styles);
    QSet<QString> names;
    const int pageCount = int(report.pages.size());

    // One sheet: pages follow one another without the space between their contents;
    // the page header shows only on the first page and the page footer on the last.
    // Sheets per page: each page from its first item down.
    std::vector<Entry> entries;
    std::vector<size_t> pageFirst(pageCount + 1, 0); // the entries of page p start here
    std::vector<double> pageTops;
    double sheetBottom = 0;
    for (int p = 0; p < pageCount; ++p) {
        if (pageStarts && !pageStarts(p))
            return grid;
        const PreparedPage& page = report.pages[p];
        const size_t first = pageFirst[p] = entries.size();
        double top = 1e300, bottom = -1e300;
        for (const PreparedItem& it : page.items) {
            if (!isCellItem(it, report))
                continue;
            if (!options.sheetPerPage &&
                ((it.origin == PreparedItem::PageHeader && p > 0) ||
                 (it.origin == PreparedItem::PageFooter && p + 1 < pageCount)))
                continue;
            const QRectF r = it.rect.normalized();
            entries.push_back({r, &it, {0, 0}, {0, 0}});
            top = std::min(top, r.top());
            bottom = std::max(bottom, r.bottom());
        }
        if (entries.size() == first)
            continue;
        const double shift = (options.sheetPerPage ? 0 : sheetBottom) - top;
        for (size_t k = first; k < entries.size(); ++k)
            entries[k].rect.translate(0, shift);
        if (!options.sheetPerPage) {
            if (options.pageBreaks && p > 0)
                pageTops.push_back(sheetBottom);
            sheetBottom += bottom - top;
        }
    }
    pageFirst[pageCount] = entries.size();

    // The same columns on every sheet, from the items of all pages.
    Axis columns;
    if (!entries.empty())
        columns.build(entries, 0);
    if (options.sheetPerPage) {
        for (int p = 0; p < pageCount; ++p) {
            Sheet sheet;
            sheet.name = legalSheetName(QStringLiteral("%1쪽").arg(p + 1), &names);
            std::vector<Entry> own(entries.begin() + pageFirst[p],
                                   entries.begin() + pageFirst[p + 1]);
            if (!own.empty())
                layOut(&sheet, own, columns, &styles, report, {});
            grid.sheets.push_back(std::move(sheet));
        }
    } else {
        Sheet sheet;
        sheet.name = legalSheetName(report.title, &names);
        if (!entries.empty())
            layOut(&sheet, entries, columns, &styles, report, pageTops);
        grid.sheets.push_back(std::move(sheet));
    }
    return grid;
}

QList<ExportOption> sheetOptionList(const SheetGridOptions& options)
{
    ExportOption sheets{QStringLiteral("sheets"),
                        QStringLiteral("시트"),
                        options.sheetPerPage ? QStringLiteral("page") : QStringLiteral("one"),
                        {QStringLiteral("one"), QStringLiteral("page")},
                        {QStringLiteral("전체를 한 시트에"), QStringLiteral("쪽마다 한 시트")}};
    ExportOption breaks{
        QStringLiteral("breaks"), QStringLiteral("쪽 나누기 유지"), options.pageBreaks, {}, {}};
    return {sheets, breaks};
}

bool setSheetOption(SheetGridOptions* options, const QString& key, const QVariant& value)
{
    if (key == QLatin1String("sheets")) {
        const QString v = value.toString();
        if (v != QLatin1String("one") && v != QLatin1String("page"))
            return false;
        options->sheetPerPage = v == QLatin1String("page");
        return true;
    }
    if (key == QLatin1String("breaks")) {
        bool on = false;
        if (!optionBool(value, &on))
            return false;
        options->pageBreaks = on;
        return true;
    }
    return false;
}

} // namespace orvel::report
