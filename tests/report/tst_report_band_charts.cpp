// Charts and cross-tabs over the rows a data band prints: placed in a group footer, a data
// footer or the summary, they show the rows of the group or of the band, collected as the
// band printed them; elsewhere they read their data set themselves.
#include "CsvReport.h"
#include "report/objects/ChartData.h"

#include <QtTest>
#include <memory>

using namespace orvel::report;
using namespace orvel::report::objects;

namespace
{

const QString Fixtures = QStringLiteral(REPORT_TEST_DATA "/fixtures/charts/");

using test::readFile;

/// A template prepared over the fixture's sales rows (RPTDB) and an orders/lines pair.
struct Prepared : test::CsvReport {
    Prepared()
    {
        bind(QStringLiteral("RPTDB"),
             readFile(Fixtures + QStringLiteral("group_charts.RPTDB.csv")));
        bind(QStringLiteral("Orders"), "no\n1\n2\n3\n");
        bind(QStringLiteral("Lines"), "order_no,item,qty\n1,펜,3\n2,책,1\n1,풀,2\n2,자,4\n");
    }
};

QString page(const QString& bands)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">"
                          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                          "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
                          "%1</TfrxReportPage></TfrxReport>")
        .arg(bands);
}

QString band(const QString& element, const QString& name, int top, const QString& more,
             const QString& inside = {}, int height = 60)
{
    return QStringLiteral("<%1 Name=\"%2\" Left=\"0\" Top=\"%3\" Width=\"700\" Height=\"%4\" "
                          "%5>%6</%1>")
        .arg(element, name)
        .arg(top)
        .arg(height)
        .arg(more, inside);
}

/// A bar chart of one series over a data set's fields; series attributes as given.
QString chart(const QString& dataSet, const QString& x, const QString& y, const QString& more = {})
{
    return QStringLiteral("<TfrxChartView Name=\"C\" Left=\"0\" Top=\"0\" Width=\"200\" "
                          "Height=\"50\"><TfrxSeriesItem SeriesType=\"bar\" %1 "
                          "XSource=\"%2.&quot;%3&quot;\" YSource=\"%2.&quot;%4&quot;\"/>"
                          "</TfrxChartView>")
        .arg(more.isEmpty() ? QStringLiteral("DataType=\"dtDBData\" DataSet=\"%1\"").arg(dataSet)
                            : more,
             dataSet, x, y);
}

const QString SalesChart =
    chart(QStringLiteral("RPTDB"), QStringLiteral("product"), QStringLiteral("amount"));
const QString Master = band(QStringLiteral("TfrxMasterData"), QStringLiteral("M"), 100,
                            QStringLiteral("DataSetName=\"RPTDB\" Footer=\"F\""));
const QString RegionGroup = band(QStringLiteral("TfrxGroupHeader"), QStringLiteral("G"), 50,
                                 QStringLiteral("Condition=\"RPTDB.&quot;region&quot;\""));
// A text computing with the page total: the report is laid out in more than one pass.
const QString TotalPagesFooter =
    band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PF"), 900, {},
         QStringLiteral("<TfrxMemoView Name=\"T\" Left=\"0\" Top=\"0\" Width=\"200\" "
                        "Height=\"18\" Text=\"[IIF(&lt;Page#&gt; = &lt;TotalPages#&gt;, "
                        "'last', 'more')]\"/>"));

/// Each chart's first series as "label=value ...", in print order.
QStringList chartPoints(const PreparedReport& r)
{
    QStringList out;
    for (const PreparedPage& pg : r.pages)
        for (const PreparedItem& it : pg.items)
            if (it.kind == PreparedItem::Chart) {
                const ChartData d = ChartData::fromText(it.text);
                QStringList points;
                if (!d.series.empty())
                    for (int i = 0; i < d.series[0].size(); ++i)
                        points << d.series[0].labels[i] + QLatin1Char('=') +
                                      QString::number(d.series[0].values[i]);
                out << points.join(QLatin1Char(' '));
            }
    return out;
}

/// The text items of the first page holding one that reads `from`, from that one's top on,
/// as lines by their tops, the texts of a line "|"-separated from left to right.
QStringList textLines(const PreparedReport& r, const QString& from)
{
    std::vector<PreparedItem> items;
    for (const PreparedPage& pg : r.pages) {
        double start = -1;
        for (const PreparedItem& it : pg.items)
            if (it.kind == PreparedItem::Text && it.text == from && start < 0)
                start = it.rect.top();
        if (start < 0)
            continue;
        for (const PreparedItem& it : pg.items)
            if (it.kind == PreparedItem::Text && it.rect.top() >= start - 0.5)
                items.push_back(it);
        break;
    }
    std::stable_sort(items.begin(), items.end(), [](const PreparedItem& a, const PreparedItem& b) {
        const int ta = qRound(a.rect.top()), tb = qRound(b.rect.top());
        return ta != tb ? ta < tb : a.rect.left() < b.rect.left();
    });
    QStringList out;
    int top = -1;
    for (const PreparedItem& it : items) {
        if (qRound(it.rect.top()) != top) {
            out << QString();
            top = qRound(it.rect.top());
        } else {
            out.back() += QLatin1Char('|');
        }
        out.back() += it.text;
    }
    return out;
}

} // namespace

class TstReportBandCharts : public QObject
{
    Q_OBJECT

private slots:
    void fixtureGroupChartsAndSummaryCrossTab()
    {
        Prepared p;
        const PreparedReport& r = p.run(readFile(Fixtures + QStringLiteral("group_charts.fr3")));
        QCOMPARE(int(r.pages.size()), 1);
        QCOMPARE(chartPoints(r), QStringList({"배=30 사과=50", "감=20 배=70 사과=40"}));
        QCOMPARE(textLines(r, QStringLiteral("region")),
                 QStringList({"region|Q1|Q2|Total", "부산|30|50|80", "서울|60|70|130",
                              "Total|90|120|210"}));
    }

    void chartOverPrintedRows_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QStringList>("expected");
        const QStringList perGroup{"배=30 사과=50", "감=20 배=70 사과=40"};
        const QString all = QStringLiteral("배=30 사과=50 감=20 배=70 사과=40");
        const QString groupFooter = band("TfrxGroupFooter", "GF", 150, {}, SalesChart);
        QTest::addRow("group footer: the group's rows")
            << RegionGroup + Master + groupFooter << perGroup;
        QTest::addRow("group footer, laid out in several passes")
            << RegionGroup + Master + groupFooter + TotalPagesFooter << perGroup;
        QTest::addRow("data footer: all rows of the band")
            << RegionGroup + Master + band("TfrxFooter", "F", 200, {}, SalesChart)
            << QStringList{all};
        QTest::addRow("summary, band data naming the master, several passes")
            << Master +
                   band("TfrxReportSummary", "S", 300, {},
                        chart("RPTDB", "product", "amount",
                              "DataType=\"dtBandData\" DataBand=\"M\"")) +
                   TotalPagesFooter
            << QStringList{all};
        QTest::addRow("group and summary charts side by side")
            << RegionGroup + Master + groupFooter +
                   band("TfrxReportSummary", "S", 300, {}, SalesChart)
            << perGroup + QStringList{all};
        // A detail footer after each order shows that order's lines, not the whole data set;
        // the order without lines prints no footer.
        QTest::addRow("detail footer: the master row's detail rows")
            << band("TfrxMasterData", "O", 50, "DataSetName=\"Orders\"") +
                   band("TfrxDetailData", "D", 100,
                        "DataSetName=\"Lines\" MasterFields=\"order_no=no\" Footer=\"DF\"") +
                   band("TfrxFooter", "DF", 150, {}, chart("Lines", "item", "qty"))
            << QStringList{"펜=3 풀=2", "책=1 자=4"};
        // Two rows a page: each page footer shows its page's rows. The last page has none, so
        // its rows stay collected when the next layout pass starts; that pass starts over.
        QTest::addRow("page footer: the page's rows, in several passes")
            << band("TfrxMasterData", "M", 100, "DataSetName=\"RPTDB\"", {}, 400) +
                   band("TfrxPageFooter", "PF", 900, "PrintOnLastPage=\"False\"",
                        SalesChart + QStringLiteral("<TfrxMemoView Name=\"T\" Left=\"300\" "
                                                    "Top=\"0\" Width=\"200\" Height=\"18\" "
                                                    "Text=\"[IIF(&lt;Page#&gt; = "
                                                    "&lt;TotalPages#&gt;, 'last', 'more')]\"/>"))
            << QStringList{"배=30 사과=50", "감=20 배=70"};
        // The title prints before any row: it reads the data set itself.
        QTest::addRow("title: reads its data set itself")
            << band("TfrxReportTitle", "T", 0, {}, SalesChart) + Master << QStringList{all};
        // A header prints while the band walks the data set, before the rows it would show.
        QTest::addRow("group header: cannot read the rows being printed")
            << band("TfrxGroupHeader", "G", 50, "Condition=\"RPTDB.&quot;region&quot;\"",
                    SalesChart) +
                   Master
            << QStringList{"", ""};
    }
    void chartOverPrintedRows()
    {
        QFETCH(QString, bands);
        QFETCH(QStringList, expected);
        Prepared p;
        QCOMPARE(chartPoints(p.run(page(bands).toUtf8())), expected);
    }

    void crossTabOverPrintedRows_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QStringList>("expected");
        const QString cross = QStringLiteral(
            "<TfrxDBCrossView Name=\"X\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
            "DataSetName=\"RPTDB\" RowFields.Text=\"region\" ColumnFields.Text=\"quarter\" "
            "CellFields.Text=\"amount\"/>");
        QTest::addRow("summary: all rows of the master")
            << Master + band("TfrxReportSummary", "S", 300, "Stretched=\"True\"", cross) +
                   TotalPagesFooter
            << QStringList{"region|Q1|Q2|Total", "부산|30|50|80", "서울|60|70|130",
                           "Total|90|120|210"};
        QTest::addRow("group footer: each group's rows")
            << RegionGroup + Master +
                   band("TfrxGroupFooter", "GF", 150, "Stretched=\"True\"", cross)
            << QStringList{"region|Q1|Q2|Total", "부산|30|50|80",  "Total|30|50|80",
                           "region|Q1|Q2|Total", "서울|60|70|130", "Total|60|70|130"};
    }
    void crossTabOverPrintedRows()
    {
        QFETCH(QString, bands);
        QFETCH(QStringList, expected);
        Prepared p;
        QStringList lines = textLines(p.run(page(bands).toUtf8()), QStringLiteral("region"));
        lines.removeAll(QStringLiteral("last"));
        QCOMPARE(lines, expected);
    }
};

QTEST_MAIN(TstReportBandCharts)
#include "tst_report_band_charts.moc"
