// Rich text beyond its drawing: pictures inside RTF (read, kept in prepared reports, drawn
// at their place), and the preview's Find seeing the words of rich text.
#include "report/Report.h"
#include "report/export/ReportExport.h"
#include "report/objects/ItemText.h"
#include "report/objects/RichDocument.h"
#include "report/objects/RichPicture.h"
#include "report/objects/RtfReader.h"
#include "report/preview/PreviewPageView.h"
#include "report/preview/PreviewWindow.h"
#include "report/render/PageRenderer.h"
#include "report/template/TemplateFormat.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;
using namespace orvel::report::objects;

namespace
{

/// A picture of 10 x 10 pixels, its left half red and its right half blue, in the format.
QByteArray halves(const char* format)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

/// RTF with a picture group between two words; the picture as Word writes it (inside
/// \*\shppict, with a metafile stand-in in \nonshppict that is not read).
QByteArray rtfWithPicture(const QByteArray& pict)
{
    return "{\\rtf1\\ansi Before {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}" + pict +
           "}}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 0102}} After\\par}";
}

/// The picture runs of a document: "WxH" each, in order.
QStringList pictures(const RichDocument& doc)
{
    QStringList out;
    for (const RichParagraph& p : doc.paragraphs)
        for (const RichRun& r : p.runs)
            if (r.isPicture())
                out << QStringLiteral("%1x%2").arg(r.imageWidth).arg(r.imageHeight);
    return out;
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

/// A page without margins holding a title band with a rich text object at (20, 10),
/// 200 x 80 px, whose RTF is rtf.
std::unique_ptr<Report> reportWithRichText(const QByteArray& rtf)
{
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">"
                       "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"60\" "
                       "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
                       "<TfrxReportTitle Name=\"Title\" Left=\"0\" Top=\"0\" Width=\"370\" "
                       "Height=\"100\"><TfrxRichView Name=\"R\" Left=\"20\" Top=\"10\" "
                       "Width=\"200\" Height=\"80\" RichEdit=\"%1\"/></TfrxReportTitle>"
                       "</TfrxReportPage></TfrxReport>")
            .arg(QString::fromLatin1(rtf));
    TemplateFormat format;
    auto t = format.readBytes(xml.toUtf8());
    if (!t)
        qFatal("template: %s", qPrintable(format.errorString()));
    auto report = std::make_unique<Report>();
    report->reportTemplate() = *t;
    report->prepare();
    return report;
}

} // namespace

class TstReportRichTextOutput : public QObject
{
    Q_OBJECT

private slots:
    void readerTakesPngAndJpegPictures_data()
    {
        const QByteArray png = halves("PNG").toHex();
        const QByteArray jpeg = halves("JPG").toHex();
        QTest::addColumn<QByteArray>("pict");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("text");
        const QStringList none;
        const QString both = QStringLiteral("Before  After");
        QTest::addRow("png at its goal size")
            << "\\pngblip\\picw10\\pich10\\picwgoal600\\pichgoal450 " + png << QStringList{"40x30"}
            << both;
        QTest::addRow("hex split over lines and blanks")
            << "\\pngblip\\picwgoal300\\pichgoal300\r\n" + png.left(20) + " \n" + png.mid(20)
            << QStringList{"20x20"} << both;
        QTest::addRow("jpeg, scaled") << "\\jpegblip\\picwgoal600\\pichgoal600\\picscalex50 " + jpeg
                                      << QStringList{"20x40"} << both;
        QTest::addRow("no goal: one pixel a template pixel")
            << "\\pngblip " + png << QStringList{"10x10"} << both;
        QTest::addRow("raw bytes after \\bin")
            << "\\pngblip\\picwgoal150\\pichgoal150\\bin" +
                   QByteArray::number(halves("PNG").size()) + " " + halves("PNG")
            << QStringList{"10x10"} << both;
        QTest::addRow("odd number of hex digits")
            << "\\pngblip\\picwgoal600 " + png + "7" << none << both;
        QTest::addRow("stray letters in the data")
            << "\\pngblip " + png.left(40) + "zz" + png.mid(40) << none << both;
        QTest::addRow("huge goal size")
            << "\\pngblip\\picwgoal999999999\\pichgoal600 " + png << none << both;
        QTest::addRow("huge scale") << "\\pngblip\\picscalex99999 " + png << none << both;
        QTest::addRow("cut short") << "\\pngblip " + png.left(png.size() / 2) << none << both;
        QTest::addRow("jpeg bytes said to be png") << "\\pngblip " + jpeg << none << both;
        QTest::addRow("metafile") << "\\emfblip " + png << none << both;
        QTest::addRow("no data") << QByteArray("\\pngblip\\picwgoal600\\pichgoal600") << none
                                 << both;
        QTest::addRow("\\bin longer than the document")
            << "\\pngblip\\bin999999 " + halves("PNG") << none << QStringLiteral("Before ");
        QTest::addRow("not a picture at all")
            << QByteArray("\\pngblip 0011223344556677") << none << both;
    }

    void readerTakesPngAndJpegPictures()
    {
        QFETCH(QByteArray, pict);
        QFETCH(QStringList, expected);
        QFETCH(QString, text);
        RichDocument doc;
        QVERIFY(RtfReader().read(rtfWithPicture(pict), &doc));
        QCOMPARE(pictures(doc), expected);
        // The text around the picture is read (all but what a too long \bin swallows), and
        // the picture adds no words.
        QCOMPARE(doc.plainText(), text);
        // The compact form keeps the picture.
        QCOMPARE(RichDocument::fromPayload(doc.toPayload()), doc);
    }

    void payloadLimitsPictures()
    {
        // Pictures from a prepared file are taken only within the limits: a picture over
        // its limit, or beyond what the document may hold together, is left out.
        const QByteArray signature("\x89PNG\r\n\x1a\n");
        const auto picture = [&](qsizetype size) {
            RichRun r;
            r.image = signature + QByteArray(size - signature.size(), 'x');
            r.imageWidth = r.imageHeight = 10;
            r.text = QString(QChar(0xFFFC));
            return r;
        };
        RichDocument big;
        big.paragraphs.resize(1);
        big.paragraphs[0].runs = {picture(richpicture::MaxBytes + 1), picture(100)};
        QCOMPARE(pictures(RichDocument::fromPayload(big.toPayload())), QStringList{"10x10"});

        RichDocument many;
        many.paragraphs.resize(1);
        const qsizetype share = richpicture::MaxDocumentBytes / 3 - 10;
        for (int i = 0; i < 4; ++i)
            many.paragraphs[0].runs.push_back(picture(share - i)); // apart: no merging
        QCOMPARE(pictures(RichDocument::fromPayload(many.toPayload())).size(), 3);

        RichDocument wrong;
        wrong.paragraphs.resize(1);
        RichRun gif = picture(100);
        gif.image = "GIF89a" + gif.image;
        RichRun wide = picture(100);
        wide.imageWidth = richpicture::MaxSide + 1;
        wrong.paragraphs[0].runs = {gif, wide};
        QVERIFY(pictures(RichDocument::fromPayload(wrong.toPayload())).isEmpty());
    }

    void pictureIsDrawnAtItsPlace()
    {
        // 600 x 450 twips are 40 x 30 px, drawn at the object's corner inside its gaps
        // (2, 1): red from x 22 to 42, blue to 62, from y 11 to 41.
        const QByteArray pict =
            "\\pngblip\\picw10\\pich10\\picwgoal600\\pichgoal450 " + halves("PNG").toHex();
        auto report = reportWithRichText("{\\rtf1{\\pict" + pict + "}\\par After\\par}");
        QCOMPARE(report->prepared().pages.size(), size_t(1));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.fp3"));
        report->savePrepared(path);
        Report again;
        QVERIFY(again.loadPrepared(path));

        for (const PreparedReport* r : {&report->prepared(), &again.prepared()}) {
            const QImage page = PageRenderer(*r).image(0, 96);
            QVERIFY(isRed(page.pixel(24, 13)) && isRed(page.pixel(40, 39)));
            QVERIFY(isBlue(page.pixel(44, 13)) && isBlue(page.pixel(60, 39)));
            for (const QPoint& outside :
                 {QPoint(32, 8), QPoint(19, 26), QPoint(66, 26), QPoint(32, 44)})
                QVERIFY2(!isRed(page.pixel(outside)) && !isBlue(page.pixel(outside)),
                         qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
            // Twice the resolution: the same place.
            const QImage fine = PageRenderer(*r).image(0, 192);
            QVERIFY(isRed(fine.pixel(48, 26)) && isBlue(fine.pixel(120, 78)));
        }
        const auto richOf = [](const PreparedReport& r) {
            for (const PreparedItem& it : r.pages[0].items)
                if (it.kind == PreparedItem::RichText)
                    return RichDocument::fromPayload(it.text);
            return RichDocument();
        };
        QCOMPARE(pictures(richOf(again.prepared())), QStringList{"40x30"});
        // Paper-like outputs draw it too.
        for (const char* extension : {"pdf", "html"}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            QVERIFY(ReportExport::forExtension(QLatin1String(extension))
                        ->write(report->prepared(), &out));
            QVERIFY(out.data().size() > 400);
        }
        QCOMPARE(richOf(again.prepared()), richOf(report->prepared()));
    }

    void damagedPictureDrawsNothing()
    {
        // Data that passes the reader's look but fails to decode later (changed in the
        // prepared file) leaves its place empty.
        auto report = reportWithRichText("{\\rtf1{\\pict\\pngblip\\picwgoal600\\pichgoal450 " +
                                         halves("PNG").toHex() + "}\\par After\\par}");
        PreparedReport& r = report->prepared();
        for (PreparedItem& it : r.pages[0].items)
            if (it.kind == PreparedItem::RichText) {
                RichDocument doc = RichDocument::fromPayload(it.text);
                RichRun& run = doc.paragraphs[0].runs[0];
                QVERIFY(run.isPicture());
                run.image.truncate(run.image.size() / 2);
                it.text = doc.toPayload();
            }
        const QImage page = PageRenderer(r).image(0, 96);
        QVERIFY(!isRed(page.pixel(24, 13)) && !isBlue(page.pixel(44, 13)));
        QCOMPARE(QColor(page.pixel(30, 20)), QColor(Qt::white));
    }

    void findSeesRichText()
    {
        // Page 1 holds a text, page 2 a rich text whose word is nowhere else.
        Report report;
        RichDocument doc;
        RtfReader().read("{\\rtf1 Plain {\\b treasure} map\\par}", &doc);
        PreparedReport& r = report.prepared();
        r.styles.push_back(ItemStyle());
        r.pages.resize(2);
        r.pages[0].items.push_back(
            {PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(10, 10, 100, 20), "map"});
        const QRectF box(30, 300, 200, 40);
        r.pages[1].items.push_back(
            {PreparedItem::RichText, PreparedItem::Body, 0, -1, box, doc.toPayload()});
        QCOMPARE(itemPlainText(r.pages[1].items[0]), QStringLiteral("Plain treasure map"));

        PreviewWindow w(report);
        w.resize(900, 700);
        w.show();
        QVERIFY(w.findNext(QStringLiteral("TREASURE")));
        QCOMPARE(w.pageView()->currentPage(), 1);
        QVERIFY(w.findNext(QStringLiteral("map"))); // the text first, then the rich text
        QCOMPARE(w.pageView()->currentPage(), 0);
        QVERIFY(w.findNext(QStringLiteral("map")));
        QCOMPARE(w.pageView()->currentPage(), 1);
        QVERIFY(!w.findNext(QStringLiteral("gold")));
    }
};

QTEST_MAIN(TstReportRichTextOutput)
#include "tst_report_richtext_output.moc"
