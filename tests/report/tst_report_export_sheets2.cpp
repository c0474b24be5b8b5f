// The Excel 2003 XML and OpenDocument spreadsheet exports, read back by LibreOffice.
#include "CsvReport.h"
#include "FailDevice.h"
#include "OfficeReader.h"
#include "report/export/OdsExport.h"
#include "report/export/SheetExport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

// A customer list: Korean names, zip codes as text, an amount shown with thousands
// separators, a rate with two decimals and a date; a page header and a page footer.
const char* const ListTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.3" ReportOptions.Name="고객 목록">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Left="0" Top="20" Width="718" Height="22">
      <TfrxMemoView Name="HName" Left="0" Top="0" Width="120" Height="20" Font.Style="1" Frame.Typ="8" Text="이름"/>
      <TfrxMemoView Name="HZip" Left="120" Top="0" Width="70" Height="20" Font.Style="1" Frame.Typ="8" Text="우편번호"/>
      <TfrxMemoView Name="HAmount" Left="190" Top="0" Width="110" Height="20" Font.Style="1" Frame.Typ="8" Text="금액"/>
      <TfrxMemoView Name="HRate" Left="300" Top="0" Width="80" Height="20" Font.Style="1" Frame.Typ="8" Text="비율"/>
      <TfrxMemoView Name="HJoined" Left="380" Top="0" Width="100" Height="20" Font.Style="1" Frame.Typ="8" Text="가입일"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Left="0" Top="60" Width="718" Height="20" DataSetName="RPTDB">
      <TfrxMemoView Name="Name" Left="0" Top="0" Width="120" Height="20" Text="[RPTDB.&#34;name&#34;]"/>
      <TfrxMemoView Name="Zip" Left="120" Top="0" Width="70" Height="20" Text="[RPTDB.&#34;zip&#34;]"/>
      <TfrxMemoView Name="Amount" Left="190" Top="0" Width="110" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.0n" DisplayFormat.DecimalSeparator="." DisplayFormat.ThousandSeparator="," Text="[RPTDB.&#34;amount&#34;]"/>
      <TfrxMemoView Name="Rate" Left="300" Top="0" Width="80" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2f" DisplayFormat.DecimalSeparator="." Text="[RPTDB.&#34;rate&#34;]"/>
      <TfrxMemoView Name="Joined" Left="380" Top="0" Width="100" Height="20" DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="yyyy-mm-dd" Text="[RPTDB.&#34;joined&#34;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Left="0" Top="100" Width="718" Height="22">
      <TfrxMemoView Name="PageNo" Left="380" Top="0" Width="100" Height="20" Text="[Page#]쪽"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)";

struct Customer {
    QString name, zip;
    double amount, rate;
    QDate joined;
};

std::vector<Customer> customerRows(int count)
{
    static const char* const family[] = {"김민준", "이서연", "박지훈", "최수아", "정도윤"};
    std::vector<Customer> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QString::fromUtf8(family[i % 5]) + QString::number(i + 1),
                        i == 0
                            ? QStringLiteral("01234")
                            : QStringLiteral("%1").arg(i * 371 % 100000, 5, 10, QLatin1Char('0')),
                        1234567.0 + i * 1000, 12.5 + i, QDate(2024, 1, 1).addDays(i * 3)});
    return rows;
}

QByteArray csvOf(const std::vector<Customer>& rows)
{
    QByteArray csv = "name,zip,amount,rate,joined\n";
    for (const Customer& c : rows)
        csv += QStringLiteral("%1,%2,%3,%4,%5\n")
                   .arg(c.name, c.zip, QString::number(c.amount, 'f', 0),
                        QString::number(c.rate, 'f', 2), c.joined.toString(Qt::ISODate))
                   .toUtf8();
    return csv;
}

// Writes grid to path in the format of extension.
bool writeGrid(const QString& extension, const SheetGrid& grid, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto exporter = ReportExport::forExtension(extension);
    auto* sheets = dynamic_cast<SheetExport*>(exporter.get());
    const bool ok = sheets && sheets->writeGrid(grid, nullptr, QString(), &file);
    *error = exporter->errorString();
    return ok;
}

// The first sheet's cells as LibreOffice shows them (through their number formats).
OfficeReader::SheetRows shownCells(const QString& path, QString* log)
{
    QTemporaryDir dir;
    const QStringList files = OfficeReader::convert(
        path,
        QStringLiteral(
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true,false,false,1"),
        &dir, log);
    QFile file(files.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
    OfficeReader::SheetRows rows;
    for (qsizetype pos = 0; pos < text.size();)
        rows.push_back(OfficeReader::parseCsvLine(text, &pos));
    return rows;
}

const OfficeReader::Row* rowStarting(const OfficeReader::SheetRows& rows, const QString& first)
{
    for (const OfficeReader::Row& row : rows)
        if (!row.empty() && row.front().value == first)
            return &row;
    return nullptr;
}

// The rows (from 0) of the first sheet that start a new printed page: as LibreOffice reads
// them from an .ods; from the workbook's row breaks in an .xml (LibreOffice does not take
// those over for rows that hold cells), which count rows from 0 too.
std::vector<int> pageBreakRows(const QString& path, QString* log)
{
    QTemporaryDir dir;
    const bool ods = path.endsWith(QLatin1String(".ods"));
    QFile file(ods ? OfficeReader::convert(path, QStringLiteral("fods"), &dir, log).value(0)
                   : path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QSet<QString> breakingStyles;
    QString style;
    std::vector<int> rows;
    int row = 0, tables = 0;
    while (!xml.atEnd() && tables < 2) {
        if (!xml.readNextStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("Worksheet"))
            ++tables;
        else if (xml.qualifiedName() == QLatin1String("x:Row") && tables == 1)
            rows.push_back(xml.readElementText().toInt());
        else if (xml.qualifiedName() == QLatin1String("style:style"))
            style = a.value(QLatin1String("style:name")).toString();
        else if (xml.qualifiedName() == QLatin1String("style:table-row-properties") &&
                 a.value(QLatin1String("fo:break-before")) == QLatin1String("page"))
            breakingStyles.insert(style);
        else if (xml.qualifiedName() == QLatin1String("table:table"))
            ++tables;
        else if (xml.qualifiedName() == QLatin1String("table:table-row") && tables == 1) {
            if (breakingStyles.contains(a.value(QLatin1String("table:style-name")).toString()))
                rows.push_back(row);
            row += std::max(1, a.value(QLatin1String("table:number-rows-repeated")).toInt());
        }
    }
    return rows;
}

} // namespace

class TstReportExportSheets2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (OfficeReader::soffice().isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
    }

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
        const std::vector<Customer> customers = customerRows(90);
        test::CsvReport report;
        report.bind(QStringLiteral("RPTDB"), csvOf(customers));
        const PreparedReport& prepared = report.run(ListTemplate);
        QVERIFY(prepared.pages.size() >= 2);

        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        QVERIFY(e->setOption(QStringLiteral("sheets"),
                             sheetPerPage ? QStringLiteral("page") : QStringLiteral("one")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.") + extension);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY2(e->write(prepared, &file), qPrintable(e->errorString()));
        }
        SheetGridOptions options;
        options.sheetPerPage = sheetPerPage;
        const SheetGrid grid = SheetGrid::build(prepared, options);

        QString log;
        const std::vector<OfficeReader::SheetRows> sheets = OfficeReader::readSheets(path, &log);
        QVERIFY2(!sheets.empty(), qPrintable(log));
        QCOMPARE(sheets.size(), sheetPerPage ? prepared.pages.size() : size_t(1));
        QCOMPARE(sheets.size(), grid.sheets.size());
        for (size_t s = 0; s < sheets.size(); ++s) {
            size_t columns = 0;
            for (const OfficeReader::Row& row : sheets[s])
                columns = std::max(columns, row.size());
            QCOMPARE(columns, grid.sheets[s].columnWidths.size());
        }

        for (const Customer& c : customers) {
            const OfficeReader::Row* row = nullptr;
            for (const OfficeReader::SheetRows& sheet : sheets)
                if (!row)
                    row = rowStarting(sheet, c.name);
            QVERIFY2(row, qPrintable(c.name));
            QVERIFY(row->size() >= 5);
            const OfficeReader::Row& r = *row;
            QVERIFY(r[0].quoted);
            QCOMPARE(r[1].value, c.zip);
            QVERIFY(r[1].quoted);
            QVERIFY2(!r[2].quoted, qPrintable(r[2].value));
            QCOMPARE(r[2].value.toDouble(), c.amount);
            QVERIFY2(!r[3].quoted, qPrintable(r[3].value));
            QCOMPARE(r[3].value.toDouble(), c.rate);
            QVERIFY2(!r[4].quoted, qPrintable(r[4].value));
            QCOMPARE(QDate::fromString(r[4].value, Qt::ISODate), c.joined);
        }
        if (!sheetPerPage) {
            std::vector<int> breaks = grid.sheets[0].pageBreaks;
            breaks.erase(std::remove(breaks.begin(), breaks.end(), 0), breaks.end());
            QVERIFY(!breaks.empty());
            QCOMPARE(pageBreakRows(path, &log), breaks);
        }
        // The page header's row, once per sheet.
        for (const OfficeReader::SheetRows& sheet : sheets)
            QCOMPARE(std::count_if(sheet.begin(), sheet.end(),
                                   [](const OfficeReader::Row& row) {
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
        sheet.name = QStringLiteral("목록[1]/2");
        sheet.columnWidths = {100, 80, 120, 60};
        sheet.rowHeights = {20, 20, 20, 20};
        const QDateTime when(QDate(2024, 3, 5), QTime(10, 20));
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
        QCOMPARE(sheets.size(), size_t(2));
        const OfficeReader::SheetRows& rows = sheets[0];
        QVERIFY2(rows.size() >= 3, qPrintable(log));
        const auto value = [&](int r, int c) {
            return size_t(c) < rows[size_t(r)].size() ? rows[size_t(r)][size_t(c)]
                                                      : OfficeReader::Field();
        };
        QCOMPARE(value(0, 0).value, QStringLiteral("병합 제목"));
        QCOMPARE(value(0, 1).value, QString());
        QCOMPARE(value(0, 2).value, QStringLiteral("abc <&> \"q\""));
        QCOMPARE(value(1, 0).value, QStringLiteral("세로"));
        QCOMPARE(value(1, 1).value.toDouble(), 1234.5);
        QVERIFY(!value(1, 1).quoted);
        QCOMPARE(value(1, 2).value, QStringLiteral("25%"));
        QVERIFY(!value(1, 2).quoted);
        QCOMPARE(value(1, 3).value, QStringLiteral("끝"));
        QCOMPARE(value(2, 0).value, QString());
        QVERIFY(!value(2, 1).quoted);
        QCOMPARE(QDateTime::fromString(value(2, 1).value, QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 when);
        QCOMPARE(value(2, 2).value, QStringLiteral("  두 칸\t탭\n다음 줄"));

        // Numbers and dates show as the report showed them.
        const OfficeReader::SheetRows shown = shownCells(path, &log);
        QVERIFY2(shown.size() >= 4, qPrintable(log));
        for (const SheetCell& c : sheet.cells) {
            if (c.type == SheetCell::Text)
                continue;
            QVERIFY(size_t(c.column) < shown[size_t(c.row)].size());
            QCOMPARE(shown[size_t(c.row)][size_t(c.column)].value, c.text);
        }
    }

    void failingDeviceGivesAnError_data() { handBuiltGridReadsBack_data(); }

    void failingDeviceGivesAnError()
    {
        QFETCH(QString, extension);
        test::CsvReport report;
        report.bind(QStringLiteral("RPTDB"), csvOf(customerRows(5)));
        const PreparedReport& prepared = report.run(ListTemplate);
        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        test::FailDevice device;
        QVERIFY(!e->write(prepared, &device));
        QVERIFY(!e->wasCancelled());
        QVERIFY(e->errorString().contains(QLatin1String("disk full")));
    }

    void odsMimetypeComesFirstUncompressed()
    {
        test::CsvReport report;
        report.bind(QStringLiteral("RPTDB"), csvOf(customerRows(3)));
        const PreparedReport& prepared = report.run(ListTemplate);
        OdsExport e;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(e.write(prepared, &buffer));
        // The local header is 30 bytes; a stored entry's name and data follow it as they are.
        QCOMPARE(buffer.data().mid(30, 8 + 46),
                 QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"));
    }
};

QTEST_MAIN(TstReportExportSheets2)
#include "tst_report_export_sheets2.moc"
