/*
 * Writes a SheetGrid as an OpenDocument spreadsheet package. contentXml drives ContentWriter,
 * which first gathers shared column and row size styles through SizeStyles and StyleNames. It then
 * writes the fonts and the automatic styles: the sizes, the ta1 table style, and one data style
 * N<i> plus one cell style ce<i> per grid style. Finally it writes each sheet as a table whose
 * cells refer to those ce names. stylesXml supplies the Default cell style and the page layout,
 * and writeGrid packs both parts with metadata through writeOdfPackage.
 */
#include "report/export/OdsExport.h"

#include "report/export/OdfStyles.h"
#include "report/export/SheetXml.h"
#include "report/export/ZipWriter.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamWriter>
#include <cmath>

namespace orvel::report
{

namespace
{

// Converts pixels to points at 0.75, e.g. 20 px gives "15.00pt".
QString points(double px)
{
    return QString::number(px * 0.75, 'f', 2) + QLatin1String("pt");
}

QString millimetres(double mm)
{
    return QString::number(mm, 'f', 2) + QLatin1String("mm");
}

// Style names given out in order, one per distinct key ("co1", "co2" ...).
class StyleNames
{
public:
    explicit StyleNames(const QString& prefix) : m_prefix(prefix) {}
    // A new key gets the next number, so the first key receives prefix + "1", and a repeated key
    // gets its earlier name. name(i) rebuilds the same name from a key's position, which keeps
    // keys() and name() in step.
    QString nameOf(const QString& key)
    {
        auto it = m_index.constFind(key);
        if (it != m_index.constEnd())
            return *it;
        const QString name = m_prefix + QString::number(m_keys.size() + 1);
        m_keys.push_back(key);
        m_index.insert(key, name);
        return name;
    }
    const QStringList& keys() const { return m_keys; }
    QString name(qsizetype i) const { return m_prefix + QString::number(i + 1); }

private:
    QString m_prefix;
    QStringList m_keys;
    QHash<QString, QString> m_index;
};

// Automatic styles shared by equal columns and rows: one per distinct width, and per
// distinct height with or without a page break before the row.
class SizeStyles
{
public:
    // Widths are keyed by their formatted point text, so widths that agree to two decimals of a
    // point share one style.
    QString column(double widthPx) { return m_columns.nameOf(points(widthPx)); }
    QString row(double heightPx, bool breakBefore)
    {
        // A page break appends a marker to the key. A 20 px row is "15.00pt", or "15.00pt|break"
        // with a break, and the two get separate styles.
        return m_rows.nameOf(points(heightPx) + (breakBefore ? PageBreak : QString()));
    }
    void write(QXmlStreamWriter& w) const
    {
        for (qsizetype i = 0; i < m_columns.keys().size(); ++i) {
            w.writeStartElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), m_columns.name(i));
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-column"));
            w.writeEmptyElement(QStringLiteral("style:table-column-properties"));
            w.writeAttribute(QStringLiteral("fo:break-before"), QStringLiteral("auto"));
            w.writeAttribute(QStringLiteral("style:column-width"), m_columns.keys()[i]);
            w.writeEndElement();
        }
        for (qsizetype i = 0; i < m_rows.keys().size(); ++i) {
            QString height = m_rows.keys()[i];
            // The marker is stripped again to recover both the height and the break flag.
            const bool breakBefore = height.endsWith(PageBreak);
            if (breakBefore)
                height.chop(PageBreak.size());
            w.writeStartElement(QStringLiteral("style:style"));
            w.writeAttribute(QStringLiteral("style:name"), m_rows.name(i));
            w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-row"));
            w.writeEmptyElement(QStringLiteral("style:table-row-properties"));
            w.writeAttribute(QStringLiteral("style:row-height"), height);
            w.writeAttribute(QStringLiteral("fo:break-before"),
                             breakBefore ? QStringLiteral("page") : QStringLiteral("auto"));
            w.writeAttribute(QStringLiteral("style:use-optimal-row-height"),
                             QStringLiteral("false"));
            w.writeEndElement();
        }
    }

private:
    const QString PageBreak = QStringLiteral("|break");
    StyleNames m_columns{QStringLiteral("co")}, m_rows{QStringLiteral("ro")};
};

// The table-cell element of one value.
void writeCell(QXmlStreamWriter& w, const SheetCell& c, int styleCount, bool percent)
{
    w.writeStartElement(QStringLiteral("table:table-cell"));
    // Out-of-range style indices get no style attribute. In range, "ce" plus the index matches the
    // cell styles that ContentWriter::write emits.
    if (c.style >= 0 && c.style < styleCount)
        w.writeAttribute(QStringLiteral("table:style-name"),
                         QStringLiteral("ce") + QString::number(c.style));
    // A non-finite Number cell writes no value; it is typed string when it has text and is
    // otherwise left untyped.
    const bool number = c.type == SheetCell::Number && std::isfinite(c.number);
    // If isoDateTime returns an empty string, the date cell also falls to the string case.
    const QString date = c.type == SheetCell::Date ? isoDateTime(c.number, true, true) : QString();
    if (number) {
        w.writeAttribute(QStringLiteral("office:value-type"),
                         percent ? QStringLiteral("percentage") : QStringLiteral("float"));
        // FloatingPointShortest gives the shortest text that reads back as the same double.
        w.writeAttribute(QStringLiteral("office:value"),
                         QString::number(c.number, 'g', QLocale::FloatingPointShortest));
    } else if (!date.isEmpty()) {
        w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("date"));
        w.writeAttribute(QStringLiteral("office:date-value"), date);
    } else if (!c.text.isEmpty()) {
        w.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
    }
    // Once either span exceeds 1, both attributes are written, each at least 1.
    if (c.columnSpan > 1 || c.rowSpan > 1) {
        w.writeAttribute(QStringLiteral("table:number-columns-spanned"),
                         QString::number(std::max(1, c.columnSpan)));
        w.writeAttribute(QStringLiteral("table:number-rows-spanned"),
                         QString::number(std::max(1, c.rowSpan)));
    }
    if (!c.text.isEmpty())
        writeOdfParagraphs(w, c.text);
    w.writeEndElement();
}

// Empty or covered cells, count of them in a row.
void writeRun(QXmlStreamWriter& w, const QString& element, int count)
{
    // Zero or negative counts write nothing, and a count of 1 omits the repeat attribute.
    if (count <= 0)
        return;
    w.writeEmptyElement(element);
    if (count > 1)
        w.writeAttribute(QStringLiteral("table:number-columns-repeated"), QString::number(count));
}

// Writes the grid's content.xml.
class ContentWriter
{
public:
    ContentWriter(const SheetGrid& grid, QXmlStreamWriter& w)
        : m_grid(grid), m_w(w), m_dates(grid), m_styleCount(int(grid.styles.size()))
    {
    }

    void write()
    {
        // Sizes first: their styles come before the tables.
        std::vector<std::vector<QString>> columnStyles, rowStyles;
        // The per-sheet lists of style names collected here are reused by writeTable, matched by
        // sheet index.
        for (const Sheet& sheet : m_grid.sheets) {
            columnStyles.emplace_back();
            for (double width : sheet.columnWidths)
                columnStyles.back().push_back(m_sizes.column(width));
            rowStyles.emplace_back();
            std::vector<char> breaks(sheet.rowHeights.size(), 0);
            // Row 0 and rows beyond the last height entry are ignored as break positions.
            for (int row : sheet.pageBreaks)
                if (row > 0 && size_t(row) < breaks.size())
                    breaks[size_t(row)] = 1;
            for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
                rowStyles.back().push_back(m_sizes.row(sheet.rowHeights[r], breaks[r]));
        }

        m_w.writeStartElement(QStringLiteral("office:document-content"));
        writeOdfNamespaces(m_w);
        QStringList fonts;
        // Font names are deduplicated after xmlSafe, the same form writeOdfCellStyle uses for
        // style:font-name, so each font reference matches a declaration.
        for (const SheetStyle& s : m_grid.styles)
            if (!s.fontName.isEmpty() && !fonts.contains(xmlSafe(s.fontName)))
                fonts << xmlSafe(s.fontName);
        writeOdfFontFaces(m_w, fonts);

        m_w.writeStartElement(QStringLiteral("office:automatic-styles"));
        m_sizes.write(m_w);
        // ta1 is shared by every table and links each one to the Default master page in the styles
        // part.
        m_w.writeStartElement(QStringLiteral("style:style"));
        m_w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("ta1"));
        m_w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table"));
        m_w.writeAttribute(QStringLiteral("style:master-page-name"), QStringLiteral("Default"));
        m_w.writeEmptyElement(QStringLiteral("style:table-properties"));
        m_w.writeAttribute(QStringLiteral("table:display"), QStringLiteral("true"));
        m_w.writeAttribute(QStringLiteral("style:writing-mode"), QStringLiteral("lr-tb"));
        m_w.writeEndElement();
        // m_percent is sized and filled here, before any table is written, because writeTable
        // reads it.
        m_percent.assign(size_t(m_styleCount), 0);
        for (int i = 0; i < m_styleCount; ++i) {
            const QString code = m_dates.numberFormat(m_grid, i);
            const QString dataStyle = QStringLiteral("N") + QString::number(i);
            const bool hasData = writeOdfNumberStyle(m_w, dataStyle, code);
            // A cell is typed percentage only when its style wrote a percentage data style. For
            // example, style 3 with "0%" writes N3 and ce3 and sets m_percent[3].
            m_percent[size_t(i)] = hasData && odfValueKind(code) == OdfValueKind::Percentage;
            writeOdfCellStyle(m_w, QStringLiteral("ce") + QString::number(i),
                              m_grid.styles[size_t(i)], hasData ? dataStyle : QString());
        }
        m_w.writeEndElement();

        m_w.writeStartElement(QStringLiteral("office:body"));
        m_w.writeStartElement(QStringLiteral("office:spreadsheet"));
        // names is indexed by sheet position.
        const QStringList names = legalSheetNames(m_grid);
        for (size_t i = 0; i < m_grid.sheets.size(); ++i)
            writeTable(m_grid.sheets[i], names[qsizetype(i)], columnStyles[i], rowStyles[i]);
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEndElement();
    }

private:
    void writeTable(const Sheet& sheet, const QString& name, const std::vector<QString>& columns,
                    const std::vector<QString>& rows)
    {
        m_w.writeStartElement(QStringLiteral("table:table"));
        m_w.writeAttribute(QStringLiteral("table:name"), name);
        m_w.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("ta1"));
        // Consecutive columns with the same style collapse into one element: co1, co1, co2 give
        // co1 repeated twice, then co2.
        for (size_t c = 0; c < columns.size();) {
            size_t same = c + 1;
            while (same < columns.size() && columns[same] == columns[c])
                ++same;
            m_w.writeEmptyElement(QStringLiteral("table:table-column"));
            m_w.writeAttribute(QStringLiteral("table:style-name"), columns[c]);
            if (same - c > 1)
                m_w.writeAttribute(QStringLiteral("table:number-columns-repeated"),
                                   QString::number(same - c));
            m_w.writeAttribute(QStringLiteral("table:default-cell-style-name"),
                               QStringLiteral("Default"));
            c = same;
        }

        // The table is extended to reach every cell and its spans, even past the given width and
        // height lists.
        int columnCount = int(columns.size());
        int rowCount = int(rows.size());
        for (const SheetCell& c : sheet.cells) {
            columnCount = std::max(columnCount, c.column + std::max(1, c.columnSpan));
            rowCount = std::max(rowCount, c.row + std::max(1, c.rowSpan));
        }
        // The row up to which (exclusive) a merged area from an upper row covers a column.
        std::vector<int> coveredUntil(size_t(columnCount), 0);
        // next is a cursor over sheet.cells, read in row-major order; cells behind the cursor are
        // passed over.
        size_t next = 0;
        for (int r = 0; r < rowCount; ++r) {
            m_w.writeStartElement(QStringLiteral("table:table-row"));
            if (size_t(r) < rows.size())
                m_w.writeAttribute(QStringLiteral("table:style-name"), rows[size_t(r)]);
            // empty and covered hold pending runs, and written counts the elements output in this
            // row.
            int empty = 0, covered = 0, written = 0;
            const auto flush = [&] {
                writeRun(m_w, QStringLiteral("table:table-cell"), empty);
                writeRun(m_w, QStringLiteral("table:covered-table-cell"), covered);
                written += (empty > 0) + (covered > 0);
                empty = covered = 0;
            };
            for (int col = 0; col < columnCount;) {
                while (next < sheet.cells.size() &&
                       (sheet.cells[next].row < r ||
                        (sheet.cells[next].row == r && sheet.cells[next].column < col)))
                    ++next; // out of order or overlapping: no place for it
                // A cell is placed only where it starts exactly at col and no merged area from
                // above covers that column. A cell starting in a covered column is passed over by
                // the cursor on the next step.
                if (next < sheet.cells.size() && sheet.cells[next].row == r &&
                    sheet.cells[next].column == col && coveredUntil[size_t(col)] <= r) {
                    const SheetCell& c = sheet.cells[next++];
                    // The span is clipped to the table width.
                    const int span = std::min(std::max(1, c.columnSpan), columnCount - col);
                    // Pending runs are written before the cell so that column order is kept.
                    flush();
                    writeCell(m_w, c, m_styleCount,
                              c.style >= 0 && c.style < m_styleCount && m_percent[size_t(c.style)]);
                    ++written;
                    // A cell at column 0 spanning 2 columns and 3 rows in row r sets
                    // coveredUntil[0] and coveredUntil[1] to r+3. Its second column then starts a
                    // pending covered run of 1 in this row.
                    for (int k = col; k < col + span; ++k)
                        coveredUntil[size_t(k)] = r + std::max(1, c.rowSpan);
                    covered = span - 1;
                    col += span;
                } else if (coveredUntil[size_t(col)] > r) {
                    // Switching between an empty run and a covered run flushes the pending one
                    // first, so runs stay in column order.
                    if (empty)
                        flush();
                    ++covered;
                    ++col;
                } else {
                    if (covered)
                        flush();
                    ++empty;
                    ++col;
                }
            }
            // Clearing the empty count still leaves any pending covered run for flush to write.
            empty = 0; // trailing empty cells need not be written
            flush();
            // A row with nothing written still gets one empty cell, so the row element is never
            // empty.
            if (!written)
                m_w.writeEmptyElement(QStringLiteral("table:table-cell"));
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
    }

    const SheetGrid& m_grid;
    QXmlStreamWriter& m_w;
    // Supplies the number format code for each style index, built from the grid at construction.
    const DateStyleUse m_dates;
    const int m_styleCount;
    SizeStyles m_sizes;
    std::vector<char> m_percent;
};

QByteArray stylesXml(const PreparedPage* paper)
{
    const PreparedPage a4;
    // A null paper falls back to a default-constructed PreparedPage for the size and margins.
    const PreparedPage& p = paper ? *paper : a4;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("office:document-styles"));
    writeOdfNamespaces(w);
    w.writeStartElement(QStringLiteral("office:styles"));
    // The Default cell style is the parent of every ce style and the default cell style of every
    // column.
    w.writeEmptyElement(QStringLiteral("style:style"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("office:automatic-styles"));
    w.writeStartElement(QStringLiteral("style:page-layout"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("pm1"));
    w.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
    w.writeAttribute(QStringLiteral("fo:page-width"), millimetres(p.widthMm));
    w.writeAttribute(QStringLiteral("fo:page-height"), millimetres(p.heightMm));
    // Orientation is landscape only when the page is wider than tall, so a square page is
    // portrait.
    w.writeAttribute(QStringLiteral("style:print-orientation"), p.widthMm > p.heightMm
                                                                    ? QStringLiteral("landscape")
                                                                    : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("fo:margin-top"), millimetres(p.topMargin));
    w.writeAttribute(QStringLiteral("fo:margin-bottom"), millimetres(p.bottomMargin));
    w.writeAttribute(QStringLiteral("fo:margin-left"), millimetres(p.leftMargin));
    w.writeAttribute(QStringLiteral("fo:margin-right"), millimetres(p.rightMargin));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("office:master-styles"));
    // The Default master page binds the pm1 layout, and the ta1 table style names it.
    w.writeEmptyElement(QStringLiteral("style:master-page"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Default"));
    w.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("pm1"));
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

} // namespace

QByteArray OdsExport::contentXml(const SheetGrid& grid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    ContentWriter(grid, w).write();
    w.writeEndDocument();
    return bytes;
}

bool OdsExport::writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                          QIODevice* device)
{
    // A grid without sheets is copied with one empty sheet and written again. The copy has a
    // sheet, so the recursion stops after one level.
    if (grid.sheets.empty()) { // a spreadsheet holds at least one table
        SheetGrid one = grid;
        one.sheets.emplace_back();
        return writeGrid(one, paper, title, device);
    }
    QString error;
    if (!writeOdfPackage(device, QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
                         contentXml(grid), stylesXml(paper), odfMetaXml(title), &error)) {
        // The package error is reported together with this exporter's name.
        m_error = QStringLiteral("cannot write the %1 output: %2").arg(name(), error);
        return false;
    }
    return true;
}

} // namespace orvel::report
