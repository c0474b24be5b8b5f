/*
 * Turns a page's text items into rows for table-like text output. Items whose plain text is empty
 * are dropped, the rest are stably sorted by top edge and grouped into rows, and each row is then
 * sorted by left edge. Because both sorts are stable, items with equal edges keep their order on
 * the page.
 */
#include "report/export/ExportRows.h"

#include "report/objects/ItemText.h"

#include <algorithm>

namespace orvel::report
{

std::vector<std::vector<ExportCell>> textRows(const PreparedPage& page)
{
    std::vector<ExportCell> cells;
    for (const PreparedItem& it : page.items) {
        QString text = objects::itemPlainText(it);
        if (!text.isEmpty())
            cells.push_back({it.rect, std::move(text)});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const ExportCell& a, const ExportCell& b) {
        return a.rect.top() < b.rect.top();
    });
    std::vector<std::vector<ExportCell>> rows;
    double rowTop = -1e9;
    for (ExportCell& cell : cells) {
        // Items are compared with the top of the row's first item, not the previous one: tops 10,
        // 11.5 and 13 put 10 and 11.5 in one row and start a new one at 13, since 13 - 10 exceeds
        // 2.
        if (rows.empty() || cell.rect.top() - rowTop > 2.0) {
            rows.emplace_back();
            rowTop = cell.rect.top();
        }
        rows.back().push_back(std::move(cell));
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const ExportCell& a, const ExportCell& b) {
            return a.rect.left() < b.rect.left();
        });
    return rows;
}

} // namespace orvel::report
