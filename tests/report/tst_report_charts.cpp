// Charts and cross-tabs: the series a chart evaluates from its data, the designer stream
// it reads its kinds from, its picture on the page, and the cells, totals and growth of
// cross-tabs.
#include "CsvReport.h"
#include "report/export/ReportExport.h"
#include "report/objects/ChartData.h"
#include "report/objects/ChartStream.h"
#include "report/render/PageRenderer.h"
#include "report/template/TemplateFormat.h"

#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace orvel::report;
using namespace orvel::report::objects;

namespace
{

// Every fixture path below is this folder plus a file name; the trailing slash lets names be
// appended directly.
const QString Fixtures = QStringLiteral(REPORT_TEST_DATA "/fixtures/charts/");

using Prepared = test::CsvReport;
using test::readFile;

/// A fixture of this folder prepared over its X.RPTDB.csv, if it has one.
const PreparedReport& prepareFixture(Prepared* p, const QString& name)
{
    // Fixtures without a matching CSV file run with no RPTDB data set bound.
    const QString csv = Fixtures + name + QStringLiteral(".RPTDB.csv");
    if (QFile::exists(csv))
        p->bind(QStringLiteral("RPTDB"), readFile(csv));
    // The report is run on the caller's Prepared, so each test keeps that object alive for as long
    // as it reads the returned report.
    return p->run(readFile(Fixtures + name + QStringLiteral(".fr3")));
}

// Copies the items of one kind from every page, in page order and then in each page's item order,
// so index 0 is the first such item printed.
std::vector<PreparedItem> itemsOf(const PreparedReport& r, PreparedItem::Kind kind)
{
    std::vector<PreparedItem> out;
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& it : page.items)
            if (it.kind == kind)
                out.push_back(it);
    return out;
}

/// A chart's series as "kind name colour: label=value ...", after its title and legend.
QStringList describe(const ChartData& d)
{
    // The first line holds the title and the legend flag; the expectations below show the flag as
    // 1 or 0.
    QStringList out{QStringLiteral("title=%1 legend=%2").arg(d.title).arg(d.legend)};
    for (const ChartSeries& s : d.series) {
        QStringList points;
        // The labels are read with value(), so a series with fewer labels than values gives empty
        // labels instead of reading out of range; the values are indexed directly.
        for (int i = 0; i < s.size(); ++i)
            points << QStringLiteral("%1=%2").arg(s.labels.value(i)).arg(s.values[i]);
        // For example "line 목표 #ff0000: 1분기=15 2분기=15 3분기=15"; a series without a colour of its
        // own shows "-".
        out << QStringLiteral("%1 %2 %3: %4")
                   .arg(ChartSeries::kindName(s.kind), s.name,
                        s.color.isValid() ? s.color.name() : QStringLiteral("-"),
                        points.join(QLatin1Char(' ')));
    }
    return out;
}

// The designer's binary component stream, for the scanner's tests.
QByteArray shortString(const QByteArray& s)
{
    // One length byte, then the bytes; the length is cast to char, so this only holds for strings
    // shorter than 256 bytes, as all the ones used here are.
    return char(s.size()) + s;
}
QByteArray component(const QByteArray& cls, const QByteArray& name, const QByteArray& props)
{
    // Class and name as short strings, the given property bytes, then two zero bytes, so
    // components built this way can be appended one after another as streamSeriesKinds does.
    return shortString(cls) + shortString(name) + props + QByteArray(2, '\0');
}
QByteArray wideString(const QString& s)
{
    // A marker byte, the UTF-16 unit count as a little-endian qint32, then each unit as two
    // little-endian bytes; "제목" thus takes 1 + 4 + 2 * 2 = 9 bytes.
    QByteArray b(1, char(18));
    char n[4];
    qToLittleEndian<qint32>(qint32(s.size()), n);
    b.append(n, 4);
    for (QChar c : s) {
        char u[2];
        qToLittleEndian<quint16>(c.unicode(), u);
        b.append(u, 2);
    }
    return b;
}

/// Whether a pixel is (nearly) a colour: edges are blended, insides are exact.
bool near(QRgb pixel, const QColor& c, int tolerance = 6)
{
    // Each channel may differ by up to the tolerance and alpha is ignored; pass 0 to match only
    // exact pixels and leave blended edges out.
    return std::abs(qRed(pixel) - c.red()) <= tolerance &&
           std::abs(qGreen(pixel) - c.green()) <= tolerance &&
           std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

/// Heights of the runs of columns holding a colour, left to right (the tallest column of
/// each run).
QList<int> barHeights(const QImage& img, const QColor& color)
{
    // One entry per run of adjacent columns that hold the colour; run counts the columns of the
    // current run and is reset by any column without the colour.
    QList<int> heights;
    int run = 0;
    for (int x = 0; x < img.width(); ++x) {
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            count += near(img.pixel(x, y), color);
        // For example, columns whose matching pixel counts are 0, 5, 7, 6, 0, 3 give heights [7,
        // 3]; two bars touching with no gap between them would merge into one run.
        if (count > 0) {
            if (run == 0)
                heights << 0;
            heights.back() = std::max(heights.back(), count);
            ++run;
        } else {
            run = 0;
        }
    }
    return heights;
}

/// A cross-tab's texts by place: the distinct tops are its rows, the distinct lefts its
/// columns; a cell spanning several shows at its first.
QList<QStringList> grid(const std::vector<PreparedItem>& items, const QStringList& skip = {})
{
    QList<int> tops, lefts;
    for (const PreparedItem& it : items)
        if (it.kind == PreparedItem::Text && !skip.contains(it.text)) {
            // Positions are scaled by ten and rounded, so texts whose tops differ by less than
            // about 0.05 share a row; 12.34 and 12.36 both become 123 and 124 respectively, so
            // they stay apart.
            const int top = qRound(it.rect.top() * 10), left = qRound(it.rect.left() * 10);
            if (!tops.contains(top))
                tops << top;
            if (!lefts.contains(left))
                lefts << left;
        }
    // Sorting turns the distinct tops into rows from top to bottom and the distinct lefts into
    // columns from left to right.
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    // Every cell starts empty; places without a text stay "" as the expected grids show, and a
    // spanning text fills only the first row and column it starts at.
    QList<QStringList> out(tops.size(), QStringList(lefts.size()));
    // The second pass looks up each text's row and column; if two texts share a place, the later
    // one wins.
    for (const PreparedItem& it : items)
        if (it.kind == PreparedItem::Text && !skip.contains(it.text))
            out[tops.indexOf(qRound(it.rect.top() * 10))]
               [lefts.indexOf(qRound(it.rect.left() * 10))] = it.text;
    return out;
}

// One A4 page with zero margins, so band and object coordinates are page coordinates.
QString page(const QString& bands)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">"
                          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                          "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
                          "%1</TfrxReportPage></TfrxReport>")
        .arg(bands);
}

// The object is always named X and 100 by 20; the element can be swapped for the designer-filled
// TfrxCrossView case.
QString crossTab(const QString& attributes, const QString& element = "TfrxDBCrossView")
{
    return QStringLiteral("<%1 Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" %2/>")
        .arg(element, attributes);
}

// Rows by region, columns by quarter, cells over amount; with no cell function given it sums, as
// the first crossTabSettings row shows.
const QString SalesCross =
    QStringLiteral("DataSetName=\"RPTDB\" RowFields.Text=\"region\" "
                   "ColumnFields.Text=\"quarter\" CellFields.Text=\"amount\"");

using Grid = QList<QStringList>;

} // namespace

// Tests of chart series, the designer chart stream, chart pictures, saved pages, template round
// trips and cross-tabs, each preparing its own report.
class TstReportCharts : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a fixture in this folder and the lines describe() gives for its only chart.
    void seriesFromData_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("bar over a data set, largest first")
            << "bar_chart"
            << QStringList{"title=지역별 매출 legend=1",
                           "bar 매출액 -: 서울=120 인천=90 부산=60 대구=30"};
        QTest::addRow("pie, legend turned off in the stream")
            << "pie_chart"
            << QStringList{"title=과일 비율 legend=0", "pie Series1 -: 사과=50 배=30 감=20"};
        // The label 기타 is the one point that sums whatever the top three leave out.
        QTest::addRow("line over a data band, top three and the rest")
            << "line_chart"
            << QStringList{"title= legend=1", "line 방문 -: 2월=40 3월=25 5월=30 기타=15"};
        // Only the line series carries its own colour; the bar series prints "-".
        QTest::addRow("bar and red line of fixed values")
            << "combo_chart"
            << QStringList{"title= legend=1", "bar 판매 -: 1분기=12 2분기=18 3분기=9",
                           "line 목표 #ff0000: 1분기=15 2분기=15 3분기=15"};
    }
    void seriesFromData()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, expected);
        Prepared p;
        // Each fixture must print exactly one chart item.
        const auto charts = itemsOf(prepareFixture(&p, fixture), PreparedItem::Chart);
        QCOMPARE(int(charts.size()), 1);
        QCOMPARE(describe(ChartData::fromText(charts[0].text)), expected);
    }

    // With points a=3 b=1 c=4 d=1 e=5, the top two are c and e, rest = 3 + 1 + 1 = 5; the top
    // three descending are e c a, rest = 1 + 1 = 2; a top N equal to the point count adds no rest
    // point.
    void sortAndTopN_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("topN");
        QTest::addColumn<QString>("expected");
        // Points a=3 b=1 c=4 d=1 e=5.
        QTest::addRow("as read") << "soNone" << 0 << "a=3 b=1 c=4 d=1 e=5";
        // The sort is stable: b and d both hold 1 and keep their reading order.
        QTest::addRow("ascending keeps equal values in order")
            << "soAscending" << 0 << "b=1 d=1 a=3 c=4 e=5";
        QTest::addRow("descending") << "soDescending" << 0 << "e=5 c=4 a=3 b=1 d=1";
        QTest::addRow("top two in reading order") << "soNone" << 2 << "c=4 e=5 rest=5";
        QTest::addRow("top three, descending") << "soDescending" << 3 << "e=5 c=4 a=3 rest=2";
        QTest::addRow("top as many as there are") << "soNone" << 5 << "a=3 b=1 c=4 d=1 e=5";
    }
    void sortAndTopN()
    {
        QFETCH(QString, order);
        QFETCH(int, topN);
        QFETCH(QString, expected);
        ChartSeries s;
        for (auto [label, value] : {std::pair("a", 3), {"b", 1}, {"c", 4}, {"d", 1}, {"e", 5}})
            s.add(QString::fromLatin1(label), value);
        // The order name is turned into a sort kind; the third argument is the label of the point
        // that collects what topN leaves out.
        s.arrange(ChartSeries::sortFromName(order), topN, QStringLiteral("rest"));
        QStringList points;
        for (int i = 0; i < s.size(); ++i)
            points << QStringLiteral("%1=%2").arg(s.labels[i]).arg(s.values[i]);
        QCOMPARE(points.join(QLatin1Char(' ')), expected);
    }

    // The stream starts with its header, then the chart component with an empty name and its title
    // and legend properties, then one component per series class.
    void streamSeriesKinds()
    {
        // The chart's own properties, then one component per series kind.
        QByteArray bytes = "TPF0" + shortString("TChart") + shortString("") +
                           shortString("Title.Text.Strings") + char(1) + wideString("제목") +
                           char(0) + shortString("Legend.Visible") + char(8) + char(0);
        // The class order fixes the expected kind order; each series is named after its component
        // unless it has a Title, as S1 shows with 가로.
        const QList<QByteArray> classes{"TBarSeries",  "THorizBarSeries", "TLineSeries",
                                        "TAreaSeries", "TPieSeries",      "TPointSeries"};
        for (int i = 0; i < classes.size(); ++i)
            bytes += component(classes[i], "S" + QByteArray::number(i),
                               i == 1 ? shortString("Title") + wideString("가로") +
                                            shortString("SeriesColor") + char(4) +
                                            QByteArray("\xff\x00\x00\x00", 4)
                                      : QByteArray());
        // A last zero byte closes the chart component's list of children.
        bytes += char(0);
        const ChartStreamInfo info = ChartStreamInfo::scan(bytes);
        QCOMPARE(info.title, QStringLiteral("제목"));
        // legendVisible is optional: here it must be present and false, not merely absent.
        QCOMPARE(info.legendVisible, std::optional<bool>(false));
        QStringList kinds;
        for (const auto& s : info.series)
            kinds << ChartSeries::kindName(s.kind) + QLatin1Char(':') + s.name;
        QCOMPARE(kinds,
                 QStringList({"bar:S0", "hbar:가로", "line:S2", "area:S3", "pie:S4", "point:S5"}));
        QCOMPARE(info.series[1].color, QColor(255, 0, 0));
        // A series without a SeriesColor property has an invalid colour.
        QVERIFY(!info.series[0].color.isValid());

        // Cut anywhere, the stream gives what precedes the cut and never reads past it.
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            // Each prefix from 0 bytes up to one byte short of the whole is scanned; none may give
            // more series than the full stream.
            const ChartStreamInfo part = ChartStreamInfo::scan(bytes.left(cut));
            QVERIFY(part.series.size() <= info.series.size());
        }
        // Hex with line breaks and spaces reads as the bytes.
        QCOMPARE(ChartStreamInfo::fromHex(QStringLiteral("54 50\n4630")), QByteArray("TPF0"));
    }

    void barHeightsFollowValues()
    {
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("bar_chart"));
        // Page 0 drawn at 192 dpi, so one page pixel is two image pixels.
        const QImage img = PageRenderer(r).image(0, 192);
        // Bars largest first: 120, 90, 60, 30 in the first palette colour.
        const QList<int> heights = barHeights(img, ChartData::paletteColor(0));
        QCOMPARE(heights.size(), 4);
        const QList<double> values{120, 90, 60, 30};
        // Bars must keep the values' ratios within 0.02: the last bar is 30/120 = 0.25 of the
        // first, so its height ratio must lie between 0.23 and 0.27.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(
                std::abs(heights[i] / double(heights[0]) - values[i] / values[0]) < 0.02,
                qPrintable(
                    QStringLiteral("bar %1: %2 of %3").arg(i).arg(heights[i]).arg(heights[0])));
        QVERIFY(heights[0] > 300); // most of the chart's 300 px at 192 dpi
    }

    void pieSlicesClockwiseFromTop()
    {
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("pie_chart"));
        const QImage img = PageRenderer(r).image(0, 192);
        // The pie's extent: every pixel of the three slice colours.
        QRect extent;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                for (int c = 0; c < 3; ++c)
                    if (near(img.pixel(x, y), ChartData::paletteColor(c), 0))
                        extent |= QRect(x, y, 1, 1);
        // A round pie has a square extent, here allowed 2 px of difference.
        QVERIFY(extent.width() > 100);
        QVERIFY(std::abs(extent.width() - extent.height()) <= 2);
        const QPointF centre = QRectF(extent).center();
        const double radius = extent.width() / 2.0;
        // 50, 30 and 20 boxes: 0-180, 180-288 and 288-360 degrees from twelve o'clock.
        for (auto [degrees, slice] :
             {std::pair(45, 0), {135, 0}, {200, 1}, {270, 1}, {300, 2}, {350, 2}}) {
            const double a = degrees * M_PI / 180;
            // Image y grows downward, so (sin, -cos) puts 0 degrees at twelve o'clock and goes
            // clockwise; at 90 degrees the point lies 0.6 radius to the right of the centre. 0.6
            // keeps samples away from the centre and the blended rim.
            const QPointF at = centre + QPointF(std::sin(a), -std::cos(a)) * radius * 0.6;
            QVERIFY2(near(img.pixel(at.toPoint()), ChartData::paletteColor(slice)),
                     qPrintable(QStringLiteral("%1 degrees").arg(degrees)));
        }
    }

    void legendShowsSeriesColours()
    {
        // Two series: a legend with a marker in each series' colour; the red line itself is
        // too thin to hold a full marker-sized square.
        Prepared p;
        // Drawn at 96 dpi, so the 8 by 8 window below stays small next to the legend marker.
        const QImage img =
            PageRenderer(prepareFixture(&p, QStringLiteral("combo_chart"))).image(0, 96);
        // Tries every 8 by 8 window whose pixels all match the colour exactly; k % 8 is the column
        // and k / 8 the row inside it, and the scan stops at the first full window.
        auto hasSquare = [&img](const QColor& c) {
            for (int y = 0; y + 8 <= img.height(); ++y)
                for (int x = 0; x + 8 <= img.width(); ++x) {
                    bool all = true;
                    for (int k = 0; k < 64 && all; ++k)
                        all = near(img.pixel(x + k % 8, y + k / 8), c, 0);
                    if (all)
                        return true;
                }
            return false;
        };
        QVERIFY(hasSquare(QColor(255, 0, 0)));
    }

    void chartTextIsKoreanText()
    {
        // Skipped rather than failed where pdftotext is not on the path.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils are not installed");
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("pie_chart"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("pie.pdf"));
        {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, so pdftotext reads the whole written
            // PDF.
            QVERIFY(ReportExport::forExtension(QStringLiteral("pdf"))->write(r, &file));
        }
        QProcess run;
        // The "-" argument makes pdftotext write the text to standard output.
        run.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(run.waitForFinished(60000));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // Each slice is shown with its share: 50 of 50 + 30 + 20 is 50%.
        for (const QString& expected : {QStringLiteral("과일 비율"), QStringLiteral("사과 50%"),
                                        QStringLiteral("배 30%"), QStringLiteral("감 20%")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1String(" in ") + text));
    }

    void chartSurvivesSavedPages()
    {
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("combo_chart"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.fp3"));
        // Saved from the report object that prepared it and read into a separate Report, so
        // everything compared below comes from the file.
        p.report.savePrepared(path);
        Report loaded;
        QVERIFY(loaded.loadPrepared(path));
        const auto before = itemsOf(r, PreparedItem::Chart);
        const auto after = itemsOf(loaded.prepared(), PreparedItem::Chart);
        QCOMPARE(int(after.size()), 1);
        QCOMPARE(after[0].text, before[0].text);
        // Position is compared within 0.01 on left and bottom edges; the style is compared by
        // value, since each report looks its style index up in its own table.
        QVERIFY(std::abs(after[0].rect.left() - before[0].rect.left()) < 0.01 &&
                std::abs(after[0].rect.bottom() - before[0].rect.bottom()) < 0.01);
        QCOMPARE(loaded.prepared().styles[after[0].style], r.styles[before[0].style]);
        // Both reports must render to pixel-identical images.
        QCOMPARE(PageRenderer(loaded.prepared()).image(0, 96), PageRenderer(r).image(0, 96));
    }

    void chartTemplateRoundTrip()
    {
        TemplateFormat format;
        // The template read from file, written to bytes and read again must compare equal.
        auto t = format.readFile(Fixtures + QStringLiteral("bar_chart.fr3"));
        QVERIFY(t);
        auto again = format.readBytes(TemplateFormat::toBytes(*t));
        QVERIFY(again);
        QVERIFY(*again == *t);
        // In this fixture the chart is the second object of the first band on the first page.
        const ReportObject& chart = again->pages[0].bands[0].objects[1];
        QCOMPARE(chart.type, ReportObject::Chart);
        // The designer's Chart attribute and the series item's SortOrder are kept as read, so they
        // are written back unchanged.
        QVERIFY(chart.kept.attribute(QLatin1String("Chart")).startsWith(QLatin1String("5450")));
        QCOMPARE(chart.kept.children.at(0).children.at(0).attribute(QStringLiteral("SortOrder")),
                 QStringLiteral("soDescending"));
    }

    void chartOverTheBandsOwnRows_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QStringList>("expected");
        // One chart per printed row; a chart cannot walk the rows its own band walks.
        QTest::addRow("own data set: empty") << "RPTDB" << QStringList{"", ""};
        QTest::addRow("other data set: all its rows")
            << "OTHER" << QStringList{"x=1 y=2", "x=1 y=2"};
    }
    void chartOverTheBandsOwnRows()
    {
        QFETCH(QString, dataSet);
        QFETCH(QStringList, expected);
        Prepared p;
        p.bind(QStringLiteral("RPTDB"), "n\n1\n2\n");
        p.bind(QStringLiteral("OTHER"), "k,v\nx,1\ny,2\n");
        // The sources read fields k and v; only OTHER has them.
        const QString chart =
            QStringLiteral("<TfrxChartView Name=\"C\" Left=\"0\" Top=\"0\" Width=\"100\" "
                           "Height=\"50\"><TfrxSeriesItem DataType=\"dtDBData\" DataSet=\"%1\" "
                           "XSource=\"%1.&quot;k&quot;\" YSource=\"%1.&quot;v&quot;\"/>"
                           "</TfrxChartView>")
                .arg(dataSet);
        // The master band here names its data set with DataSet, not DataSetName as in the other
        // templates.
        const auto charts =
            itemsOf(p.run(page(QStringLiteral("<TfrxMasterData Name=\"M\" Left=\"0\" Top=\"0\" "
                                              "Width=\"300\" Height=\"60\" DataSet=\"RPTDB\">%1"
                                              "</TfrxMasterData>")
                                   .arg(chart))
                              .toUtf8()),
                    PreparedItem::Chart);
        QStringList got;
        for (const PreparedItem& c : charts) {
            const ChartData d = ChartData::fromText(c.text);
            QStringList points;
            // at(0) asserts that every printed chart has at least one series, even when it has no
            // points.
            for (int i = 0; i < d.series.at(0).size(); ++i)
                points << d.series[0].labels[i] + QLatin1Char('=') +
                              QString::number(d.series[0].values[i]);
            got << points.join(QLatin1Char(' '));
        }
        QCOMPARE(got, expected);
    }

    void crossTabCells()
    {
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("crosstab_sales"));
        QCOMPARE(int(r.pages.size()), 1);
        // The report's title and end memos are left out, so the grid holds only the cross-tab's
        // texts.
        const Grid cells = grid(r.pages[0].items, {QStringLiteral("Sales by Region and Quarter"),
                                                   QStringLiteral("End of cross-tab")});
        // Korean regions in dictionary order, the totals captioned by their memos, values in
        // the cell memo's one-decimal format.
        QCOMPARE(cells, Grid({{"region", "Q1", "Q2", "Q3", "합계"},
                              {"대구", "", "40.0", "35.5", "75.5"},
                              {"부산", "80.0", "", "60.0", "140.0"},
                              {"서울", "120.0", "150.0", "", "270.0"},
                              {"합계", "200.0", "190.0", "95.5", "485.5"}}));
    }

    void crossTabGrowsItsBand()
    {
        Prepared p;
        const PreparedReport& r = prepareFixture(&p, QStringLiteral("crosstab_sales"));
        // Sentinels: crossTop starts above any real top and crossBottom below any real bottom;
        // every text other than the two memos counts as part of the cross-tab.
        double crossTop = 1e9, crossBottom = 0, summaryTop = -1;
        for (const PreparedItem& it : r.pages[0].items) {
            if (it.text == QLatin1String("End of cross-tab")) {
                summaryTop = it.rect.top();
            } else if (it.text != QLatin1String("Sales by Region and Quarter")) {
                crossTop = std::min(crossTop, it.rect.top());
                crossBottom = std::max(crossBottom, it.rect.bottom());
            }
        }
        // Five rows of text, far taller than the object's 20 px, all above the summary.
        QVERIFY2(crossBottom - crossTop >= 5 * 15,
                 qPrintable(QString::number(crossBottom - crossTop)));
        // The cross-tab's growth must push the summary memo down instead of overlapping it.
        QVERIFY2(summaryTop >= crossBottom,
                 qPrintable(QStringLiteral("%1 < %2").arg(summaryTop).arg(crossBottom)));
    }

    void crossTabSettings_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<Grid>("expected");
        QTest::addRow("sum, plain numbers, default captions")
            << SalesCross
            << Grid{{"region", "Q1", "Q2", "Q3", "Total"},
                    {"대구", "", "40", "35.5", "75.5"},
                    {"부산", "80", "", "60", "140"},
                    {"서울", "120", "150", "", "270"},
                    {"Total", "200", "190", "95.5", "485.5"}};
        // Counting rows: 서울 has two Q1 rows, so its cell is 2 and the Q1 total is 3;
        // ShowColumnTotal False drops the right-hand total column.
        QTest::addRow("count") << SalesCross +
                                      " CellFunctions=\"cfCount\" ShowColumnTotal=\"False\""
                               << Grid{{"region", "Q1", "Q2", "Q3"},
                                       {"대구", "", "1", "1"},
                                       {"부산", "1", "", "1"},
                                       {"서울", "2", "1", ""},
                                       {"Total", "3", "2", "2"}};
        // 서울's Q1 average is (20 + 100) / 2 = 60 and its total (20 + 100 + 150) / 3 = 90; 대구's
        // total is (40 + 35.5) / 2 = 37.75. Both sorts are reversed.
        QTest::addRow("average, descending, no corner or total row")
            << SalesCross + " CellFunctions=\"cfAvg\" RowSort=\"soDescending\" "
                            "ColumnSort=\"soDescending\" ShowCorner=\"False\" "
                            "ShowRowTotal=\"False\""
            << Grid{{"", "Q3", "Q2", "Q1", "Total"},
                    {"서울", "", "150", "60", "90"},
                    {"부산", "60", "", "80", "70"},
                    {"대구", "35.5", "40", "", "37.75"}};
        // Two cell fields give two columns per quarter, min then max, and the last two columns are
        // the row's overall min and max; 서울 Q1 reads 20 and 100.
        QTest::addRow("min and max of two cell fields")
            << "DataSetName=\"RPTDB\" RowFields.Text=\"region\" ColumnFields.Text=\"quarter\" "
               "CellFields.Text=\"amount&#13;&#10;amount\" CellFunctions=\"cfMin&#13;&#10;cfMax\" "
               "ShowRowTotal=\"False\" ShowColumnHeader=\"False\""
            << Grid{{"대구", "", "", "40", "40", "35.5", "35.5", "35.5", "40"},
                    {"부산", "80", "80", "", "", "60", "60", "60", "80"},
                    {"서울", "20", "100", "150", "150", "", "", "20", "150"}};
        // With two row levels an outer key prints only on its first row; the rows under it leave
        // that column empty.
        QTest::addRow("two row levels, outer keys spanning")
            << "DataSetName=\"RPTDB\" RowFields.Text=\"region&#13;&#10;quarter\" "
               "CellFields.Text=\"amount\" ShowRowTotal=\"False\""
            << Grid{{"region", "quarter", "amount"},
                    {"대구", "Q2", "40"},
                    {"", "Q3", "35.5"},
                    {"부산", "Q1", "80"},
                    {"", "Q3", "60"},
                    {"서울", "Q1", "120"},
                    {"", "Q2", "150"}};
        // A TfrxCrossView gets no data from a data set, so only the captions and an empty total
        // cell remain.
        QTest::addRow("designer-filled cross-tab: empty grid")
            << "RowFields.Text=\"region\" ColumnFields.Text=\"quarter\" "
               "CellFields.Text=\"amount\" ELEMENT=TfrxCrossView"
            << Grid{{"region", "Total"}, {"Total", ""}};
    }
    void crossTabSettings()
    {
        QFETCH(QString, attributes);
        QFETCH(Grid, expected);
        QString element = QStringLiteral("TfrxDBCrossView");
        // The " ELEMENT=" suffix of a data row picks the element and is cut off before the
        // attributes are used.
        if (attributes.contains(QLatin1String(" ELEMENT="))) {
            element = attributes.section(QLatin1String(" ELEMENT="), 1);
            attributes = attributes.section(QLatin1String(" ELEMENT="), 0, 0);
        }
        Prepared p;
        p.bind(QStringLiteral("RPTDB"),
               readFile(Fixtures + QStringLiteral("crosstab_sales.RPTDB.csv")));
        // The cross-tab sits in a stretched title, so the band grows with it.
        const PreparedReport& r = p.run(
            page(QStringLiteral("<TfrxReportTitle Name=\"T\" Left=\"0\" Top=\"0\" Width=\"700\" "
                                "Height=\"20\" Stretched=\"True\">%1</TfrxReportTitle>")
                     .arg(crossTab(attributes, element)))
                .toUtf8());
        QCOMPARE(grid(r.pages.at(0).items), expected);
    }

    void crossTabSplitsOverPages()
    {
        // 80 regions: taller than a page; a band allowed to split carries the rest over.
        QByteArray csv = "region,quarter,amount\n";
        // The numbers are padded to three digits, so text order equals numeric order, which the
        // is_sorted check relies on.
        for (int i = 1; i <= 80; ++i)
            csv += QStringLiteral("지역%1,Q1,%2\n").arg(i, 3, 10, QLatin1Char('0')).arg(i).toUtf8();
        Prepared p;
        p.bind(QStringLiteral("RPTDB"), csv);
        const PreparedReport& r = p.run(
            page(QStringLiteral("<TfrxReportSummary Name=\"S\" Left=\"0\" Top=\"0\" Width=\"700\" "
                                "Height=\"20\" Stretched=\"True\" AllowSplit=\"True\">%1"
                                "</TfrxReportSummary>")
                     .arg(crossTab(SalesCross)))
                .toUtf8());
        // Eighty rows of text must not fit on one page.
        QVERIFY(r.pages.size() >= 2);
        QStringList regions;
        for (const PreparedPage& pg : r.pages)
            for (const PreparedItem& it : pg.items) {
                if (it.text.startsWith(QStringLiteral("지역")))
                    regions << it.text;
                // No item may reach below its page's bottom, half a pixel allowed.
                QVERIFY(it.rect.bottom() <= pg.heightPx() + 0.5);
            }
        // Each region prints exactly once across the pages, the first and the last at the ends.
        QCOMPARE(regions.size(), 80);
        QCOMPARE(regions.front(), QStringLiteral("지역001"));
        QCOMPARE(regions.back(), QStringLiteral("지역080"));
        QVERIFY(std::is_sorted(regions.begin(), regions.end()));
    }

    void crossTabTooLargeStopsTheReport()
    {
        // 800 rows crossed with 800 columns: the report stops with a reason instead of
        // building 640,000 cells.
        QByteArray csv = "region,quarter,amount\n";
        // Each row gets its own region and quarter, so the cross-tab would have 800 rows and 800
        // columns.
        for (int i = 0; i < 800; ++i)
            csv += QByteArray::number(i) + ",q" + QByteArray::number(i) + ",1\n";
        Prepared p;
        p.bind(QStringLiteral("RPTDB"), csv);
        // run must throw ReportError; reaching QFAIL means it returned a report.
        try {
            p.run(page(QStringLiteral("<TfrxReportTitle Name=\"T\" Left=\"0\" Top=\"0\" "
                                      "Width=\"700\" Height=\"20\">%1</TfrxReportTitle>")
                           .arg(crossTab(SalesCross)))
                      .toUtf8());
            QFAIL("the report was prepared");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("cross-tab X has more than")),
                     qPrintable(e.message()));
        }
        // After the failure no prepared page remains.
        QVERIFY(p.report.prepared().pages.empty());
    }

    void crossTabOverItsOwnBandsRows()
    {
        // Inside the data band walking its data set, the cross-tab prints empty on each row.
        Prepared p;
        p.bind(QStringLiteral("RPTDB"),
               readFile(Fixtures + QStringLiteral("crosstab_sales.RPTDB.csv")));
        const PreparedReport& r = p.run(
            page(QStringLiteral("<TfrxMasterData Name=\"M\" Left=\"0\" Top=\"0\" Width=\"700\" "
                                "Height=\"40\" DataSet=\"RPTDB\">%1</TfrxMasterData>")
                     .arg(crossTab(SalesCross)))
                .toUtf8());
        int totals = 0;
        for (const PreparedItem& it : r.pages.at(0).items) {
            // Only empty cells and the region and Total captions may appear.
            QVERIFY2(it.text.isEmpty() || it.text == QLatin1String("region") ||
                         it.text == QLatin1String("Total"),
                     qPrintable(it.text));
            totals += it.text == QLatin1String("Total");
        }
        QCOMPARE(totals, 7 * 2); // two captions for each of the seven rows
    }
};

QTEST_MAIN(TstReportCharts)
#include "tst_report_charts.moc"
