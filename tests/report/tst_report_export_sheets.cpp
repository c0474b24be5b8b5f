// The sheet grid (cells, spans, merges, page furniture, page breaks), the typed values read
// back from display formats, and the .xlsx export read back by LibreOffice.
#include "FailDevice.h"
#include "SheetReportData.h"
#include "report/export/SheetGrid.h"
#include "report/export/SheetValues.h"
#include "report/export/XlsxExport.h"
#include "report/expression/DisplayFormatter.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

// A text item for hand-built pages.
PreparedItem textItem(const QRectF& rect, const QString& text,
                      PreparedItem::Origin origin = PreparedItem::Body, int style = 0)
{
    // Only kind, origin, rect, text and style are set; every other field keeps its default.
    PreparedItem it;
    it.kind = PreparedItem::Text;
    it.origin = origin;
    it.rect = rect;
    it.text = text;
    it.style = style;
    return it;
}

struct Placed {
    QString text;
    QRectF rect;
};

PreparedReport onePage(const QList<Placed>& items)
{
    PreparedReport report;
    // textItem's default style index is 0, so a style is registered before any item uses it.
    report.styleIndex(ItemStyle());
    report.pages.emplace_back();
    for (const Placed& p : items)
        report.pages.back().items.push_back(textItem(p.rect, p.text));
    return report;
}

// Cell of sheet whose text is text, or nullptr.
const SheetCell* cellOf(const Sheet& sheet, const QString& text)
{
    // Returns the first cell whose text matches exactly, so texts looked up this way must be
    // unique in a fixture.
    for (const SheetCell& c : sheet.cells)
        if (c.text == text)
            return &c;
    return nullptr;
}

// Two pages of a list: a page header, body rows, a page footer; one body item spans two
// columns, one two rows, and one stands a pixel off its column's edge.
PreparedReport twoPageList()
{
    // The title becomes the sheet name when everything goes on one sheet.
    PreparedReport report;
    report.title = QStringLiteral("고객 목록");
    report.styleIndex(ItemStyle());
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        auto add = [&](PreparedItem it) { page.items.push_back(std::move(it)); };
        // The header texts at x 40 and 140 set columns 40|140|240; "합계" spans 40-240, two columns,
        // and "비고" at 240 is 40 px tall, two 20 px rows.
        add(textItem({40, 40, 100, 20}, QStringLiteral("이름"), PreparedItem::PageHeader));
        add(textItem({140, 40, 100, 20}, QStringLiteral("금액"), PreparedItem::PageHeader));
        add(textItem({40, 60, 100, 20}, QStringLiteral("이%1").arg(p)));
        // Starts at 141, a pixel off the 140 edge, and still ends at 240, to check that it snaps
        // to the column instead of adding one.
        add(textItem({141, 60, 99, 20}, QStringLiteral("%1").arg(p + 1)));
        add(textItem({240, 60, 50, 40}, QStringLiteral("비고%1").arg(p)));
        add(textItem({40, 80, 200, 20}, QStringLiteral("합계%1").arg(p)));
        // A line and a picture are not cells.
        PreparedItem line;
        line.kind = PreparedItem::Line;
        line.rect = QRectF(40, 100, 250, 0);
        add(line);
        // At y 1000 the footer leaves a wide gap after the body, which ends at y 100.
        add(textItem({40, 1000, 250, 20}, QStringLiteral("%1쪽").arg(p + 1),
                     PreparedItem::PageFooter));
        report.pages.push_back(std::move(page));
    }
    return report;
}

// Checks that the cells of sheet lie in the grid and that no two cover the same place.
void checkNoOverlap(const Sheet& sheet)
{
    const int rows = int(sheet.rowHeights.size()), cols = int(sheet.columnWidths.size());
    // owner holds, for each place in the rows x columns grid, the index of the cell that covers
    // it; -1 means free.
    std::vector<int> owner(size_t(rows) * cols, -1);
    for (size_t k = 0; k < sheet.cells.size(); ++k) {
        const SheetCell& c = sheet.cells[k];
        // QVERIFY and QFAIL return only from this helper, but the calling slot is still marked
        // failed.
        QVERIFY(c.rowSpan >= 1 && c.columnSpan >= 1);
        QVERIFY2(c.row + c.rowSpan <= rows && c.column + c.columnSpan <= cols, qPrintable(c.text));
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int col = c.column; col < c.column + c.columnSpan; ++col) {
                int& o = owner[size_t(r) * cols + col];
                if (o >= 0)
                    QFAIL(
                        qPrintable(QStringLiteral("%1 over %2").arg(c.text, sheet.cells[o].text)));
                o = int(k);
            }
        // Cells must also come in strictly increasing row-major order, so no two share a top-left
        // place.
        if (k > 0) {
            const SheetCell& p = sheet.cells[k - 1];
            QVERIFY(p.row < c.row || (p.row == c.row && p.column < c.column));
        }
    }
}

} // namespace

class TstReportExportSheets : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separators"); // decimal, thousand
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("numberFormat");
        // DisplayFormat kinds and SheetCell types go through the data table as ints and are cast
        // back in values().
        const int num = DisplayFormat::Numeric, date = DisplayFormat::DateTime;
        const int text = DisplayFormat::Text;
        const int N = SheetCell::Number, D = SheetCell::Date, T = SheetCell::Text;
        // "%2.2n" shows grouped thousands with two decimals and must map to "#,##0.00"; text that
        // fits such a format is read as a Number.
        QTest::addRow("thousands 2 decimals") << "1,234.50" << num << "%2.2n"
                                              << ".," << N << 1234.5 << "#,##0.00";
        QTest::addRow("thousands 0 decimals") << "1,235" << num << "%2.0n"
                                              << ".," << N << 1235.0 << "#,##0";
        QTest::addRow("negative") << "-1,234.50" << num << "%2.2n"
                                  << ".," << N << -1234.5 << "#,##0.00";
        // The separators here are ",", so the comma is the decimal mark and the dot groups
        // thousands: "1.234.567,25" reads as 1234567.25.
        QTest::addRow("european separators") << "1.234.567,25" << num << "%2.2n"
                                             << ",." << N << 1234567.25 << "#,##0.00";
        QTest::addRow("fixed") << "12.50" << num << "%2.2f"
                               << ".," << N << 12.5 << "0.00";
        QTest::addRow("integer") << "42" << num << "%d"
                                 << ".," << N << 42.0 << "0";
        QTest::addRow("general") << "3.25" << num << "%g"
                                 << ".," << N << 3.25 << "";
        // A percent sign after the format makes a fraction: "12.5%" is 0.125 and keeps its look
        // through "0.0%".
        QTest::addRow("percent") << "12.5%" << num << "%2.1f%"
                                 << ".," << N << 0.125 << "0.0%";
        QTest::addRow("percent whole") << "13%" << num << "%2.0f%"
                                       << ".," << N << 0.13 << "0%";
        QTest::addRow("picture") << "1,234.50" << num << "#,##0.00"
                                 << ".," << N << 1234.5 << "#,##0.00";
        // A unit after the number is kept in the number format as a quoted literal.
        QTest::addRow("unit after") << "1,234원" << num << "%2.0n원"
                                    << ".," << N << 1234.0 << "#,##0\"원\"";
        // These rows stay Text: a label before the number, a leading zero that a number would
        // drop, "1,234.5", which %2.2n would have shown as "1,234.50", and "inf".
        QTest::addRow("label before") << "합계: 1,234" << num << "%2.0n"
                                      << ".," << T << 0.0 << "";
        QTest::addRow("leading zero") << "01234" << num << "%d"
                                      << ".," << T << 0.0 << "";
        QTest::addRow("not as formatted") << "1,234.5" << num << "%2.2n"
                                          << ".," << T << 0.0 << "";
        QTest::addRow("infinity") << "inf" << num << "%g"
                                  << ".," << T << 0.0 << "";
        QTest::addRow("zip without format") << "01234" << text << ""
                                            << ".," << T << 0.0 << "";
        QTest::addRow("phone without format") << "010-1234-5678" << text << ""
                                              << ".," << T << 0.0 << "";
        // 45356 is the spreadsheet serial day of 2024-03-05, counted from 1899-12-30: 2024-01-01
        // is 45292, plus 31 + 29 + 4 days.
        QTest::addRow("date") << "2024-03-05" << date << "yyyy-mm-dd"
                              << ".," << D << 45356.0 << "yyyy-mm-dd";
        // 14:07 is 847 minutes, 847/1440 of a day; the display format's "nn" minutes become "mm"
        // in the sheet format.
        QTest::addRow("date and minutes")
            << "2024/03/05 14:07" << date << "yyyy/mm/dd hh:nn"
            << ".," << D << 45356.0 + 847.0 / 1440 << "yyyy/mm/dd hh:mm";
        // 02:07 pm reads as 14:07, the same serial as the 24-hour row.
        QTest::addRow("12-hour clock")
            << "2024/03/05 02:07 pm" << date << "yyyy/mm/dd hh:nn am/pm"
            << ".," << D << 45356.0 + 847.0 / 1440 << "yyyy/mm/dd hh:mm am/pm";
        // The Korean unit words are quoted as literals in the number format.
        QTest::addRow("korean words") << "2024년 3월 5일" << date << "yyyy년 m월 d일"
                                      << ".," << D << 45356.0 << "yyyy\"년\" m\"월\" d\"일\"";
        QTest::addRow("month name") << "5 Mar 2024" << date << "d mmm yyyy"
                                    << ".," << D << 45356.0 << "d mmm yyyy";
        // A time alone has day 0, so only the fraction of the day is left: 50829 seconds / 86400.
        QTest::addRow("time only") << "14:07:09" << date << "hh:nn:ss"
                                   << ".," << D << (14 * 3600 + 7 * 60 + 9) / 86400.0 << "hh:mm:ss";
        // An impossible day, a date with no year and free text all stay Text.
        QTest::addRow("no such day") << "2024-02-30" << date << "yyyy-mm-dd"
                                     << ".," << T << 0.0 << "";
        QTest::addRow("no year") << "03-05" << date << "mm-dd"
                                 << ".," << T << 0.0 << "";
        QTest::addRow("other text") << "미정" << date << "yyyy-mm-dd"
                                    << ".," << T << 0.0 << "";
    }

    void values()
    {
        QFETCH(QString, shown);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, separators);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(QString, numberFormat);
        DisplayFormat f;
        f.kind = DisplayFormat::Kind(kind);
        f.formatString = format;
        // separators holds the decimal separator first and the thousand separator second.
        f.decimalSeparator = separators.left(1);
        f.thousandSeparator = separators.mid(1, 1);
        const SheetValue v = SheetValues::read(shown, f);
        QCOMPARE(int(v.type), type);
        if (type == SheetCell::Text)
            return;
        // Compares within 1e-9 rather than exactly, because minute fractions are not exact binary
        // doubles; on failure the value prints with 17 digits.
        QVERIFY2(std::abs(v.number - value) < 1e-9, qPrintable(QString::number(v.number, 'g', 17)));
        QCOMPARE(v.numberFormat, numberFormat);
        if (type == SheetCell::Date) {
            SheetCell cell;
            cell.number = v.number;
            // The serial must survive a round trip through dateTime() and back exactly.
            QCOMPARE(SheetCell::serialOf(cell.dateTime()), v.number);
        }
    }

    void oneSheetKeepsPageFurnitureOnce()
    {
        const PreparedReport report = twoPageList();
        std::vector<int> told;
        // The callback gets each page index in turn and returns true to continue.
        const SheetGrid grid = SheetGrid::build(report, {}, [&](int p) {
            told.push_back(p);
            return true;
        });
        QCOMPARE(told, (std::vector<int>{0, 1}));
        // One sheet by default, named after the report's title.
        QCOMPARE(grid.sheets.size(), size_t(1));
        const Sheet& s = grid.sheets[0];
        QCOMPARE(s.name, QStringLiteral("고객 목록"));
        checkNoOverlap(s);
        // Columns 40|140|240|290: the item a pixel off 140 does not make a column of its own.
        QCOMPARE(s.columnWidths, (std::vector<double>{100, 100, 50}));
        QVERIFY(cellOf(s, QStringLiteral("이름")));
        // Page furniture is kept once: the header from the first page and the footer from the
        // last, so "1쪽" is gone and "2쪽" stays.
        QVERIFY(!cellOf(s, QStringLiteral("1쪽")));
        QVERIFY(cellOf(s, QStringLiteral("2쪽")));
        int headers = 0;
        for (const SheetCell& c : s.cells)
            headers += c.text == QStringLiteral("이름");
        QCOMPARE(headers, 1);
        const SheetCell* total = cellOf(s, QStringLiteral("합계0"));
        QVERIFY(total);
        // "합계0" spans 40-240, the first two columns, in a single row.
        QCOMPARE(total->columnSpan, 2);
        QCOMPARE(total->rowSpan, 1);
        const SheetCell* note = cellOf(s, QStringLiteral("비고0"));
        QVERIFY(note);
        // "비고0" covers y 60-100, two rows, in the third column, which starts at 240.
        QCOMPARE(note->rowSpan, 2);
        QCOMPARE(note->column, 2);
        // The second page follows the first directly and starts a printed page.
        const SheetCell* second = cellOf(s, QStringLiteral("이1"));
        QVERIFY(second);
        // The second page's header is dropped, so its first body row comes right after the first
        // page's last row.
        QCOMPARE(second->row, total->row + 1);
        // The only break is at the row where the second page begins.
        QCOMPARE(s.pageBreaks, (std::vector<int>{second->row}));
        // The footer's wide gap above it stays as an empty row.
        const SheetCell* footer = cellOf(s, QStringLiteral("2쪽"));
        // "이1" is at row r and "합계1" at r + 1; the body ends at y 100 and the footer starts at
        // 1000, so at least one empty row keeps the gap.
        QVERIFY(footer->row > second->row + 2);

        SheetGridOptions noBreaks;
        noBreaks.pageBreaks = false;
        // With the pageBreaks option off, no break is recorded.
        QVERIFY(SheetGrid::build(report, noBreaks).sheets[0].pageBreaks.empty());
    }

    void sheetPerPage()
    {
        const PreparedReport report = twoPageList();
        SheetGridOptions options;
        // One sheet per page, named "1쪽" and "2쪽".
        options.sheetPerPage = true;
        const SheetGrid grid = SheetGrid::build(report, options);
        QCOMPARE(grid.sheets.size(), size_t(2));
        for (int p = 0; p < 2; ++p) {
            const Sheet& s = grid.sheets[p];
            QCOMPARE(s.name, QStringLiteral("%1쪽").arg(p + 1));
            checkNoOverlap(s);
            // Each sheet keeps its own page's header and footer, unlike the single-sheet layout.
            QVERIFY(cellOf(s, QStringLiteral("이름")));
            QVERIFY(cellOf(s, QStringLiteral("%1쪽").arg(p + 1)));
            QVERIFY(cellOf(s, QStringLiteral("합계%1").arg(p)));
            QVERIFY(s.pageBreaks.empty());
        }
        // The same columns on every sheet.
        QCOMPARE(grid.sheets[1].columnWidths, grid.sheets[0].columnWidths);
        // Stopping at the second page stops the work.
        const SheetGrid stopped = SheetGrid::build(report, options, [](int p) { return p < 1; });
        QVERIFY(stopped.sheets.size() < 2);
    }

    void overlapsNeverMerge_data()
    {
        QTest::addColumn<QList<QRectF>>("rects");
        // Rectangles that overlap in different ways: partly, nested, identical, tall across wide,
        // and one of zero width on another's left edge.
        QTest::addRow("half over the next")
            << QList<QRectF>{{0, 0, 150, 20}, {100, 0, 100, 20}, {0, 20, 200, 20}};
        QTest::addRow("inside another") << QList<QRectF>{{0, 0, 200, 40}, {50, 0, 50, 20}};
        QTest::addRow("same box") << QList<QRectF>{{0, 0, 100, 20}, {0, 0, 100, 20}};
        QTest::addRow("tall over wide")
            << QList<QRectF>{{0, 0, 50, 60}, {0, 20, 200, 20}, {60, 40, 100, 20}};
        QTest::addRow("zero width") << QList<QRectF>{{10, 0, 0, 20}, {10, 0, 100, 20}};
    }

    void overlapsNeverMerge()
    {
        QFETCH(QList<QRectF>, rects);
        QList<Placed> items;
        for (int k = 0; k < rects.size(); ++k)
            items.append({QStringLiteral("v%1").arg(k), rects[k]});
        // Default options, so everything goes on one sheet.
        const SheetGrid grid = SheetGrid::build(onePage(items), {});
        const Sheet& s = grid.sheets.at(0);
        checkNoOverlap(s);
        // Every value is somewhere, in a cell of its own or with the cell it lies under.
        for (const Placed& p : items) {
            bool found = false;
            for (const SheetCell& c : s.cells)
                found = found || c.text.split(QLatin1Char('\n')).contains(p.text);
            QVERIFY2(found, qPrintable(p.text));
        }
    }

    void gaps_data()
    {
        QTest::addColumn<QList<QRectF>>("rects");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QList<double>>("heights");
        // A 5 px gap between columns and a 3 px gap between rows are narrow enough to join the
        // cells before them: widths 105 and 50, heights 23 and 20.
        QTest::addRow("narrow gaps absorbed")
            << QList<QRectF>{{0, 0, 100, 20}, {105, 0, 50, 20}, {0, 23, 100, 20}}
            << QList<double>{105, 50} << QList<double>{23, 20};
        // Gaps of 30 px become an empty column and an empty row of their own: widths 100, 30, 50
        // and heights 20, 30, 20.
        QTest::addRow("wide gaps kept")
            << QList<QRectF>{{0, 0, 100, 20}, {130, 0, 50, 20}, {0, 50, 100, 20}}
            << QList<double>{100, 30, 50} << QList<double>{20, 30, 20};
        // The 1 px offsets snap to the nearest edges: the second column runs from 100 to 101.5 +
        // 40 = 141.5, so it is 41.5 wide, and the item at y 1 ends at 20 and shares row 0.
        QTest::addRow("jitter snapped")
            << QList<QRectF>{{0, 0, 100, 20}, {1, 20, 100, 20}, {101.5, 1, 40, 19}}
            << QList<double>{100, 41.5} << QList<double>{20, 20};
    }

    void gaps()
    {
        QFETCH(QList<QRectF>, rects);
        QFETCH(QList<double>, widths);
        QFETCH(QList<double>, heights);
        QList<Placed> items;
        for (const QRectF& r : rects)
            items.append({QStringLiteral("x"), r});
        // Every item's text is "x", because only the grid sizes are compared.
        const Sheet s = SheetGrid::build(onePage(items), {}).sheets.at(0);
        QCOMPARE(QList<double>(s.columnWidths.begin(), s.columnWidths.end()), widths);
        QCOMPARE(QList<double>(s.rowHeights.begin(), s.rowHeights.end()), heights);
    }

    void stylesAreShared()
    {
        PreparedReport report;
        ItemStyle plain;
        ItemStyle boxed;
        boxed.font.name = QStringLiteral("맑은 고딕");
        boxed.font.pixelHeight = 16;
        // Bold and underline together with a left and bottom frame, to check that each one carries
        // over.
        boxed.font.style = FontSpec::Bold | FontSpec::Underline;
        boxed.frame.sides = FrameSpec::Left | FrameSpec::Bottom;
        boxed.fill = QColor(Qt::yellow);
        ItemStyle money = plain;
        // The same look as plain plus a numeric format, which the grid must keep as a style of its
        // own.
        money.format = {DisplayFormat::Numeric, QStringLiteral("%2.0n"), ".", ","};
        const int a = report.styleIndex(plain), b = report.styleIndex(boxed),
                  m = report.styleIndex(money);
        report.pages.emplace_back();
        // 150 items use three ItemStyles, so shared looks must give three grid styles, not one per
        // cell.
        for (int row = 0; row < 50; ++row) {
            auto& items = report.pages.back().items;
            items.push_back(textItem(QRectF(0, row * 20, 100, 20), QStringLiteral("a"), {}, a));
            items.push_back(textItem(QRectF(100, row * 20, 100, 20), QStringLiteral("b"), {}, b));
            // The shown text comes from the formatter the report uses, so SheetValues must read it
            // back: row 5 gives 5000, shown as "5,000".
            items.push_back(
                textItem(QRectF(200, row * 20, 100, 20),
                         DisplayFormatter::formatNumber(row * 1000, money.format.formatString,
                                                        QLatin1Char('.'), QLatin1Char(',')),
                         {}, m));
        }
        const SheetGrid grid = SheetGrid::build(report, {});
        // Plain text, the boxed look, and the plain look with the numbers' format.
        QCOMPARE(grid.styles.size(), size_t(3));
        const Sheet& s = grid.sheets[0];
        // Cells follow row-major order, so index 1 is the boxed "b" of row 0.
        const SheetStyle& boxedStyle = grid.styles[s.cells[1].style];
        QCOMPARE(boxedStyle.fontName, QStringLiteral("맑은 고딕"));
        // A 16 px font is 16 x 72 / 96 = 12 points.
        QCOMPARE(boxedStyle.fontPoints, 12.0);
        QVERIFY(boxedStyle.bold && boxedStyle.underline && !boxedStyle.italic);
        QCOMPARE(boxedStyle.borders, FrameSpec::Left | FrameSpec::Bottom);
        QCOMPARE(boxedStyle.fill, QColor(Qt::yellow));
        // Index 5 x 3 + 2 is the third cell of row 5.
        const SheetCell& thousands = s.cells[5 * 3 + 2];
        QCOMPARE(thousands.text, QStringLiteral("5,000"));
        QCOMPARE(int(thousands.type), int(SheetCell::Number));
        QCOMPARE(grid.styles[thousands.style].numberFormat, QStringLiteral("#,##0"));
    }

    void options()
    {
        XlsxExport e;
        // sheets accepts "page" and breaks accepts "off"; an unknown value or an unknown key is
        // refused.
        QVERIFY(e.setOption(QStringLiteral("sheets"), QStringLiteral("page")));
        QVERIFY(e.setOption(QStringLiteral("breaks"), QStringLiteral("off")));
        QVERIFY(!e.setOption(QStringLiteral("sheets"), QStringLiteral("many")));
        QVERIFY(!e.setOption(QStringLiteral("breaks"), QStringLiteral("maybe")));
        QVERIFY(!e.setOption(QStringLiteral("colour"), true));
        // Two options are listed, sheets then breaks, holding the values just set; breaks reads
        // back as the bool false.
        const QList<ExportOption> list = e.options();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].value.toString(), QStringLiteral("page"));
        QCOMPARE(list[1].value.toBool(), false);
        QVERIFY(ReportExport::extensions().contains(QStringLiteral("xlsx")));
        auto byName = ReportExport::forExtension(QStringLiteral("XLSX"));
        // The upper-case lookup finds the exporter by its lower-case extension.
        QVERIFY(byName && byName->extension() == QLatin1String("xlsx"));
    }

    void failingDevice()
    {
        test::FailDevice device;
        XlsxExport e;
        QVERIFY(!e.write(twoPageList(), &device));
        // The error from FailDevice is expected to appear in the xlsx exporter's message.
        QVERIFY(e.errorString().contains(QStringLiteral("disk full")));
    }

    void customerListReadsBack()
    {
        // Reading back needs LibreOffice, so the slot is skipped where soffice is not found.
        if (OfficeReader::soffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const int count = 90;
        const test::CustomerList list(count);
        const PreparedReport& prepared = *list.prepared;
        // 90 customers must spill onto at least two pages, so that furniture and page breaks are
        // exercised.
        QVERIFY(prepared.pages.size() >= 2);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        {
            // The file is closed at the end of this block, before LibreOffice reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            XlsxExport e;
            QVERIFY2(e.write(prepared, &file), qPrintable(e.errorString()));
        }
        // The grid built in-process is the reference for the column count and the page breaks.
        const SheetGrid grid = SheetGrid::build(prepared, {});
        QString log;
        const auto sheets = OfficeReader::readSheets(path, &log);
        QVERIFY2(sheets.size() == 1, qPrintable(log));
        const OfficeReader::SheetRows& rows = sheets[0];
        size_t columns = 0;
        for (const OfficeReader::Row& row : rows)
            columns = std::max(columns, row.size());
        // The widest row must match both the grid's columns and the fixture's customer columns.
        QCOMPARE(columns, grid.sheets[0].columnWidths.size());
        QCOMPARE(columns, size_t(test::CustomerColumns));

        // The header once, every customer in order, the last page's footer.
        QCOMPARE(rows.at(0).at(0).value, QStringLiteral("이름"));
        // Text cells are expected to read back quoted, and numbers and dates unquoted.
        QVERIFY(rows.at(0).at(0).quoted);
        int headers = 0;
        for (const OfficeReader::Row& row : rows)
            headers += row.at(0).value == QStringLiteral("이름");
        QCOMPARE(headers, 1);
        const OfficeReader::Row& first = rows.at(1);
        QCOMPARE(first.at(0).value, QStringLiteral("김민준1"));
        QVERIFY(first.at(0).quoted);
        // The zip code "01234" must stay text so that its leading zero survives.
        QCOMPARE(first.at(1).value, QStringLiteral("01234"));
        QVERIFY(first.at(1).quoted);
        QCOMPARE(first.at(2).value, QStringLiteral("1234567"));
        QVERIFY(!first.at(2).quoted);
        // A percentage, two decimals and a date: numbers shown through their formats.
        QCOMPARE(first.at(3).value, QStringLiteral("12.5%"));
        QVERIFY(!first.at(3).quoted);
        QCOMPARE(first.at(4).value, QStringLiteral("3.25"));
        QVERIFY(!first.at(4).quoted);
        QCOMPARE(first.at(5).value, QStringLiteral("2024-01-01"));
        QVERIFY(!first.at(5).quoted);
        // With the header at row 0, customer n is at row n, so the last customer is at row 90.
        const OfficeReader::Row& last = rows.at(count);
        QCOMPARE(last.at(0).value, QStringLiteral("정도윤90"));
        QCOMPARE(last.at(2).value, QStringLiteral("1323567"));
        // The final row is the last page's footer, which names the page count.
        QCOMPARE(rows.back().at(5).value, QStringLiteral("%1쪽").arg(prepared.pages.size()));

        // A printed page starts where each report page did.
        const QByteArray fods = test::flatOds(path, &log);
        QVERIFY2(!fods.isEmpty(), qPrintable(log));
        // One break for each page after the first.
        QCOMPARE(grid.sheets[0].pageBreaks.size(), prepared.pages.size() - 1);
        // The breaks LibreOffice finds in the flat ODS must be at the grid's rows.
        QCOMPARE(test::pageBreakRows(fods), grid.sheets[0].pageBreaks);
        // The looks: Korean font names, bold headings with a bottom border.
        const QString styles = QString::fromUtf8(fods);
        QVERIFY(styles.contains(QStringLiteral("\"맑은 고딕\"")));
        QVERIFY(styles.contains(QStringLiteral("\"굴림\"")));
        QVERIFY(styles.contains(QStringLiteral("fo:font-weight=\"bold\"")));
        QVERIFY(styles.contains(QStringLiteral("fo:border-bottom=\"")));
    }

    void sheetPerPageReadsBack()
    {
        if (OfficeReader::soffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const test::CustomerList list(60);
        const PreparedReport& prepared = *list.prepared;
        QVERIFY(prepared.pages.size() >= 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pages.xlsx"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Uses the registry and the string option instead of an XlsxExport object.
            auto e = ReportExport::forExtension(QStringLiteral("xlsx"));
            QVERIFY(e->setOption(QStringLiteral("sheets"), QStringLiteral("page")));
            QVERIFY2(e->write(prepared, &file), qPrintable(e->errorString()));
        }
        QString log;
        const auto sheets = OfficeReader::readSheets(path, &log);
        // One sheet for each report page.
        QCOMPARE(sheets.size(), prepared.pages.size());
        // The first sheet's name, "1쪽", must appear in the reader's log.
        QVERIFY2(log.contains(QStringLiteral("1쪽")), qPrintable(log));
        for (size_t p = 0; p < sheets.size(); ++p) {
            QCOMPARE(sheets[p].at(0).at(0).value, QStringLiteral("이름"));
            // Each sheet starts with the header and ends with that page's footer.
            QCOMPARE(sheets[p].back().at(5).value, QStringLiteral("%1쪽").arg(p + 1));
        }
    }
};

QTEST_GUILESS_MAIN(TstReportExportSheets)
#include "tst_report_export_sheets.moc"
