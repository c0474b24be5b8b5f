// The Excel 2003 XML and OpenDocument spreadsheet exports, read back by LibreOffice.
#include "FailDevice.h"
#include "SheetReportData.h"
#include "report/export/OdsExport.h"
#include "report/export/SheetExport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

// Writes grid to path in the format of extension.
bool writeGrid(const QString& extension, const SheetGrid& grid, const QString& path, QString* error)
{
    // Returns false without touching error when the file cannot be opened, so callers see an empty
    // message in that case.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Looks the exporter up by extension, then requires it to be a SheetExport; any other exporter
    // type makes ok false without writing.
    auto exporter = ReportExport::forExtension(extension);
    auto* sheets = dynamic_cast<SheetExport*>(exporter.get());
    // Hands the grid straight to the sheet writer, so the test exercises cell, style and merge
    // output without building a grid from a prepared report.
    const bool ok = sheets && sheets->writeGrid(grid, nullptr, QString(), &file);
    *error = exporter->errorString();
    return ok;
}

// The first sheet's cells as LibreOffice shows them (through their number formats).
OfficeReader::SheetRows shownCells(const QString& path, QString* log)
{
    QTemporaryDir dir;
    // Has LibreOffice convert the file to CSV in a temporary directory and returns the produced
    // file names; any conversion messages go to log.
    const QStringList files = OfficeReader::convert(
        path,
        QStringLiteral(
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,1"),
        &dir, log);
    // When conversion produced nothing, value(0) yields an empty path, the open fails and an empty
    // row list is returned.
    QFile file(files.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Carriage returns are dropped before parsing, so rows are split on line feeds only.
    const QString text = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
    OfficeReader::SheetRows rows;
    // parseCsvLine advances pos past each parsed line, so the loop ends once pos reaches the end
    // of the text.
    for (qsizetype pos = 0; pos < text.size();)
        rows.push_back(OfficeReader::parseCsvLine(text, &pos));
    return rows;
}

// Returns the first row, in order, whose first field equals first; empty rows are skipped. The
// pointer stays valid only while rows lives.
const OfficeReader::Row* rowStarting(const OfficeReader::SheetRows& rows, const QString& first)
{
    for (const OfficeReader::Row& row : rows)
        if (!row.empty() && row.front().value == first)
            return &row;
    return nullptr;
}

} // namespace

class TstReportExportSheets2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test here reads files back through LibreOffice, so the whole test case is skipped
        // when no soffice executable is found.
        if (OfficeReader::soffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
    }

    // Four rows: each of the two formats, written once as a single sheet and once with one sheet
    // per page.
    void customerListReadsBack_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("sheetPerPage");
        for (const char* ext : {"xml", "ods"}) {
            QTest::addRow("%s one sheet", ext) << QString::fromLatin1(ext) << false;
            QTest::addRow("%s sheet per page", ext) << QString::fromLatin1(ext) << true;
        }
    }

    void customerListReadsBack()
    {
        QFETCH(QString, extension);
        QFETCH(bool, sheetPerPage);
        // Ninety customers are enough for at least two pages, which the sheet-per-page rows need
        // to show more than one sheet.
        const test::CustomerList list(90);
        const PreparedReport& prepared = *list.prepared;
        QVERIFY(prepared.pages.size() >= 2);

        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        // The "sheets" option must be accepted by both exporters, with "page" or "one" as its
        // value.
        QVERIFY(e->setOption(QStringLiteral("sheets"),
                             sheetPerPage ? QStringLiteral("page") : QStringLiteral("one")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.") + extension);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY2(e->write(prepared, &file), qPrintable(e->errorString()));
        }
        // The grid is built separately with the same option to give the expected sheet count,
        // column counts and page breaks.
        SheetGridOptions options;
        options.sheetPerPage = sheetPerPage;
        const SheetGrid grid = SheetGrid::build(prepared, options);

        QString log;
        const std::vector<OfficeReader::SheetRows> sheets = OfficeReader::readSheets(path, &log);
        QVERIFY2(!sheets.empty(), qPrintable(log));
        QCOMPARE(sheets.size(), sheetPerPage ? prepared.pages.size() : size_t(1));
        QCOMPARE(sheets.size(), grid.sheets.size());
        for (size_t s = 0; s < sheets.size(); ++s) {
            // Each sheet's widest CSV row must match the number of column widths in the grid.
            size_t columns = 0;
            for (const OfficeReader::Row& row : sheets[s])
                columns = std::max(columns, row.size());
            QCOMPARE(columns, grid.sheets[s].columnWidths.size());
        }

        // Each customer's row is found by name in the first sheet that holds it, so page splitting
        // does not matter here.
        for (const test::Customer& c : list.customers) {
            const OfficeReader::Row* row = nullptr;
            for (const OfficeReader::SheetRows& sheet : sheets)
                if (!row)
                    row = rowStarting(sheet, c.name);
            QVERIFY2(row, qPrintable(c.name));
            QVERIFY(row->size() >= size_t(test::CustomerColumns));
            const OfficeReader::Row& r = *row;
            // Quoted fields mark text cells and unquoted fields mark numbers. Zip codes must stay
            // text, and the rate must show one decimal and a percent sign, for example 12.5 reads
            // back as "12.5%".
            QVERIFY(r[0].quoted);
            QCOMPARE(r[1].value, c.zip);
            QVERIFY(r[1].quoted);
            QVERIFY2(!r[2].quoted, qPrintable(r[2].value));
            QCOMPARE(r[2].value.toDouble(), c.amount);
            QVERIFY2(!r[3].quoted, qPrintable(r[3].value));
            QCOMPARE(r[3].value, QString::number(c.rate, 'f', 1) + QLatin1Char('%'));
            QVERIFY2(!r[4].quoted, qPrintable(r[4].value));
            QCOMPARE(r[4].value.toDouble(), c.points);
            QVERIFY2(!r[5].quoted, qPrintable(r[5].value));
            QCOMPARE(QDate::fromString(r[5].value, Qt::ISODate), c.joined);
        }
        // Page breaks are checked only for the single-sheet layout, where breaks are kept inside
        // one sheet.
        if (!sheetPerPage) {
            std::vector<int> breaks = grid.sheets[0].pageBreaks;
            // Breaks at row 0 are removed before comparing, so only the remaining rows are
            // expected in the written document.
            breaks.erase(std::remove(breaks.begin(), breaks.end(), 0), breaks.end());
            QVERIFY(!breaks.empty());
            // An .ods file is first flattened with flatOds, while the Excel XML file is read as it
            // is.
            const QByteArray document = extension == QLatin1String("ods")
                                            ? test::flatOds(path, &log)
                                            : test::readFile(path);
            QVERIFY2(!document.isEmpty(), qPrintable(log));
            QCOMPARE(test::pageBreakRows(document), breaks);
        }
        // The page header's row, once per sheet.
        for (const OfficeReader::SheetRows& sheet : sheets)
            QCOMPARE(std::count_if(sheet.begin(), sheet.end(),
                                   [](const OfficeReader::Row& row) {
                                       // Each sheet must contain the header row exactly once, as
                                       // quoted text.
                                       return row.front().value == QStringLiteral("이름") &&
                                              row.front().quoted;
                                   }),
                     1);
    }

    void handBuiltGridReadsBack_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addRow("xml") << QStringLiteral("xml");
        QTest::addRow("ods") << QStringLiteral("ods");
    }

    // Merged areas, a control character and markup characters in a text, kept spaces,
    // line breaks, and numbers, percentages and dates through their formats.
    void handBuiltGridReadsBack()
    {
        QFETCH(QString, extension);
        SheetGrid grid;
        // Nine styles, so cell style indexes 0 to 8 are all valid; style 0 keeps the defaults.
        grid.styles.resize(9);
        grid.styles[1].bold = true;
        grid.styles[1].fill = QColor(0xF0, 0xF0, 0xF0);
        grid.styles[1].borders = FrameSpec::Left | FrameSpec::Bottom;
        grid.styles[1].hAlign = HAlign::Center;
        grid.styles[1].wrap = true;
        grid.styles[1].fontName = QStringLiteral("돋움체");
        grid.styles[2].numberFormat = QStringLiteral("#,##0.00");
        grid.styles[3].numberFormat = QStringLiteral("yyyy-mm-dd hh:mm");
        grid.styles[4].numberFormat = QStringLiteral("0%");
        grid.styles[5].numberFormat = QStringLiteral("#,##0");
        grid.styles[6].numberFormat = QStringLiteral("0.00%");
        grid.styles[7].numberFormat = QStringLiteral("yyyy\"년\" m\"월\" d\"일\"");
        grid.styles[8].numberFormat = QStringLiteral("hh:mm:ss");
        Sheet sheet;
        // The name holds brackets and a slash, and the same sheet is added twice further down.
        sheet.name = QStringLiteral("목록[1]/2");
        sheet.columnWidths = {100, 80, 120, 60};
        sheet.rowHeights = {20, 20, 20, 20};
        const QDateTime when(QDate(2024, 3, 5), QTime(10, 20));
        // Spans default to 1, so only merged cells pass rowSpan or columnSpan.
        const auto cell = [](int row, int column, SheetCell::Type type, const QString& text,
                             double number, int style, int rowSpan = 1, int columnSpan = 1) {
            SheetCell c;
            c.row = row;
            c.column = column;
            c.type = type;
            c.text = text;
            c.number = number;
            c.style = style;
            c.rowSpan = rowSpan;
            c.columnSpan = columnSpan;
            return c;
        };
        sheet.cells = {
            cell(0, 0, SheetCell::Text, QStringLiteral("병합 제목"), 0, 1, 1, 2),
            cell(0, 2, SheetCell::Text,
                 QStringLiteral("a\x01"
                                "b\x0b"
                                "c <&> \"q\""),
                 0, 0),
            cell(1, 0, SheetCell::Text, QStringLiteral("세로"), 0, 1, 2, 1),
            cell(1, 1, SheetCell::Number, QStringLiteral("1,234.50"), 1234.5, 2),
            cell(1, 2, SheetCell::Number, QStringLiteral("25%"), 0.25, 4),
            cell(1, 3, SheetCell::Text, QStringLiteral("끝"), 0, 0),
            cell(2, 1, SheetCell::Date, QStringLiteral("2024-03-05 10:20"),
                 SheetCell::serialOf(when), 3),
            cell(2, 2, SheetCell::Text, QStringLiteral("  두 칸\t탭\r\n다음 줄"), 0, 0),
            cell(3, 0, SheetCell::Number, QStringLiteral("1,234,567"), 1234567, 5),
            cell(3, 1, SheetCell::Number, QStringLiteral("12.50%"), 0.125, 6),
            cell(3, 2, SheetCell::Date, QStringLiteral("2024년 3월 5일"),
                 SheetCell::serialOf(QDateTime(QDate(2024, 3, 5), QTime())), 7),
            cell(3, 3, SheetCell::Date, QStringLiteral("10:20:30"),
                 SheetCell::serialOf(QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30))), 8),
        };
        grid.sheets.push_back(sheet);
        grid.sheets.push_back(sheet); // the same name again must become unique

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.") + extension);
        QString error;
        QVERIFY2(writeGrid(extension, grid, path, &error), qPrintable(error));
        QString log;
        const auto sheets = OfficeReader::readSheets(path, &log);
        // Both copies of the sheet must read back, which also requires the repeated name to be
        // written as two separate sheets.
        QCOMPARE(sheets.size(), size_t(2));
        const OfficeReader::SheetRows& rows = sheets[0];
        QVERIFY2(rows.size() >= 3, qPrintable(log));
        // Returns an empty Field for columns past the end of a row, since CSV rows stop at their
        // last filled cell.
        const auto value = [&](int r, int c) {
            return size_t(c) < rows[size_t(r)].size() ? rows[size_t(r)][size_t(c)]
                                                      : OfficeReader::Field();
        };
        QCOMPARE(value(0, 0).value, QStringLiteral("병합 제목"));
        // The cell covered by the two-column merge reads back empty.
        QCOMPARE(value(0, 1).value, QString());
        // The control characters \x01 and \x0b are gone, while <, &, > and the quotes survive.
        QCOMPARE(value(0, 2).value, QStringLiteral("abc <&> \"q\""));
        QCOMPARE(value(1, 0).value, QStringLiteral("세로"));
        QCOMPARE(value(1, 1).value.toDouble(), 1234.5);
        QVERIFY(!value(1, 1).quoted);
        QCOMPARE(value(1, 2).value, QStringLiteral("25%"));
        QVERIFY(!value(1, 2).quoted);
        QCOMPARE(value(1, 3).value, QStringLiteral("끝"));
        // The cell covered by the two-row merge reads back empty.
        QCOMPARE(value(2, 0).value, QString());
        QVERIFY(!value(2, 1).quoted);
        // The date must come back as the same moment, 2024-03-05 10:20.
        QCOMPARE(QDateTime::fromString(value(2, 1).value, QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 when);
        // Leading spaces and the tab are kept, and the \r\n line break comes back as a single \n.
        QCOMPARE(value(2, 2).value, QStringLiteral("  두 칸\t탭\n다음 줄"));

        // Numbers and dates show as the report showed them.
        const OfficeReader::SheetRows shown = shownCells(path, &log);
        QVERIFY2(shown.size() >= 4, qPrintable(log));
        for (const SheetCell& c : sheet.cells) {
            if (c.type == SheetCell::Text)
                continue;
            // The cell rows run from 0 to 3, so the size check above keeps shown[c.row] in range.
            QVERIFY(size_t(c.column) < shown[size_t(c.row)].size());
            QCOMPARE(shown[size_t(c.row)][size_t(c.column)].value, c.text);
        }
    }

    // Uses the same two format rows as the hand-built grid test.
    void failingDeviceGivesAnError_data() { handBuiltGridReadsBack_data(); }

    void failingDeviceGivesAnError()
    {
        QFETCH(QString, extension);
        const test::CustomerList list(5);
        const PreparedReport& prepared = *list.prepared;
        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        test::FailDevice device;
        // Writing to a device that fails must return false and must not count as a cancellation.
        QVERIFY(!e->write(prepared, &device));
        QVERIFY(!e->wasCancelled());
        // The exporter's error must carry the text "disk full".
        QVERIFY(e->errorString().contains(QLatin1String("disk full")));
    }

    void odsMimetypeComesFirstUncompressed()
    {
        const test::CustomerList list(3);
        const PreparedReport& prepared = *list.prepared;
        OdsExport e;
        // An in-memory buffer keeps the raw archive bytes so their exact offsets can be checked.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(e.write(prepared, &buffer));
        // The local header is 30 bytes; a stored entry's name and data follow it as they are.
        QCOMPARE(buffer.data().mid(30, 8 + 46),
                 QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"));
    }
};

// Runs the private slots in order, with initTestCase first so a missing LibreOffice skips
// everything.
QTEST_MAIN(TstReportExportSheets2)
#include "tst_report_export_sheets2.moc"
