// Conditional looks and turned text of text objects: highlights chosen per row by their
// condition, and text printed at a quarter, half or three-quarter turn.
#include "report/Report.h"
#include "report/render/PageRenderer.h"
#include "report/template/TemplateFormat.h"

#include <QtTest>

using namespace orvel::report;

namespace
{

// Builds a one-page template with zero margins and one master data band over RPTDB. The band holds
// a single memo showing the amount field. %1 is spliced into the memo's start tag and %2 between
// its tags, so both must already be XML with entities escaped.
QByteArray listTemplate(const QString& memoAttributes, const QString& memoChildren = {})
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">"
               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"100\" "
               "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
               "<TfrxMasterData Name=\"MasterData1\" Top=\"0\" Width=\"300\" Height=\"20\" "
               "DataSet=\"RPTDB\" DataSetName=\"RPTDB\">"
               "<TfrxMemoView Name=\"Amount\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
               "Font.Color=\"0\" Text=\"[RPTDB.&quot;amount&quot;]\" %1>%2</TfrxMemoView>"
               "</TfrxMasterData></TfrxReportPage></TfrxReport>")
        .arg(memoAttributes, memoChildren)
        .toUtf8();
}

/// Per printed row: "amount:font colour:fill" (fill "-" when none); hidden rows are left out.
QStringList looksOf(const QByteArray& xml)
{
    // The fixture is expected to parse. A read failure stops the whole run with qFatal, because no
    // row could be checked.
    TemplateFormat format;
    auto t = format.readBytes(xml);
    if (!t)
        qFatal("fixture: %s", qPrintable(format.errorString()));
    Report report;
    report.reportTemplate() = *t;
    // Three rows with amounts 50, 150 and 1000. Each highlight row picks some of them, for example
    // "Value > 100" picks 150 and 1000.
    MemoryDataSource rows(
        {"amount", "name"},
        {{50, QStringLiteral("가")}, {150, QStringLiteral("나")}, {1000, QStringLiteral("다")}});
    report.setDataSource(&rows, QStringLiteral("RPTDB"));
    report.prepare();
    QStringList out;
    for (const PreparedPage& page : report.prepared().pages)
        for (const PreparedItem& it : page.items) {
            // Items refer to their look by an index into the prepared report's styles. Colours
            // print as "#rrggbb", and a fill that is not valid prints as "-".
            const ItemStyle& s = report.prepared().styles.at(it.style);
            out << QStringLiteral("%1:%2:%3")
                       .arg(it.text, s.font.color.name(),
                            s.fill.isValid() ? s.fill.name() : QStringLiteral("-"));
        }
    return out;
}

} // namespace

class TstReportLooks : public QObject
{
    Q_OBJECT

private slots:
    void highlightsChooseTheLookPerRow_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QStringList>("expected");
        // Windows colours are BGR: 255 red, 65280 green, 16711680 blue.
        QTest::addRow("single highlight on the value")
            << "Highlight.Condition=\"Value &gt; 100\" Highlight.Font.Color=\"255\" "
               "Highlight.Color=\"65280\""
            << "" << QStringList{"50:#000000:-", "150:#ff0000:#00ff00", "1000:#ff0000:#00ff00"};
        // Only the 150 row has the name 나. Colour 16711680 is blue in BGR, so only that row reads
        // #0000ff.
        QTest::addRow("condition on another field")
            << "Highlight.Condition=\"&lt;RPTDB.&quot;name&quot;&gt; = '나'\" "
               "Highlight.Font.Color=\"16711680\""
            << "" << QStringList{"50:#000000:-", "150:#0000ff:-", "1000:#000000:-"};
        // The 1000 row meets both conditions and takes the first, red. The 150 row meets only the
        // second, blue, so the order of the elements decides the look.
        QTest::addRow("first highlight that holds wins")
            << ""
            << "<TfrxHighlight Condition=\"Value &gt;= 1000\" Font.Color=\"255\"/>"
               "<TfrxHighlight Condition=\"Value &gt;= 100\" Font.Color=\"16711680\"/>"
            << QStringList{"50:#000000:-", "150:#0000ff:-", "1000:#ff0000:-"};
        // The highlights sit in a Highlights wrapper element. ApplyFont="False" keeps the font
        // black even though a red font colour is given, so only the green fill on the 50 row
        // shows.
        QTest::addRow("fill only, the font stays")
            << ""
            << "<Highlights><TfrxHighlight Condition=\"Value &lt; 100\" ApplyFont=\"False\" "
               "Font.Color=\"255\" Fill.BackColor=\"65280\"/></Highlights>"
            << QStringList{"50:#000000:#00ff00", "150:#000000:-", "1000:#000000:-"};
        // A highlight with Visible="False" removes the matching row's item entirely, so the list
        // has two entries instead of three.
        QTest::addRow("highlight that hides")
            << ""
            << "<TfrxHighlight Condition=\"Value = 150\" Visible=\"False\"/>"
            << QStringList{"50:#000000:-", "1000:#000000:-"};
        // The incomplete condition "Value >" matches no row. The template must still read, or
        // looksOf would stop the run.
        QTest::addRow("condition that does not parse is left out")
            << "Highlight.Condition=\"Value &gt;\" Highlight.Font.Color=\"255\""
            << "" << QStringList{"50:#000000:-", "150:#000000:-", "1000:#000000:-"};
    }
    void highlightsChooseTheLookPerRow()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QStringList, expected);
        QCOMPARE(looksOf(listTemplate(attributes, children)), expected);
    }

    // The template carries one highlight in attribute form and one as a child element. After
    // reading, writing and reading again, the two structures must be equal, and the written bytes
    // must still use both forms.
    void highlightsAreWrittenBackUnchanged()
    {
        const QByteArray xml =
            listTemplate("Highlight.Condition=\"Value &gt; 100\" Highlight.Font.Color=\"255\"",
                         "<TfrxHighlight Condition=\"Value = 1\" Visible=\"False\"/>");
        TemplateFormat format;
        auto first = format.readBytes(xml);
        QVERIFY(first);
        QByteArray written;
        {
            // The buffer lives only inside this block, so written is read again only after the
            // buffer is gone.
            QBuffer buffer(&written);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(format.write(*first, &buffer));
        }
        auto second = format.readBytes(written);
        QVERIFY(second);
        QVERIFY(*first == *second);
        QVERIFY(written.contains("Highlight.Condition=\"Value &gt; 100\""));
        QVERIFY(written.contains("<TfrxHighlight"));
    }

    // A line of text at the top-left of a square box lands along the edge its turn brings
    // the top to: the left edge at a quarter turn counter-clockwise, the bottom at a half.
    void turnedTextLiesAlongItsEdge_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QString>("edge");
        QTest::addRow("none") << 0 << "top";
        QTest::addRow("quarter") << 90 << "left";
        QTest::addRow("half") << 180 << "bottom";
        QTest::addRow("three quarters") << 270 << "right";
    }
    void turnedTextLiesAlongItsEdge()
    {
        QFETCH(int, rotation);
        QFETCH(QString, edge);
        // At 96 dpi a 60 mm page is about 60 / 25.4 × 96 ≈ 227 pixels wide. The 200 × 200 square
        // scanned below therefore lies inside the image, and its centre is at (100, 100).
        const QByteArray xml =
            QStringLiteral(
                "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\" "
                "PaperWidth=\"60\" PaperHeight=\"60\" LeftMargin=\"0\" RightMargin=\"0\" "
                "TopMargin=\"0\" BottomMargin=\"0\"><TfrxReportTitle Name=\"T\" Top=\"0\" "
                "Width=\"200\" Height=\"200\"><TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" "
                "Width=\"200\" Height=\"200\" Font.Height=\"-24\" Rotation=\"%1\" "
                "Text=\"MMMMMMMM\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>")
                .arg(rotation)
                .toUtf8();
        TemplateFormat format;
        auto t = format.readBytes(xml);
        QVERIFY(t);
        // The rotation attribute must come through reading unchanged, so a wrong edge below points
        // at rendering, not parsing.
        QCOMPARE(t->pages[0].bands[0].objects[0].rotation, rotation);
        Report report;
        report.reportTemplate() = *t;
        report.prepare();
        const QImage img = PageRenderer(report.prepared()).image(0, 96);
        // Centre of the dark pixels inside the box, against the box's centre (100, 100).
        double sx = 0, sy = 0, n = 0, minX = 200, maxX = 0, minY = 200, maxY = 0;
        // Collects the centroid and the bounding box of all pixels darker than mid-grey inside the
        // box.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    sx += x, sy += y, ++n;
                    minX = std::min<double>(minX, x), maxX = std::max<double>(maxX, x);
                    minY = std::min<double>(minY, y), maxY = std::max<double>(maxY, y);
                }
        // More than 50 dark pixels shows that text was drawn at all before its position is judged.
        QVERIFY(n > 50);
        const QPointF c(sx / n, sy / n);
        // Eight M's on one line are wider than they are tall. At a quarter or three-quarter turn
        // the box of ink becomes taller than wide.
        const bool across = maxX - minX > maxY - minY; // the line runs left to right
        // 50 and 150 are a quarter and three quarters of the 200-pixel box. Text along the top
        // edge has its centroid above y = 50, and so on for the other edges.
        if (edge == QLatin1String("top"))
            QVERIFY(c.y() < 50 && across);
        else if (edge == QLatin1String("bottom"))
            QVERIFY(c.y() > 150 && across);
        else if (edge == QLatin1String("left"))
            QVERIFY(c.x() < 50 && !across);
        else
            QVERIFY(c.x() > 150 && !across);
    }
};

QTEST_MAIN(TstReportLooks)
#include "tst_report_looks.moc"
