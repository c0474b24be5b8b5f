// Dot-matrix printer output: texts on a 10 (or 17) characters-per-inch, 6 lines-per-inch
// grid from the page margins, CR LF lines, form feeds, CP949 bytes and ESC/P codes.
#include "FailDevice.h"
#include "report/Report.h"
#include "report/export/DotMatrixExport.h"
#include "report/export/TextExport.h"
#include "report/template/TemplateFormat.h"

#include <QBuffer>
#include <QTextCodec>
#include <QtTest>

using namespace orvel::report;

namespace
{

using test::FailDevice;

// Height 16 px is one line at 6 lines per inch and 96 px per inch; the four arg calls fill %1 to
// %5 in order, and attributes is empty by default.
QString memo(const QString& text, double left, double top, double width,
             const QString& attributes = {})
{
    return QStringLiteral("<TfrxMemoView Name=\"M\" Left=\"%1\" Top=\"%2\" Width=\"%3\" "
                          "Height=\"16\" %4 Text=\"%5\"/>")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(attributes, text);
}

// The band is 718 px wide, about the 190 mm between the margins at 96 dpi, and 240 px high, which
// is room for 15 lines of 16 px.
QString page(const QString& name, const QString& objects)
{
    // Margins of 10 mm: positions inside the band count from the grid's first cell.
    return QStringLiteral("<TfrxReportPage Name=\"%1\" PaperWidth=\"210\" PaperHeight=\"100\" "
                          "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
                          "BottomMargin=\"10\"><TfrxReportTitle Name=\"T%1\" Left=\"0\" "
                          "Top=\"0\" Width=\"718\" Height=\"240\">%2</TfrxReportTitle>"
                          "</TfrxReportPage>")
        .arg(name, objects);
}

// One column is 9.6 px at 10 cpi, one line 16 px.
QByteArray fixture()
{
    const QString first =
        memo("Left", 0, 0, 96) + memo("Right", 96, 0, 96, "HAlign=\"haRight\"") +
        memo("Mid", 192, 0, 96, "HAlign=\"haCenter\"") + memo("홍길동", 288, 32, 96) +
        memo("김철수", 0, 48, 96, "HAlign=\"haRight\"") +
        memo("굵게 쓴 글", 0, 64, 192, "Font.Style=\"1\"") + memo("a&#13;&#10;b", 0, 80, 96) +
        memo("AAAAAA", 0, 112, 96) + memo("BB", 19.2, 112, 96) +
        "<TfrxLineView Name=\"L\" Left=\"0\" Top=\"144\" Width=\"96\" Height=\"0\"/>" +
        memo("가운데", 384, 160, 192, "HAlign=\"haCenter\"");
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport "
                           "Version=\"4.3\">") +
            page("Page1", first) + page("Page2", memo("둘째 쪽", 0, 0, 96)) +
            QStringLiteral("</TfrxReport>"))
        .toUtf8();
}

const PreparedReport& preparedFixture()
{
    // The report is built once and kept in a static, so every slot shares the same prepared pages
    // and the returned reference outlives each call.
    static Report report;
    static bool done = false;
    if (!done) {
        TemplateFormat format;
        auto t = format.readBytes(fixture());
        if (!t)
            qFatal("fixture: %s", qPrintable(format.errorString()));
        report.reportTemplate() = *t;
        report.prepare();
        done = true;
    }
    return report.prepared();
}

// The defaults give plain output in UTF-8, so the bytes can be read back with QString::fromUtf8;
// the exporter's own default encoding is CP949.
struct Options {
    bool escP = false;
    bool condensed = false;
    bool lines = true;
    DotMatrixExport::Encoding encoding = DotMatrixExport::Encoding::Utf8;
};

QByteArray exportBytes(const PreparedReport& r, const Options& o)
{
    DotMatrixExport e;
    e.setEscP(o.escP);
    e.setCondensed(o.condensed);
    e.setDrawLines(o.lines);
    e.setEncoding(o.encoding);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    // An export failure aborts the run, because every slot compares the exported bytes.
    if (!e.write(r, &buf))
        qFatal("export: %s", qPrintable(e.errorString()));
    return buf.data();
}

/// The pages as lines (form feeds and CR LF taken off).
QList<QStringList> pagesOf(const QString& text)
{
    QList<QStringList> pages;
    // Each page ends in a form feed, so the piece after the last one is empty and is dropped; each
    // line likewise ends in CR LF. Example: "A\r\n\f\f" gives the pages ["A"] and [].
    QStringList parts = text.split(QLatin1Char('\f'));
    parts.removeLast(); // after the last form feed
    for (const QString& p : parts) {
        QStringList lines = p.split(QLatin1String("\r\n"));
        lines.removeLast();
        pages << lines;
    }
    return pages;
}

/// The cell a piece of a printed line starts at, wide characters counting two.
int cellOf(const QString& line, const QString& piece)
{
    // Returns -1 when the piece is absent; otherwise it adds up the cell widths of the earlier
    // characters, so in "가X" the X starts at cell 2.
    const qsizetype at = line.indexOf(piece);
    if (at < 0)
        return -1;
    int cell = 0;
    for (qsizetype i = 0; i < at; ++i)
        cell += TextExport::cellWidth(line[i]);
    return cell;
}

PreparedReport handMade(const std::vector<PreparedItem>& items)
{
    PreparedReport r;
    // One default style is pushed so that style index 0 exists; zero margins make the grid start
    // at the page's corner.
    r.styles.push_back(ItemStyle());
    PreparedPage p;
    p.leftMargin = p.topMargin = 0;
    p.items = items;
    r.pages.push_back(p);
    return r;
}

} // namespace

// Lets QTest carry a vector of items as a data column.
Q_DECLARE_METATYPE(std::vector<orvel::report::PreparedItem>)

class TstReportExportPrn : public QObject
{
    Q_OBJECT

private slots:
    void registered()
    {
        // The upper-case lookup still finds the exporter whose extension is lower-case "prn".
        auto e = ReportExport::forExtension(QStringLiteral("PRN"));
        QVERIFY(e);
        QCOMPARE(e->extension(), QStringLiteral("prn"));
        QVERIFY(ReportExport::extensions().contains(QStringLiteral("prn")));
    }

    void textsSitOnTheGrid_data()
    {
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        // 10 cpi: 9.6 px a column; 17 cpi: 96/17 px.
        QTest::addRow("left") << false << 0 << 0 << "Left" << 0;
        QTest::addRow("right in its box") << false << 0 << 0 << "Right" << 15;
        QTest::addRow("centred in its box") << false << 0 << 0 << "Mid" << 23;
        // Korean syllables take two cells each: "김철수" is 6 cells, right-aligned in 10, so it
        // starts at 4; "가운데" at x 384 is column 40, and centring it in 20 columns gives 40 + (20 -
        // 6) / 2 = 47.
        QTest::addRow("Korean") << false << 0 << 2 << "홍길동" << 30;
        QTest::addRow("Korean right") << false << 0 << 3 << "김철수" << 4;
        QTest::addRow("Korean centred") << false << 0 << 10 << "가운데" << 47;
        QTest::addRow("two lines, first") << false << 0 << 5 << "a" << 0;
        QTest::addRow("two lines, second") << false << 0 << 6 << "b" << 0;
        QTest::addRow("later text wins") << false << 0 << 7 << "AABBAA" << 0;
        QTest::addRow("rule") << false << 0 << 9 << "----------" << 0;
        QTest::addRow("second page") << false << 1 << 0 << "둘째 쪽" << 0;
        // In condensed mode a column is 96/17 ≈ 5.65 px, so x 96 is column 17 and a 96 px box
        // spans 17 columns: "Right" starts at 17 + 17 - 5 = 29, "Mid" at 34 + (17 - 3) / 2 = 41,
        // and x 288 is column 51.
        QTest::addRow("condensed right") << true << 0 << 0 << "Right" << 29;
        QTest::addRow("condensed centred") << true << 0 << 0 << "Mid" << 41;
        QTest::addRow("condensed Korean") << true << 0 << 2 << "홍길동" << 51;
        QTest::addRow("condensed rule") << true << 0 << 9 << "-----------------" << 0;
    }

    void textsSitOnTheGrid()
    {
        QFETCH(bool, condensed);
        QFETCH(int, page);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(int, column);
        Options o;
        o.condensed = condensed;
        QString out = QString::fromUtf8(exportBytes(preparedFixture(), o));
        // Removes the SI and DC2 bytes that switch condensed printing on and off, so cell counts
        // cover only printed characters.
        out.remove(QChar(0x0F)).remove(QChar(0x12));
        const QList<QStringList> pages = pagesOf(out);
        QCOMPARE(pages.size(), 2);
        // When the page is too short, the failure message shows its lines joined by '|'.
        QVERIFY2(line < pages[page].size(), qPrintable(pages[page].join('|')));
        const QString& printed = pages[page][line];
        QCOMPARE(cellOf(printed, text), column);
        if (text.startsWith('-')) // the rule is as long as the line drawn, no longer
            QCOMPARE(printed.trimmed(), text);
    }

    void linesAndPagesAreDelimited()
    {
        const QByteArray out = exportBytes(preparedFixture(), Options());
        // One form feed per page, the last one ending the output; without ESC/P or condensed mode,
        // no ESC or SI byte appears.
        QCOMPARE(out.count('\f'), 2);
        QVERIFY(out.endsWith('\f'));
        QVERIFY(!out.contains('\x1b'));
        QVERIFY(!out.contains('\x0f'));
        // Every line ends in CR LF, with no blanks before it.
        const QString text = QString::fromUtf8(out);
        for (qsizetype i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) {
            QVERIFY(i > 0 && text[i - 1] == QLatin1Char('\r'));
            // The i < 2 guard keeps the look-back inside the string when a line break comes near
            // the start.
            QVERIFY(i < 2 || text[i - 2] != QLatin1Char(' '));
        }
        // Every LF must belong to a CR LF pair, so no bare line feed is allowed.
        QCOMPARE(text.count('\n'), text.count(QStringLiteral("\r\n")));
        // Page one starts at its first line; nothing follows page two's single line.
        QVERIFY(text.startsWith(QStringLiteral("Left")));
        QVERIFY(text.endsWith(QStringLiteral("\f둘째 쪽\r\n\f")));

        Options noLines;
        noLines.lines = false;
        const QList<QStringList> pages =
            pagesOf(QString::fromUtf8(exportBytes(preparedFixture(), noLines)));
        QVERIFY(pages[0][9].isEmpty());
    }

    void koreanIsCp949ByDefault()
    {
        QTextCodec* cp949 = QTextCodec::codecForName("CP949");
        QVERIFY(cp949);
        Options o;
        o.encoding = DotMatrixExport::Encoding::Cp949;
        const QByteArray bytes = exportBytes(preparedFixture(), o);
        // The CP949 bytes of the name must appear and the UTF-8 bytes of "홍" must not; decoding
        // the CP949 output then gives the same text as the UTF-8 export, so only the encoding
        // differs.
        QVERIFY(bytes.contains(cp949->fromUnicode(QStringLiteral("홍길동"))));
        QVERIFY(!bytes.contains(QStringLiteral("홍").toUtf8()));
        QCOMPARE(cp949->toUnicode(bytes),
                 QString::fromUtf8(exportBytes(preparedFixture(), Options())));

        // The default is CP949 too.
        DotMatrixExport e;
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(e.write(preparedFixture(), &buf));
        // This equality also needs the exporter's other defaults to match those in Options.
        QCOMPARE(buf.data(), bytes);
    }

    void escPCodes()
    {
        Options o;
        o.escP = true;
        const QByteArray bytes = exportBytes(preparedFixture(), o);
        // ESC @ resets the printer and is sent once, at the very start; mid(2) drops it so that
        // pagesOf sees plain lines.
        QVERIFY(bytes.startsWith("\x1b@"));
        QCOMPARE(bytes.count("\x1b@"), 1);
        const QList<QStringList> pages = pagesOf(QString::fromUtf8(bytes.mid(2)));
        QCOMPARE(pages[0][4], QStringLiteral("\x1b"
                                             "E굵게 쓴 글\x1b"
                                             "F"));
        QCOMPARE(bytes.count("\x1b"
                             "E"),
                 1);
        QCOMPARE(bytes.count("\x1b"
                             "F"),
                 1);
        QCOMPARE(pages[0][0].left(4), QStringLiteral("Left"));

        o.condensed = true;
        const QByteArray condensed = exportBytes(preparedFixture(), o);
        // With ESC/P and condensed mode, SI follows the reset and DC2 after the final form feed
        // switches condensed mode off; without ESC/P the SI still comes first but no ESC byte is
        // sent.
        QVERIFY(condensed.startsWith("\x1b@\x0f"));
        QVERIFY(condensed.endsWith("\f\x12"));
        o.escP = false;
        const QByteArray plain = exportBytes(preparedFixture(), o);
        QVERIFY(plain.startsWith("\x0fLeft"));
        QVERIFY(!plain.contains('\x1b'));
    }

    void cellsStayAligned_data()
    {
        QTest::addColumn<std::vector<PreparedItem>>("items");
        QTest::addColumn<QString>("expected");
        // x and width are in px, so 9.6 is column 1 at 10 cpi.
        auto text = [](const QString& t, double x, double y = 0, double w = 96, double h = 16) {
            return PreparedItem{
                PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(x, y, w, h), t};
        };
        QTest::addRow("narrow over the right half of a wide one")
            << std::vector<PreparedItem>{text("가나", 0), text("X", 9.6)} << " X나\r\n\f";
        QTest::addRow("wide over the right half of a wide one")
            << std::vector<PreparedItem>{text("가나다", 0), text("라", 9.6)} << " 라 다\r\n\f";
        QTest::addRow("control characters print as blanks")
            << std::vector<PreparedItem>{text(QStringLiteral("A\x1b@B\tC"), 0)} << "A @B C\r\n\f";
        // A 48 px box is 5 columns, so only "12345" of the nine digits prints.
        QTest::addRow("cut at the box's edge")
            << std::vector<PreparedItem>{text("123456789", 0, 0, 48)} << "12345\r\n\f";
        // Words wrap at spaces to fit in 5 columns, one word per line here.
        QTest::addRow("wrapped in a box of several lines")
            << std::vector<PreparedItem>{text("aaa bbb cc", 0, 0, 48, 32)}
            << "aaa\r\nbbb\r\ncc\r\n\f";
        QTest::addRow("second line below")
            << std::vector<PreparedItem>{text("x", 0, 32)} << "\r\n\r\nx\r\n\f";
        // A page with no items still ends with its form feed.
        QTest::addRow("empty page") << std::vector<PreparedItem>{} << "\f";
    }

    void cellsStayAligned()
    {
        QFETCH(std::vector<PreparedItem>, items);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(exportBytes(handMade(items), Options())), expected);
    }

    void failingDevice()
    {
        DotMatrixExport e;
        FailDevice device;
        // The error from FailDevice is expected to appear in the exporter's message.
        QVERIFY(!e.write(preparedFixture(), &device));
        QVERIFY2(e.errorString().contains(QStringLiteral("disk full")),
                 qPrintable(e.errorString()));
    }
};

QTEST_GUILESS_MAIN(TstReportExportPrn)
#include "tst_report_export_prn.moc"
