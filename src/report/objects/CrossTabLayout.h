#pragma once

// Where the cells of a cross-tab go: a header row per column field level (and one naming
// the cell fields when there are several), a header column per row field level, the value
// cells, a total column on the right and a total row at the bottom; then the widths of the
// grid's columns from their texts.

#include "report/objects/CrossTabData.h"

#include <QRectF>
#include <functional>

namespace orvel::report::objects
{

/// What a cross-tab shows, as its template says.
struct CrossTabSettings {
    QStringList rowFields, columnFields, cellFields;
    std::vector<CellFunction> functions; // one per cell field; missing ones sum
    bool showRowHeader = true;
    bool showColumnHeader = true;
    bool showCorner = true;
    bool showRowTotal = true;    // the total row at the bottom
    bool showColumnTotal = true; // the total column on the right
    QString rowTotalCaption = QStringLiteral("Total");
    QString columnTotalCaption = QStringLiteral("Total");

    CellFunction function(int field) const
    {
        return field < int(functions.size()) ? functions[field] : CellFunction::Sum;
    }
};

/// One cell of the laid-out grid.
struct CrossTabCell {
    enum Role {
        Corner,
        ColumnHeader, // a column key, or a cell field's name
        RowHeader,
        Value,
        ColumnTotalCaption, // heads the total column
        RowTotalCaption,    // heads the total row
        Total,              // a row's or a column's total
        GrandTotal
    };
    Role role = Value;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    int field = 0; // value and total cells: the cell field
    QString text;
    QRectF rect; // from the cross-tab's top-left corner, once placed
};

/// Lays a cross-tab out as a grid of cells.
class CrossTabLayout
{
public:
    /// Turns a cell value into its text (a display format per cell field).
    using Format = std::function<QString(const QVariant& value, int field)>;
    /// The width a cell's text needs, gaps included.
    using Measure = std::function<double(const CrossTabCell& cell)>;

    /// The cells of the grid with their texts, rows and columns.
    static std::vector<CrossTabCell> cells(const CrossTabData& data, const CrossTabSettings& s,
                                           const Format& format);
    /// Gives each cell its rectangle: each grid column as wide as its widest cell (a cell
    /// spanning several widens them evenly when they are too narrow), every row rowHeight
    /// high. Answers the size of the whole grid.
    static QSizeF place(std::vector<CrossTabCell>* cells, const Measure& measure, double rowHeight,
                        double minColumnWidth);
};

} // namespace orvel::report::objects
