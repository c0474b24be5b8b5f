#pragma once

#include "report/export/ReportExport.h"
#include "report/prepared/PreparedReport.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace orvel::report
{

/// What a spreadsheet keeps of an item's look.
struct SheetStyle {
    QString fontName;
    double fontPoints = 10;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    QColor fontColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = false;
    QColor fill;     // invalid = no fill
    int borders = 0; // FrameSpec::Side flags
    QColor borderColor = Qt::black;
    double borderWidth = 1; // pixels at 96 dpi
    int borderStyle = 1;    // Qt::PenStyle
    /// Number format code in the spreadsheet's own notation ("#,##0", "0.00", "0%",
    /// "yyyy-mm-dd"); empty for text and for numbers in the general format.
    QString numberFormat;
    bool operator==(const SheetStyle&) const = default;
};

/// One cell of a sheet: an item's value at its place in the grid, possibly merged over
/// several rows and columns.
struct SheetCell {
    enum Type : quint8 { Text, Number, Date };
    int row = 0, column = 0; // top-left, from 0
    int rowSpan = 1, columnSpan = 1;
    Type type = Text;
    QString text;      // what the item shows (for numbers and dates too)
    double number = 0; // Number: the value; Date: days since 1899-12-30, time as fraction
    int style = 0;     // index into SheetGrid::styles

    /// The date and time of a Date cell.
    QDateTime dateTime() const;
    /// The serial day number (days since 1899-12-30, time as fraction) of a date and time.
    static double serialOf(const QDateTime& dateTime);
};

/// One sheet: column widths and row heights from the pages' geometry, and its cells.
struct Sheet {
    QString name;
    std::vector<double> columnWidths; // pixels at 96 dpi
    std::vector<double> rowHeights;   // pixels at 96 dpi
    std::vector<SheetCell> cells;     // by row, then column; merged areas never overlap
    std::vector<int> pageBreaks;      // rows that start a new printed page
};

/// How pages become sheets.
struct SheetGridOptions {
    /// One sheet per page; otherwise one sheet for the whole report, in which the page
    /// headers and footers appear only once (the first page's header, the last page's
    /// footer).
    bool sheetPerPage = false;
    /// On one sheet, a page break before each page's first row.
    bool pageBreaks = true;
};

/// The spreadsheet formats' shared settings: "sheets" ("one" sheet or one sheet per
/// "page") and "breaks" (page breaks on one sheet, a bool).
QList<ExportOption> sheetOptionList(const SheetGridOptions& options);
/// Sets one of sheetOptionList's settings; false when the key is unknown or the value
/// does not fit.
bool setSheetOption(SheetGridOptions* options, const QString& key, const QVariant& value);

/// The prepared pages laid out as spreadsheet sheets: columns from the text items' left
/// and right edges over all pages, a row per line of items, a cell per item (merged where
/// the item spans several columns or rows), numbers and dates shown through a display
/// format kept as numbers and dates. Shared by the spreadsheet exports.
///
/// Edges closer than 2 px are one edge; an empty gap between items narrower than 8 px
/// joins the column or row before it, a wider one stays an empty column or row. Items that
/// overlap never give overlapping merged areas: a later item's span is cut short, or it
/// moves to the next free cell on its row, or (with none) its text joins the cell it lies
/// under. On one sheet the pages' contents follow one another without the margins between
/// them. Sheets per page are named "1쪽", "2쪽" ...; one sheet takes the report's title.
struct SheetGrid {
    std::vector<Sheet> sheets;
    std::vector<SheetStyle> styles;

    /// Lays out report. pageStarts is told each page before it is read; answering false
    /// stops the work and leaves the grid incomplete (the caller then gives up).
    static SheetGrid build(const PreparedReport& report, const SheetGridOptions& options,
                           const std::function<bool(int page)>& pageStarts = {});
};

} // namespace orvel::report
