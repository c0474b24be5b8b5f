/*
 * Writes a SheetGrid as an XML Spreadsheet 2003 workbook. writeGrid adds an optional title and
 * then declares every grid style once as "s<index>", taking each style's number format from
 * DateStyleUse. It then writes one Worksheet per sheet, made of writeTable's rows and cells
 * followed by the shared paper setup and that sheet's row breaks; cells point to styles through
 * those ids. writeTable expects each sheet's cells sorted by row and then column, and it skips any
 * that break that order. Writing stops at the first stream error, and the message is kept in
 * m_error.
 */
#include "report/export/Excel2003Export.h"

#include "report/export/SheetXml.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace orvel::report
{

namespace
{

// The spreadsheet namespace is both the default namespace and the "ss" prefix, so elements and ss:
// attributes resolve to it.
const QString Ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString X = QStringLiteral("urn:schemas-microsoft-com:office:excel");

QString num(double v)
{
    // Gives the shortest text that reads back as the same double, e.g. 0.1 gives "0.1", not
    // "0.10000000000000001".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Pixels at 96 dpi as points.
QString points(double px)
{
    // Example: 100 px becomes "75.00" points.
    return QString::number(px * 0.75, 'f', 2);
}

QString hex(const QColor& c)
{
    // HexRgb drops any alpha, giving for example "#FF0000".
    return c.name(QColor::HexRgb).toUpper();
}

QString horizontal(HAlign a)
{
    switch (a) {
    case HAlign::Right:
        return QStringLiteral("Right");
    case HAlign::Center:
        return QStringLiteral("Center");
    case HAlign::Justify:
        return QStringLiteral("Justify");
    case HAlign::Left:
        break;
    }
    // HAlign::Left and any unlisted value come out as Left.
    return QStringLiteral("Left");
}

QString vertical(VAlign a)
{
    // Anything other than Center or Bottom is written as Top.
    return a == VAlign::Center   ? QStringLiteral("Center")
           : a == VAlign::Bottom ? QStringLiteral("Bottom")
                                 : QStringLiteral("Top");
}

QString lineStyle(int penStyle)
{
    switch (penStyle) {
    case Qt::DashLine:
        return QStringLiteral("Dash");
    case Qt::DotLine:
        return QStringLiteral("Dot");
    case Qt::DashDotLine:
        return QStringLiteral("DashDot");
    case Qt::DashDotDotLine:
        return QStringLiteral("DashDotDot");
    default:
        // Solid pens and any other pen style become Continuous.
        return QStringLiteral("Continuous");
    }
}

// Writes one Style element with the given id. A style with no border sides, a fill that is invalid
// or fully transparent, or an empty number format writes no Borders, Interior or NumberFormat
// element for that part.
void writeStyle(QXmlStreamWriter& w, const SheetStyle& s, const QString& id,
                const QString& numberFormat)
{
    w.writeStartElement(QStringLiteral("Style"));
    w.writeAttribute(QStringLiteral("ss:ID"), id);
    w.writeEmptyElement(QStringLiteral("Alignment"));
    w.writeAttribute(QStringLiteral("ss:Horizontal"), horizontal(s.hAlign));
    w.writeAttribute(QStringLiteral("ss:Vertical"), vertical(s.vAlign));
    if (s.wrap)
        w.writeAttribute(QStringLiteral("ss:WrapText"), QStringLiteral("1"));
    if (s.borders) {
        w.writeStartElement(QStringLiteral("Borders"));
        static const std::pair<int, const char*> sides[] = {{FrameSpec::Left, "Left"},
                                                            {FrameSpec::Top, "Top"},
                                                            {FrameSpec::Right, "Right"},
                                                            {FrameSpec::Bottom, "Bottom"}};
        // Maps pixel widths onto the format's three weights: up to 1.5 gives 1, up to 2.5 gives 2,
        // and thicker gives 3.
        const int weight = s.borderWidth <= 1.5 ? 1 : s.borderWidth <= 2.5 ? 2 : 3;
        for (const auto& [side, name] : sides) {
            if (!(s.borders & side))
                continue;
            w.writeEmptyElement(QStringLiteral("Border"));
            w.writeAttribute(QStringLiteral("ss:Position"), QLatin1String(name));
            w.writeAttribute(QStringLiteral("ss:LineStyle"), lineStyle(s.borderStyle));
            w.writeAttribute(QStringLiteral("ss:Weight"), QString::number(weight));
            w.writeAttribute(QStringLiteral("ss:Color"), hex(s.borderColor));
        }
        w.writeEndElement();
    }
    w.writeEmptyElement(QStringLiteral("Font"));
    // Without a name the reader's default font is used. The size and colour below are always
    // written.
    if (!s.fontName.isEmpty())
        w.writeAttribute(QStringLiteral("ss:FontName"), xmlSafe(s.fontName));
    w.writeAttribute(QStringLiteral("ss:Size"), num(s.fontPoints));
    if (s.bold)
        w.writeAttribute(QStringLiteral("ss:Bold"), QStringLiteral("1"));
    if (s.italic)
        w.writeAttribute(QStringLiteral("ss:Italic"), QStringLiteral("1"));
    if (s.underline)
        w.writeAttribute(QStringLiteral("ss:Underline"), QStringLiteral("Single"));
    if (s.strikeOut)
        w.writeAttribute(QStringLiteral("ss:StrikeThrough"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("ss:Color"), hex(s.fontColor));
    if (s.fill.isValid() && s.fill.alpha() > 0) {
        w.writeEmptyElement(QStringLiteral("Interior"));
        w.writeAttribute(QStringLiteral("ss:Color"), hex(s.fill));
        w.writeAttribute(QStringLiteral("ss:Pattern"), QStringLiteral("Solid"));
    }
    if (!numberFormat.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("NumberFormat"));
        w.writeAttribute(QStringLiteral("ss:Format"), xmlSafe(numberFormat));
    }
    w.writeEndElement();
}

// A Number becomes numeric only if finite; NaN or infinity falls back to the cell's text. A Date
// of 2 or more is written as a DateTime only if isoDateTime gives a non-empty result. A Date from
// 0 up to 1 is a bare time. A Date from 1 up to 2, or below 0, stays text.
void writeData(QXmlStreamWriter& w, const SheetCell& c)
{
    QString type = QStringLiteral("String");
    QString value = c.text;
    if (c.type == SheetCell::Number && std::isfinite(c.number)) {
        type = QStringLiteral("Number");
        value = num(c.number);
    } else if (c.type == SheetCell::Date && c.number >= 2) {
        const QString date = isoDateTime(c.number, true, false);
        if (!date.isEmpty()) {
            type = QStringLiteral("DateTime");
            value = date;
        }
    } else if (c.type == SheetCell::Date && c.number >= 0 && c.number < 1) {
        // A time of day alone sits on the day before 1900-01-01 there; earlier dates do
        // not exist in the format and stay text.
        type = QStringLiteral("DateTime");
        // Replaces the first ten characters of isoDateTime's result with 1899-12-31 and keeps the
        // rest.
        value = QLatin1String("1899-12-31") + isoDateTime(c.number, true, false).mid(10);
    }
    w.writeStartElement(QStringLiteral("Data"));
    w.writeAttribute(QStringLiteral("ss:Type"), type);
    // Only string data passes through xmlSafe; numbers and dates are produced here.
    w.writeCharacters(type == QLatin1String("String") ? xmlSafe(value) : value);
    w.writeEndElement();
}

void writeTable(QXmlStreamWriter& w, const Sheet& sheet, int styleCount)
{
    w.writeStartElement(QStringLiteral("Table"));
    for (double width : sheet.columnWidths) {
        w.writeEmptyElement(QStringLiteral("Column"));
        w.writeAttribute(QStringLiteral("ss:AutoFitWidth"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("ss:Width"), points(width));
    }
    // Assumes the cells are sorted, so the last cell has the highest row. There are as many rows
    // as row heights or as that row needs, whichever is more.
    int rows = int(sheet.rowHeights.size());
    if (!sheet.cells.empty())
        rows = std::max(rows, sheet.cells.back().row + 1);
    size_t next = 0;
    for (int r = 0; r < rows; ++r) {
        w.writeStartElement(QStringLiteral("Row"));
        if (size_t(r) < sheet.rowHeights.size()) {
            w.writeAttribute(QStringLiteral("ss:AutoFitHeight"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("ss:Height"), points(sheet.rowHeights[size_t(r)]));
        }
        int column = 0; // where a cell without an index would land
        // next carries over between rows, so each cell is visited once across the whole table.
        for (; next < sheet.cells.size() && sheet.cells[next].row <= r; ++next) {
            const SheetCell& c = sheet.cells[next];
            // Example: after a cell at column 2 with span 3, column is 5, so a later cell at
            // column 3 or 4 in that row is skipped.
            if (c.row < r || c.column < column)
                continue; // out of order: no place for it
            w.writeStartElement(QStringLiteral("Cell"));
            // ss:Index is 1-based and is needed only when a cell does not land right after the
            // previous one.
            if (c.column != column)
                w.writeAttribute(QStringLiteral("ss:Index"), QString::number(c.column + 1));
            if (c.columnSpan > 1)
                w.writeAttribute(QStringLiteral("ss:MergeAcross"),
                                 QString::number(c.columnSpan - 1));
            if (c.rowSpan > 1)
                w.writeAttribute(QStringLiteral("ss:MergeDown"), QString::number(c.rowSpan - 1));
            // Style numbers outside the written styles are left off, so the cell takes the default
            // style.
            if (c.style >= 0 && c.style < styleCount)
                w.writeAttribute(QStringLiteral("ss:StyleID"),
                                 QLatin1Char('s') + QString::number(c.style));
            writeData(w, c);
            w.writeEndElement();
            column = c.column + std::max(1, c.columnSpan);
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

void writeSheetOptions(QXmlStreamWriter& w, const PreparedPage* paper)
{
    w.writeStartElement(X, QStringLiteral("WorksheetOptions"));
    // Every sheet gets the same page setup. Margins go from mm to inches with three decimals, e.g.
    // 25.4 mm gives "1.000".
    if (paper) {
        const auto inches = [](double mm) { return QString::number(mm / 25.4, 'f', 3); };
        w.writeStartElement(X, QStringLiteral("PageSetup"));
        w.writeEmptyElement(X, QStringLiteral("Layout"));
        if (paper->landscape)
            w.writeAttribute(X, QStringLiteral("Orientation"), QStringLiteral("Landscape"));
        w.writeEmptyElement(X, QStringLiteral("PageMargins"));
        w.writeAttribute(X, QStringLiteral("Bottom"), inches(paper->bottomMargin));
        w.writeAttribute(X, QStringLiteral("Left"), inches(paper->leftMargin));
        w.writeAttribute(X, QStringLiteral("Right"), inches(paper->rightMargin));
        w.writeAttribute(X, QStringLiteral("Top"), inches(paper->topMargin));
        w.writeEndElement();
        // Windows paper codes (9 = A4) are what the print settings name.
        if (paper->paperSize > 0 && paper->paperSize < 256) {
            w.writeStartElement(X, QStringLiteral("Print"));
            w.writeTextElement(X, QStringLiteral("PaperSizeIndex"),
                               QString::number(paper->paperSize));
            w.writeEndElement();
        }
    }
    w.writeEndElement();
}

// The manual page breaks, beside the sheet's options (where spreadsheet programs look
// for them). Each break sits above the row it names, counted from 0.
void writePageBreaks(QXmlStreamWriter& w, const Sheet& sheet)
{
    // An empty list writes nothing. Row 0 is skipped because no break can sit above the first row;
    // if every entry is skipped, the empty RowBreaks element is still written.
    if (!sheet.pageBreaks.empty()) {
        w.writeStartElement(X, QStringLiteral("PageBreaks"));
        w.writeStartElement(X, QStringLiteral("RowBreaks"));
        for (int row : sheet.pageBreaks) {
            if (row <= 0)
                continue;
            w.writeStartElement(X, QStringLiteral("RowBreak"));
            w.writeTextElement(X, QStringLiteral("Row"), QString::number(row));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
    }
}

} // namespace

bool Excel2003Export::writeGrid(const SheetGrid& grid, const PreparedPage* paper,
                                const QString& title, QIODevice* device)
{
    // The copy gets one empty sheet, so the recursive call takes the normal path and does not
    // recurse again.
    if (grid.sheets.empty()) { // a workbook holds at least one sheet
        SheetGrid one = grid;
        one.sheets.emplace_back();
        return writeGrid(one, paper, title, device);
    }
    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    // This processing instruction marks the XML file as a spreadsheet for Office and Windows.
    w.writeProcessingInstruction(QStringLiteral("mso-application"),
                                 QStringLiteral("progid=\"Excel.Sheet\""));
    w.writeDefaultNamespace(Ss);
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:office"),
                     QStringLiteral("o"));
    w.writeNamespace(X, QStringLiteral("x"));
    w.writeNamespace(Ss, QStringLiteral("ss"));
    w.writeStartElement(QStringLiteral("Workbook"));
    if (!title.isEmpty()) {
        w.writeStartElement(QStringLiteral("urn:schemas-microsoft-com:office:office"),
                            QStringLiteral("DocumentProperties"));
        w.writeTextElement(QStringLiteral("urn:schemas-microsoft-com:office:office"),
                           QStringLiteral("Title"), xmlSafe(title));
        w.writeEndElement();
    }

    w.writeStartElement(QStringLiteral("Styles"));
    // Each style's number format depends on the whole grid, so DateStyleUse is built from the grid
    // once and queried for each style.
    const DateStyleUse dates(grid);
    const int styleCount = int(grid.styles.size());
    for (int i = 0; i < styleCount; ++i)
        writeStyle(w, grid.styles[size_t(i)], QLatin1Char('s') + QString::number(i),
                   dates.numberFormat(grid, i));
    w.writeEndElement();

    // Sheet names are taken from this list in sheet order.
    const QStringList names = legalSheetNames(grid);
    for (size_t i = 0; i < grid.sheets.size(); ++i) {
        const Sheet& sheet = grid.sheets[i];
        w.writeStartElement(QStringLiteral("Worksheet"));
        w.writeAttribute(QStringLiteral("ss:Name"), names[qsizetype(i)]);
        writeTable(w, sheet, styleCount);
        writeSheetOptions(w, paper);
        writePageBreaks(w, sheet);
        w.writeEndElement();
        if (w.hasError())
            break; // the device refuses: no use writing the rest
    }
    // The Workbook is closed only if no error happened; after a failure nothing more is written.
    if (!w.hasError()) {
        w.writeEndElement();
        w.writeEndDocument();
    }
    if (w.hasError()) {
        // The message uses the device's own error text.
        m_error =
            QStringLiteral("cannot write the %1 output: %2").arg(name(), device->errorString());
        return false;
    }
    return true;
}

} // namespace orvel::report
