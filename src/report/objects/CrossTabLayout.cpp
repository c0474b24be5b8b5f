/*
 * Turns cross-tab data into a grid of cells and then sizes that grid. cells builds header rows of
 * column keys and field names, header columns of row keys, the corner, the total captions, and one
 * value cell per row, column and field. Each of these cells gets a grid row, a grid column and
 * spans. place takes those cells with a measuring callback and derives column widths from the
 * single-column cells. It then widens the columns under spanning cells, gives every cell its
 * rectangle with one row height, and returns the table size. cells must run before place, because
 * place reads the rows, columns and spans that cells sets.
 */
#include "report/objects/CrossTabLayout.h"

#include <algorithm>

namespace orvel::report::objects
{

namespace
{

/// Runs of consecutive keys that agree on the levels up to and including level.
template <typename KeyAt> std::vector<std::pair<int, int>> runs(int count, int level, KeyAt keyAt)
{
    // Keys are compared on their first level+1 values, so an inner run never crosses an outer
    // boundary. For keys (A,x), (A,y), (B,x), level 0 gives runs (0,2) and (2,1), and level 1
    // gives three runs of length one.
    std::vector<std::pair<int, int>> out; // first, length
    for (int i = 0; i < count;) {
        int j = i + 1;
        while (j < count && keyAt(j).mid(0, level + 1) == keyAt(i).mid(0, level + 1))
            ++j;
        out.emplace_back(i, j - i);
        i = j;
    }
    return out;
}

} // namespace

std::vector<CrossTabCell> CrossTabLayout::cells(const CrossTabData& data, const CrossTabSettings& s,
                                                const Format& format)
{
    const int rowLevels = int(s.rowFields.size());
    const int columnLevels = int(s.columnFields.size());
    const int fields = std::max(1, int(s.cellFields.size()));
    const int rows = data.rowCount();
    const int columns = data.columnCount();
    // A total row or column appears only when its axis has at least one key level.
    const bool totalColumn = s.showColumnTotal && columnLevels > 0;
    const bool totalRow = s.showRowTotal && rowLevels > 0;
    const int headerColumns = s.showRowHeader ? rowLevels : 0;
    // A row of field names is added under the column keys only when there are several cell fields.
    const int fieldRow = fields > 1 ? 1 : 0;
    // With column headers on there is always at least one header row. With no column levels and
    // one field, that row holds the field name.
    const int headerRows = s.showColumnHeader ? std::max(1, columnLevels + fieldRow) : 0;
    // With 2 row levels shown, 3 columns and 2 fields, the value columns are 2 to 7 and the totals
    // start at column 8.
    const int totalAt = headerColumns + columns * fields; // first column of the totals
    const int totalRowAt = headerRows + rows;

    std::vector<CrossTabCell> out;
    auto add = [&out](CrossTabCell::Role role, int row, int column, int rowSpan, int columnSpan,
                      const QString& text, int field = 0) {
        CrossTabCell c;
        c.role = role;
        c.row = row;
        c.column = column;
        c.rowSpan = rowSpan;
        c.columnSpan = columnSpan;
        c.text = text;
        c.field = field;
        out.push_back(std::move(c));
    };
    // A cell that no data row reached, or whose function has no value, prints empty and is not
    // passed to format.
    auto valueText = [&](const CellSummary* summary, int field) {
        const QVariant v = summary ? summary->value(s.function(field)) : QVariant();
        return v.isValid() ? format(v, field) : QString();
    };

    if (headerRows > 0) {
        // Column keys, level by level; equal outer keys share one cell.
        for (int level = 0; level < columnLevels; ++level)
            for (const auto& [first, length] :
                 runs(columns, level, [&data](int i) { return data.columnKey(i); }))
                add(CrossTabCell::ColumnHeader, level, headerColumns + first * fields, 1,
                    length * fields, data.columnKey(first).value(level));
        // The cell fields' names under each column, when there are several (or no columns).
        if (fieldRow || columnLevels == 0) {
            // The field names go in the last header row, below the column keys. They are repeated
            // under the total column as well.
            const int row = headerRows - 1;
            for (int c = 0; c < columns + (totalColumn ? 1 : 0); ++c)
                for (int f = 0; f < fields; ++f)
                    add(CrossTabCell::ColumnHeader, row, headerColumns + c * fields + f, 1, 1,
                        s.cellFields.value(f));
        }
        // The caption spans the key rows above the field-name row and all the field columns of the
        // total.
        if (totalColumn)
            add(CrossTabCell::ColumnTotalCaption, 0, totalAt, columnLevels, fields,
                s.columnTotalCaption);
        // The corner fills the header rows above the row-key columns: a blank block on top, and
        // the row fields' names in the last header row.
        if (headerColumns > 0 && s.showCorner) {
            if (headerRows > 1)
                add(CrossTabCell::Corner, 0, 0, headerRows - 1, headerColumns, QString());
            for (int level = 0; level < headerColumns; ++level)
                add(CrossTabCell::Corner, headerRows - 1, level, 1, 1, s.rowFields.value(level));
        }
    }
    // Row keys are merged like column keys, but downwards: a run spans length rows in its level's
    // column.
    if (headerColumns > 0) {
        for (int level = 0; level < rowLevels; ++level)
            for (const auto& [first, length] :
                 runs(rows, level, [&data](int i) { return data.rowKey(i); }))
                add(CrossTabCell::RowHeader, headerRows + first, level, length, 1,
                    data.rowKey(first).value(level));
        if (totalRow)
            add(CrossTabCell::RowTotalCaption, totalRowAt, 0, 1, headerColumns, s.rowTotalCaption);
    }
    // The loop walks one extra row and one extra column for the totals. When r equals rows or c
    // equals columns, cell gets -1, which looks up the total summaries.
    for (int r = 0; r < rows + (totalRow ? 1 : 0); ++r) {
        const bool rowIsTotal = r == rows;
        for (int c = 0; c < columns + (totalColumn ? 1 : 0); ++c) {
            const bool columnIsTotal = c == columns;
            const CrossTabCell::Role role = rowIsTotal && columnIsTotal   ? CrossTabCell::GrandTotal
                                            : rowIsTotal || columnIsTotal ? CrossTabCell::Total
                                                                          : CrossTabCell::Value;
            for (int f = 0; f < fields; ++f)
                add(role, headerRows + r, headerColumns + c * fields + f, 1, 1,
                    valueText(data.cell(rowIsTotal ? -1 : r, columnIsTotal ? -1 : c, f), f), f);
        }
    }
    return out;
}

QSizeF CrossTabLayout::place(std::vector<CrossTabCell>* cells, const Measure& measure,
                             double rowHeight, double minColumnWidth)
{
    // The grid size comes from the furthest cell edge, so it covers headers and totals as well as
    // values.
    int columns = 0, rows = 0;
    for (const CrossTabCell& c : *cells) {
        columns = std::max(columns, c.column + c.columnSpan);
        rows = std::max(rows, c.row + c.rowSpan);
    }
    // Every column starts at minColumnWidth and grows to the widest single-column cell measured in
    // it.
    std::vector<double> width(size_t(columns), minColumnWidth);
    std::vector<const CrossTabCell*> spanning;
    std::vector<double> needs(cells->size());
    for (size_t i = 0; i < cells->size(); ++i) {
        const CrossTabCell& c = (*cells)[i];
        needs[i] = measure(c);
        if (c.columnSpan == 1)
            width[c.column] = std::max(width[c.column], needs[i]);
    }
    // Spanning cells, narrowest span first, widen their columns evenly when too narrow.
    std::vector<size_t> bySpan;
    for (size_t i = 0; i < cells->size(); ++i)
        if ((*cells)[i].columnSpan > 1)
            bySpan.push_back(i);
    // Narrower spans are handled first, so a wide span sees columns already widened by the spans
    // inside it. The shortfall is shared evenly: columns of 30 and 40 under a cell that needs 90
    // become 40 and 50.
    std::stable_sort(bySpan.begin(), bySpan.end(), [cells](size_t a, size_t b) {
        return (*cells)[a].columnSpan < (*cells)[b].columnSpan;
    });
    for (size_t i : bySpan) {
        const CrossTabCell& c = (*cells)[i];
        double have = 0;
        for (int k = c.column; k < c.column + c.columnSpan; ++k)
            have += width[k];
        if (needs[i] > have)
            for (int k = c.column; k < c.column + c.columnSpan; ++k)
                width[k] += (needs[i] - have) / c.columnSpan;
    }
    // left holds the running column edges, so a cell's width is the distance from the edge at its
    // first column to the edge just after its span.
    std::vector<double> left(size_t(columns) + 1, 0);
    for (int k = 0; k < columns; ++k)
        left[k + 1] = left[k] + width[k];
    for (CrossTabCell& c : *cells)
        c.rect = QRectF(left[c.column], c.row * rowHeight,
                        left[c.column + c.columnSpan] - left[c.column], c.rowSpan * rowHeight);
    // Every row is rowHeight tall, so the height is the row count times rowHeight and the width is
    // the last column edge.
    return QSizeF(left[columns], rows * rowHeight);
}

} // namespace orvel::report::objects
