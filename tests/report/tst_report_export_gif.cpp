// GIF page images: palette reduction, the GIF89a file Qt reads back, per-page files from
// orvel-report and write failures.
#include "report/Report.h"
#include "report/export/GifExport.h"
#include "report/render/PageRenderer.h"
#include "report/template/TemplateFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

/// A device that takes a number of bytes, then refuses every write.
class FullDevice : public QIODevice
{
public:
    // Opens itself write-only at once, so the exporter gets a device that is already open; room is
    // the total number of bytes it will accept.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    // Nothing reads from this device, so every read reports failure.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // A write larger than what is left fails as a whole, with no partial write: with room 300,
        // a 200-byte write succeeds and leaves 100, then a 150-byte write fails and sets the "disk
        // full" message the failure rows look for.
        if (size > m_room) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

// One 100 x 60 mm page without margins: big black text at (10,10)-(210,70) px, a dodger
// blue box (Delphi colours are BGR) at (240,100)-(340,180) px; with a gradient too when
// asked, so the page has far more than 256 colours.
QByteArray pageTemplate(bool gradient)
{
    // Color 16748574 is 0xFF901E; read as BGR, the low byte 0x1E gives red 30, then green 144 and
    // blue 255, the colour checked at (290,140) below.
    QByteArray xml =
        "<TfrxReport><TfrxReportPage Name=\"P1\" PaperWidth=\"100\" PaperHeight=\"60\" "
        "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
        "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"200\" Width=\"378\">"
        "<TfrxMemoView Name=\"Ink\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"60\" "
        "Font.Height=\"-48\" Font.Style=\"[fsBold]\" Text=\"MWM\"/>"
        "<TfrxShapeView Name=\"Box\" Left=\"240\" Top=\"100\" Width=\"100\" Height=\"80\" "
        "Color=\"16748574\"/>";
    // The elliptic gradient sits at (10,110)-(210,190) px, below the text and left of the box, so
    // none of the points checked for white paper fall inside it.
    if (gradient)
        xml += "<TfrxGradientView Name=\"G\" Left=\"10\" Top=\"110\" Width=\"200\" Height=\"80\" "
               "BeginColor=\"255\" EndColor=\"16711680\" Style=\"gsElliptic\"/>";
    return xml + "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

PreparedReport preparedPage(bool gradient)
{
    TemplateFormat format;
    auto t = format.readBytes(pageTemplate(gradient));
    // A template that does not parse stops the whole run, since no case can work without it.
    if (!t)
        qFatal("fixture: %s", qPrintable(format.errorString()));
    Report report;
    report.reportTemplate() = *t;
    report.prepare();
    return report.prepared();
}

// Counts exact QRgb values, alpha included, to show whether a page can take an exact palette.
int distinctColours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Largest absolute difference over red, green and blue, ignoring alpha: (30,144,255) against
// (0,153,255) gives max(30, 9, 0) = 30.
int channelError(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The largest difference of one channel of a 6-level colour cube's nearest entry.
constexpr int CubeError = 45;

} // namespace

class TstReportExportGif : public QObject
{
    Q_OBJECT

private slots:
    // Every read-back check goes through Qt's GIF reader, and a failure in initTestCase skips
    // every later slot.
    void initTestCase() { QVERIFY(QImageReader::supportedImageFormats().contains("gif")); }

    void registered()
    {
        // The lookup uses upper case while the exporter reports lower-case "gif", so the registry
        // has to match without regard to case.
        auto e = ReportExport::forExtension(QStringLiteral("GIF"));
        QVERIFY(dynamic_cast<GifExport*>(e.get()));
        QCOMPARE(e->name(), QStringLiteral("GIF"));
        QCOMPARE(e->extension(), QStringLiteral("gif"));
        QVERIFY(ReportExport::extensions().contains(QStringLiteral("gif")));
    }

    void pageReadsBack_data()
    {
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSize>("size");
        // 100 x 60 mm: 377.95 x 226.77 px at 96 dpi, rounded up.
        QTest::addRow("few colours, 96 dpi") << false << 96.0 << QSize(378, 227);
        // At 150 dpi 100 mm is 590.55 px and 60 mm is 354.33 px, so rounding up gives 591 x 355.
        QTest::addRow("few colours, 150 dpi") << false << 150.0 << QSize(591, 355);
        QTest::addRow("many colours, 96 dpi") << true << 96.0 << QSize(378, 227);
        // At 50 dpi the page is 196.85 x 118.11 px, rounded up to 197 x 119.
        QTest::addRow("many colours, 50 dpi") << true << 50.0 << QSize(197, 119);
    }

    void pageReadsBack()
    {
        QFETCH(bool, gradient);
        QFETCH(double, dpi);
        QFETCH(QSize, size);
        const PreparedReport report = preparedPage(gradient);
        QCOMPARE(int(report.pages.size()), 1);

        GifExport gif;
        gif.setDpi(dpi);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY2(gif.write(report, &buffer), qPrintable(gif.errorString()));
        // Checks the GIF89a signature on the raw bytes before any decoding.
        QVERIFY(bytes.startsWith("GIF89a"));

        // Reopening the same buffer read-only rewinds it, so the reader starts at the signature.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        // Converting to RGB32 puts the decoded image in the same pixel form as the renderer's, so
        // pixels compare as plain QRgb values.
        const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), size);

        // Renders the page again at the same dpi to get the reference that the GIF must match
        // pixel for pixel.
        const QImage page = PageRenderer(report).image(0, dpi);
        QCOMPARE(page.size(), size);
        // Shows that the fixture takes the intended path: at most 256 colours allow an exact
        // palette, and more force the colour cube.
        if (gradient)
            QVERIFY(distinctColours(page) > 256);
        else
            QVERIFY(distinctColours(page) <= 256);
        // Every pixel keeps its colour: exactly with a small palette, else within the
        // precision of the colour cube.
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                worst = std::max(worst, channelError(page.pixel(x, y), read.pixel(x, y)));
        // On failure the worst error is printed, so the message shows how far off the colours
        // were.
        QVERIFY2(worst <= (gradient ? CubeError : 0), qPrintable(QString::number(worst)));

        // Turns a 96-dpi pixel position into one at this dpi: at 150 dpi s is 1.5625, so the box
        // centre (290,140) is read at (453,218).
        const double s = dpi / 96.0;
        auto at = [&](double x, double y) { return read.pixel(int(x * s), int(y * s)); };
        // Solid black ink inside the text object.
        bool ink = false;
        // Scans the scaled text rectangle and stops at the first pure black pixel.
        for (int y = int(10 * s); y < int(70 * s) && !ink; ++y)
            for (int x = int(10 * s); x < int(210 * s) && !ink; ++x)
                ink = read.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY(ink);
        // White paper elsewhere, exactly: no dithering around the text.
        for (QPointF p : {QPointF(300, 30), QPointF(220, 60), QPointF(360, 210), QPointF(2, 2)})
            QCOMPARE(QColor(at(p.x(), p.y())), QColor(Qt::white));
        // The box keeps its fill: it is one of the most frequent colours.
        QCOMPARE(QColor(at(290, 140)), QColor(30, 144, 255));
    }

    // Many colours go to a cube plus the most frequent ones, which stay exact.
    void paletteOfManyColours()
    {
        // The top 100 rows hold 256 x 100 colours that all differ, each used once; the lower rows
        // are dodger blue except a 50 x 10 block of dark grey, so blue (25100 pixels) and grey
        // (500) are by far the most frequent.
        QImage image(256, 200, QImage::Format_RGB32);
        image.fill(qRgb(30, 144, 255));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 256; ++x)
                image.setPixel(x, y, qRgb(x, y * 2, 255 - x));
        for (int y = 150; y < 160; ++y)
            for (int x = 10; x < 60; ++x)
                image.setPixel(x, y, qRgb(17, 17, 17));
        // toPalette is static, so palette reduction is checked here without rendering a page.
        const QImage indexed = GifExport::toPalette(image);
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QVERIFY(indexed.colorCount() <= 256);
        // (100,120) lies in the blue fill and (20,155) in the grey block, and both must come back
        // exact.
        QCOMPARE(indexed.pixel(100, 120), qRgb(30, 144, 255));
        QCOMPARE(indexed.pixel(20, 155), qRgb(17, 17, 17));
        // Every other pixel, including the single-use gradient ones, must come within CubeError of
        // its source.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(channelError(image.pixel(x, y), indexed.pixel(x, y)) <= CubeError);
    }

    void failingDevice_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("message");
        QTest::addRow("refuses everything") << qint64(0) << "disk full";
        // The device accepts its first 300 bytes and refuses everything after them.
        QTest::addRow("fills up midway") << qint64(300) << "disk full";
        // An empty message matches any text, so this row checks only the prefix and that some
        // reason follows it.
        QTest::addRow("read-only buffer") << qint64(-1) << "";
    }

    void failingDevice()
    {
        QFETCH(qint64, room);
        QFETCH(QString, message);
        const PreparedReport report = preparedPage(false);
        QByteArray bytes;
        QBuffer readOnly(&bytes);
        readOnly.open(QIODevice::ReadOnly);
        FullDevice full(room);
        GifExport gif;
        // A negative room selects the read-only buffer instead of FullDevice, so the third row
        // uses a device that was never writable.
        QVERIFY(!gif.write(report, room < 0 ? static_cast<QIODevice*>(&readOnly) : &full));
        QVERIFY(gif.errorString().startsWith(QLatin1String("cannot write the GIF image: ")));
        // The prefix "cannot write the GIF image: " is 28 characters, so a longer string means a
        // reason follows it.
        QVERIFY(gif.errorString().size() > 28);
        QVERIFY(gif.errorString().contains(message));
        // The read-only buffer's array must stay empty: nothing written may land in it.
        QVERIFY(bytes.isEmpty());
        // The same exporter works again on a sound device.
        QBuffer good;
        good.open(QIODevice::WriteOnly);
        // Reuses the exporter that just failed, so a failure must leave nothing behind that blocks
        // the next write.
        QVERIFY(gif.write(report, &good));
        QVERIFY(good.data().startsWith("GIF89a"));
    }

    void pageOutOfRange()
    {
        GifExport gif;
        // Page indexes count from zero and the fixture has one page, so index 1 is past the end;
        // the message counts from one and names page 2.
        gif.setPage(1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(!gif.write(preparedPage(false), &buffer));
        QVERIFY(gif.errorString().contains(QLatin1String("page 2")));
        // The range is checked before anything reaches the device.
        QVERIFY(buffer.data().isEmpty());
    }

    // orvel-report writes each page to its own file: NAME.gif, NAME_2.gif.
    void toolWritesOneFilePerPage()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile t(dir.filePath(QStringLiteral("two.fr3")));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("<TfrxReport>"
                "<TfrxReportPage Name=\"P1\" PaperWidth=\"100\" PaperHeight=\"60\">"
                "<TfrxReportTitle Name=\"T1\" Height=\"30\">"
                "<TfrxMemoView Name=\"A\" Width=\"200\" Height=\"30\" Text=\"one\"/>"
                "</TfrxReportTitle></TfrxReportPage>"
                "<TfrxReportPage Name=\"P2\" PaperWidth=\"60\" PaperHeight=\"100\">"
                "<TfrxReportTitle Name=\"T2\" Height=\"30\">"
                "<TfrxMemoView Name=\"B\" Width=\"200\" Height=\"30\" Text=\"two\"/>"
                "</TfrxReportTitle></TfrxReportPage></TfrxReport>");
        t.close();
        QProcess p;
        // ORVEL_REPORT_EXE is a macro that must expand to a string literal with the tool's path.
        p.start(QStringLiteral(ORVEL_REPORT_EXE), {"render", t.fileName(), "--no-data", "--out",
                                                   dir.filePath("pages.gif"), "--dpi", "50"});
        // Waits up to 120000 ms, two minutes, for the render to finish.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QImageReader first(dir.filePath("pages.gif"), "gif");
        QCOMPARE(first.size(), QSize(197, 119)); // 100 x 60 mm at 50 dpi
        QImageReader second(dir.filePath("pages_2.gif"), "gif");
        // The second page is 60 x 100 mm, portrait, so the same rounding gives the sizes swapped:
        // 119 x 197.
        QCOMPARE(second.size(), QSize(119, 197));
        QVERIFY(!second.read().isNull());
        // Two pages must give exactly two files.
        QVERIFY(!QFile::exists(dir.filePath("pages_3.gif")));
    }
};

QTEST_MAIN(TstReportExportGif)
#include "tst_report_export_gif.moc"
