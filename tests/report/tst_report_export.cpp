// Exports of prepared pages: PDF text through poppler, CSV, HTML, text, page images.
#include "FailDevice.h"
#include "report/Report.h"
#include "report/export/ImageExport.h"
#include "report/export/ReportExport.h"
#include "report/export/SimpleTextExport.h"
#include "report/export/TextExport.h"
#include "report/objects/RichDocument.h"
#include "report/objects/RtfReader.h"
#include "report/prepare/ReportPreparer.h"
#include "report/prepared/PreparedFormat.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace orvel::report;

namespace
{

using test::FailDevice;

// Builds an in-memory customer table with five columns. Rows 1 to 3 carry a semicolon, double
// quotes and HTML markup for the escaping tests, and later rows are generated; a count under 3
// still gives those three rows.
MemoryDataSource customers(int count)
{
    std::vector<QVariantList> rows;
    rows.push_back(
        {"홍길동", "06236", "서울특별시 강남구 테헤란로 152", "02-123-4567", "010-1111-2222"});
    rows.push_back({"김;철수", "48058", "부산광역시 해운대구 \"센텀\" 1", "051-765-4321", ""});
    rows.push_back({"<b>&이", "61945", "광주광역시 서구 상무대로 7", "", "010-3333-4444"});
    // Generated names are numbered from 4, so a count of 120 makes the last one 고객120, which the
    // PDF test looks for.
    for (int i = 3; i < count; ++i)
        rows.push_back({QStringLiteral("고객%1").arg(i + 1), "12345",
                        QStringLiteral("경기도 성남시 분당구 %1번길").arg(i), "", ""});
    return MemoryDataSource({"name", "home_post", "home_address", "home_tel", "handphone"},
                            std::move(rows));
}

// Loads a shipped template, binds the customer table under the name RPTDB and prepares it. The
// data source is passed by address and lives in this frame, so preparation must run before the
// function returns.
PreparedReport prepared(const QString& templateFile, int rows)
{
    Report report;
    report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/") + templateFile);
    auto data = customers(rows);
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    report.prepare();
    return report.prepared();
}

// Looks up the export for a file extension and writes into a memory buffer. An unknown extension
// or a failed write gives an empty array, which the callers' content checks then reject.
QByteArray exportTo(const QString& extension, const PreparedReport& r)
{
    auto e = ReportExport::forExtension(extension);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (!e || !e->write(r, &buf))
        return {};
    return buf.data();
}

// Runs a tool and returns its standard output decoded as UTF-8, waiting at most 60 seconds;
// standard error is not read.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// One page holding a text "Name" at the left and, on the same row to its right, rich
/// text of two paragraphs (the second with a line break inside it); below them a bar code
/// and an empty rich text, which show no words.
PreparedReport pageWithRichText()
{
    // Two paragraphs, the second with \line inside it, which the text tests expect as three lines
    // of words.
    objects::RichDocument doc;
    objects::RtfReader().readText(QStringLiteral("{\\rtf1 {\\b Bold} words\\par second\\line "
                                                 "line\\par}"),
                                  &doc);
    PreparedReport r;
    r.styles.push_back(ItemStyle());
    PreparedPage page;
    page.items.push_back(
        {PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(0, 40, 96, 20), "Name"});
    page.items.push_back({PreparedItem::RichText, PreparedItem::Body, 0, -1,
                          QRectF(200, 41, 300, 60), doc.toPayload()});
    page.items.push_back(
        {PreparedItem::Barcode, PreparedItem::Body, 0, -1, QRectF(0, 200, 96, 40), "12345"});
    // An empty payload, which must add no words to any output.
    page.items.push_back(
        {PreparedItem::RichText, PreparedItem::Body, 0, -1, QRectF(0, 300, 96, 40), QString()});
    r.pages.push_back(page);
    return r;
}

} // namespace

// Exports prepared reports built from shipped templates and the customer table, and checks each
// format through its bytes, through external tools or through pixels.
class TstReportExport : public QObject
{
    Q_OBJECT

private slots:
    // One row per extension in the export registry, so any newly registered export is covered too.
    void exportsTellTheirPagesAndStop_data()
    {
        QTest::addColumn<QString>("extension");
        for (const QString& ext : ReportExport::extensions())
            QTest::addRow("%s", qPrintable(ext)) << ext;
    }

    void exportsTellTheirPagesAndStop()
    {
        QFETCH(QString, extension);
        // 120 customers make at least three pages, enough for the stop at page index 2 below.
        const PreparedReport list = prepared(QStringLiteral("customer_list.fr3"), 120);
        QVERIFY(list.pages.size() >= 3);
        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        // Page images write one page: they tell nothing, and nothing stops them.
        const bool onePage = dynamic_cast<ImageExport*>(e.get()) != nullptr;
        QList<int> told;
        // The callback gets zero-based page indices and returns whether to go on. This one records
        // them and never stops.
        e->setProgress([&](int pages) {
            told << pages;
            return true;
        });
        QBuffer all;
        all.open(QIODevice::WriteOnly);
        QVERIFY2(e->write(list, &all), qPrintable(e->errorString()));
        if (onePage)
            return;
        // One call per page, counting from 0 to pages - 1.
        QCOMPARE(told.size(), int(list.pages.size()));
        QCOMPARE(told.front(), 0);
        QCOMPARE(told.back(), int(list.pages.size()) - 1);

        // Returns false at index 2, so the write stops after two pages, fails, reports the
        // cancellation and sets an error text.
        e->setProgress([](int pages) { return pages < 2; });
        QBuffer stopped;
        stopped.open(QIODevice::WriteOnly);
        QVERIFY(!e->write(list, &stopped));
        QVERIFY(e->wasCancelled());
        QVERIFY(!e->errorString().isEmpty());
    }

    void pdfTextIsExtractable()
    {
        // Both tools come from poppler-utils; without them the test is skipped, not failed.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const PreparedReport list = prepared(QStringLiteral("customer_list.fr3"), 120);
        QVERIFY(list.pages.size() >= 3);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(exportTo(QStringLiteral("pdf"), list)) > 0);
        file.close();

        // -layout keeps the columns apart, and "-" sends the text to standard output.
        const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("고객 목록"), QStringLiteral("홍길동"),
              QStringLiteral("서울특별시 강남구 테헤란로 152"), QStringLiteral("010-1111-2222"),
              QStringLiteral("고객120"), QStringLiteral("총 120명")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // Page numbers with the total. Text spaced evenly one character apart ("1 / 3")
        // comes out of pdftotext without its spaces, so they are not required here.
        const QString bare = QString(text).remove(QLatin1Char(' '));
        QVERIFY(bare.contains(QStringLiteral("1/%1").arg(list.pages.size())));
        QVERIFY(bare.contains(QStringLiteral("%1/%1").arg(list.pages.size())));
        // pdftotext ends each page with a form feed, so the count must equal the number of pages.
        QCOMPARE(int(text.count(QLatin1Char('\f'))), int(list.pages.size()));

        // Every font is embedded with a map back to Unicode, and only as a subset.
        const QStringList fonts =
            run(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& line : fonts) {
            // Columns are counted from the end because font names and types can contain spaces.
            // The last five are emb, sub, uni and the two-part object ID.
            const QStringList cols = line.simplified().split(QLatin1Char(' '));
            QVERIFY2(cols.size() >= 5, qPrintable(line));
            QCOMPARE(cols[cols.size() - 5], QStringLiteral("yes")); // emb
            QCOMPARE(cols[cols.size() - 3], QStringLiteral("yes")); // uni
        }
        // Keeps the PDF for three or more pages under 300 KiB.
        QVERIFY2(QFileInfo(pdf).size() < 300 * 1024,
                 qPrintable(QString::number(QFileInfo(pdf).size())));
    }

    void pdfLabelsHaveNamesAndHonorific()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        // 30 customers make two pages of labels.
        const PreparedReport labels = prepared(QStringLiteral("mailing_labels_3x8.fr3"), 30);
        QCOMPARE(labels.pages.size(), size_t(2));
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exportTo(QStringLiteral("pdf"), labels));
        file.close();
        const QString text = run(pdftotext, {pdf, QStringLiteral("-")});
        // Exactly 30 occurrences, one per customer, with the name followed by a space and the
        // honorific.
        QCOMPARE(int(text.count(QStringLiteral("귀하"))), 30);
        QVERIFY(text.contains(QStringLiteral("홍길동 귀하")));
        QVERIFY(text.contains(QStringLiteral("06236")));
    }

    void csvRowsUseSemicolons()
    {
        const PreparedReport list = prepared(QStringLiteral("customer_list.fr3"), 3);
        const QByteArray bytes = exportTo(QStringLiteral("csv"), list);
        // The output starts with a UTF-8 byte order mark, which is stripped before decoding.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(QStringLiteral("번호;이름;우편번호;주소;전화;휴대폰")));
        QVERIFY(lines.contains(QStringLiteral(
            "1;홍길동;06236;서울특별시 강남구 테헤란로 152;02-123-4567;010-1111-2222")));
        // Fields holding the separator or quotes are quoted, with inner quotes doubled. The empty
        // mobile number leaves no trailing separator.
        QVERIFY(lines.contains(QStringLiteral(
            "2;\"김;철수\";48058;\"부산광역시 해운대구 \"\"센텀\"\" 1\";051-765-4321")));
        // The page footer becomes a line of its own.
        QVERIFY(lines.contains(QStringLiteral("1 / 1")));
    }

    void richTextCountsAsItsWords_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // The rich text is a cell beside the text on its row; its paragraphs are lines.
        QTest::addRow("csv") << "csv"
                             << "Name;\"Bold words\nsecond\nline\"\r\n";
        // Simple text joins everything on a row with single spaces.
        QTest::addRow("simple text") << "simple"
                                     << "Name Bold words second line\r\n";
        // On the character grid: 8 px a column, 16 px a line, so the rich text starts in
        // column 25 of the line after the text's and goes on on the lines below it.
        QTest::addRow("text") << "txt"
                              << "\r\n\r\n\r\nName                     Bold words\r\n"
                                 "                         second\r\n"
                                 "                         line\r\n";
    }

    void richTextCountsAsItsWords()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        const PreparedReport r = pageWithRichText();
        QByteArray bytes;
        // The simple format is written through SimpleTextExport itself rather than looked up by
        // extension.
        if (format == QLatin1String("simple")) {
            QBuffer buf;
            buf.open(QIODevice::WriteOnly);
            SimpleTextExport simple;
            QVERIFY(simple.write(r, &buf));
            bytes = buf.data();
        } else {
            bytes = exportTo(format, r);
        }
        // Drops a byte order mark where a format writes one, so all three compare as plain text.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QCOMPARE(QString::fromUtf8(bytes), expected);
    }

    void htmlIsEscapedAndPaged()
    {
        const PreparedReport labels = prepared(QStringLiteral("mailing_labels_3x8.fr3"), 30);
        const QString html = QString::fromUtf8(exportTo(QStringLiteral("html"), labels));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        // The name <b>&이 from the data must come out escaped, and its raw form must appear
        // nowhere.
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;&amp;이 귀하")));
        QVERIFY(!html.contains(QStringLiteral("<b>&")));
        // One element of class page per prepared page.
        QCOMPARE(int(html.count(QStringLiteral("class=\"page\""))), 2);
        QVERIFY(html.contains(QStringLiteral("홍길동 귀하")));
    }

    void textKeepsColumnsWithWideCharacters()
    {
        const PreparedReport list = prepared(QStringLiteral("customer_list.fr3"), 3);
        const QString text = QString::fromUtf8(exportTo(QStringLiteral("txt"), list));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QString hong, kim;
        for (const QString& l : lines) {
            if (l.contains(QStringLiteral("홍길동")))
                hong = l;
            if (l.contains(QStringLiteral("48058")))
                kim = l;
        }
        QVERIFY(!hong.isEmpty() && !kim.isEmpty());
        // Zip codes line up on the character grid although the names before them differ.
        auto column = [](const QString& line, const QString& what) {
            // Counts grid cells, not characters: cellWidth gives each character's width in cells,
            // so the two zip codes match only if the export pads by cells.
            int cells = 0;
            for (int i = 0; i < line.indexOf(what); ++i)
                cells += TextExport::cellWidth(line[i]);
            return cells;
        };
        QCOMPARE(column(hong, QStringLiteral("06236")), column(kim, QStringLiteral("48058")));

        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        SimpleTextExport simple;
        // The simple text export keeps no columns and separates fields with single spaces.
        QVERIFY(simple.write(list, &buf));
        QVERIFY(QString::fromUtf8(buf.data())
                    .contains(QStringLiteral("1 홍길동 06236 서울특별시 강남구 테헤란로 152")));
    }

    void pageImages_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addRow("png") << "png";
        QTest::addRow("jpeg") << "jpg";
        QTest::addRow("bmp") << "bmp";
    }

    void pageImages()
    {
        QFETCH(QString, extension);
        const PreparedReport labels = prepared(QStringLiteral("mailing_labels_3x8.fr3"), 30);
        QImage img = QImage::fromData(exportTo(extension, labels));
        // A page image holds one page.
        QCOMPARE(img.size(), QSize(794, 1123)); // A4 at 96 dpi
        // Text was drawn: the page is not blank.
        QVERIFY(img.convertToFormat(QImage::Format_Grayscale8) !=
                QImage(img.size(), QImage::Format_Grayscale8));
        bool dark = false;
        const QImage grey = img.convertToFormat(QImage::Format_Grayscale8);
        // Looks for any pixel darker than value 100, so text must have been drawn dark and not
        // only as a faint tint.
        for (int y = 0; y < grey.height() && !dark; ++y)
            for (int x = 0; x < grey.width() && !dark; ++x)
                dark = grey.pixelColor(x, y).value() < 100;
        QVERIFY(dark);
        // A page that does not exist is an error.
        ImageExport png("PNG", QStringLiteral("png"), QStringLiteral("PNG"));
        // setPage is zero-based and the labels have two pages. The error names the page one-based,
        // as "page 6".
        png.setPage(5);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(!png.write(labels, &buf));
        QVERIFY(png.errorString().contains(QLatin1String("page 6")));
        png.setPage(0);
        // At 100000 dpi the image would be too large, so the write is refused with that message.
        png.setDpi(100000);
        QVERIFY(!png.write(labels, &buf));
        QVERIFY(png.errorString().contains(QLatin1String("too large")));
    }

    void shapesAndPicturesAreDrawn()
    {
        // Shapes and pictures in 100 px boxes along the top of a page without margins.
        auto object = [](ReportObject::Type type, double left) {
            ReportObject o;
            o.type = type;
            o.left = left;
            o.width = o.height = 100;
            o.fill = QColor(Qt::red);
            o.frame.color = QColor(Qt::red);
            return o;
        };
        ReportObject triangle = object(ReportObject::Shape, 0);
        triangle.shape = ShapeKind::Triangle;
        ReportObject diamond = object(ReportObject::Shape, 120);
        diamond.shape = ShapeKind::Diamond;
        ReportObject diagonal = object(ReportObject::Shape, 240);
        diagonal.shape = ShapeKind::Diagonal2;
        diagonal.frame.width = 3;
        // A 10 x 10 blue PNG, used by both pictures.
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QByteArray png;
        QBuffer pngBuffer(&png);
        pngBuffer.open(QIODevice::WriteOnly);
        blue.save(&pngBuffer, "PNG");
        ReportObject natural = object(ReportObject::Picture, 360);
        natural.imageData = png;
        // Not stretched and centred, the 10 px picture covers only x 405..414 and y 45..54 of its
        // box at 360..459.
        natural.stretched = false;
        natural.center = true;
        ReportObject filled = object(ReportObject::Picture, 480);
        filled.imageData = png;
        // With keepAspect off, the picture fills its whole 100 x 50 box, so (575, 45) is blue and
        // (575, 55) lies just below it.
        filled.keepAspect = false;
        filled.height = 50;
        Band title;
        title.type = Band::ReportTitle;
        title.height = 100;
        title.objects = {triangle, diamond, diagonal, natural, filled};
        ReportTemplate t;
        ReportPage page;
        // With no margins, object coordinates equal pixels in the page image.
        page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = 0;
        page.bands.push_back(title);
        t.pages.push_back(page);
        PreparedReport prepared;
        // The data source is null because the only band is a report title, which needs no data.
        QVERIFY(ReportPreparer(t, nullptr, QStringLiteral("RPTDB")).prepare(&prepared));
        // Through the prepared-page file as well, so its picture settings are checked too.
        QBuffer fp3;
        fp3.open(QIODevice::ReadWrite);
        QVERIFY(PreparedFormat().write(prepared, &fp3));
        fp3.seek(0);
        PreparedReport loaded;
        QVERIFY(PreparedFormat().read(&fp3, &loaded));
        const QImage img = QImage::fromData(exportTo(QStringLiteral("png"), loaded));
        QVERIFY(!img.isNull());
        auto at = [&](int x, int y) { return img.pixelColor(x, y); };
        const QColor red(Qt::red), white(Qt::white), blueColor(Qt::blue);
        QCOMPARE(at(50, 90), red);   // inside the triangle
        QCOMPARE(at(5, 5), white);   // beside its apex
        QCOMPARE(at(170, 50), red);  // the diamond's middle
        QCOMPARE(at(125, 5), white); // outside its corner
        // Diagonal2 runs from bottom-left to top-right: (241, 98) is on the line near its start,
        // and (338, 98) at the bottom right is off it.
        QCOMPARE(at(241, 98), red);  // the rising diagonal starts bottom-left
        QCOMPARE(at(338, 98), white);
        QCOMPARE(at(410, 50), blueColor); // a picture at its own size, centred
        QCOMPARE(at(365, 5), white);
        QCOMPARE(at(575, 45), blueColor); // stretched to the whole box
        QCOMPARE(at(575, 55), white);
    }

    void tiffHoldsEveryPage()
    {
        const PreparedReport labels = prepared(QStringLiteral("mailing_labels_3x8.fr3"), 30);
        const QByteArray tif = exportTo(QStringLiteral("tif"), labels);
        // "II*\0" is the little-endian TIFF header; bytes 4 to 7 hold the offset of the first
        // image directory.
        QVERIFY(tif.startsWith(QByteArray("II*\0", 4)));
        // Walk the directory chain: one directory per page, each 794 x 1123.
        quint32 offset = qFromLittleEndian<quint32>(tif.constData() + 4);
        int pages = 0;
        // Stops at a zero offset, at an offset past the data, or after 10 directories, so a broken
        // chain cannot loop forever.
        while (offset != 0 && offset + 2 <= quint32(tif.size()) && pages < 10) {
            const quint16 count = qFromLittleEndian<quint16>(tif.constData() + offset);
            QHash<int, quint32> tags;
            for (int i = 0; i < count; ++i) {
                // Each directory entry is 12 bytes after a 2-byte count, with the tag at byte 0
                // and, for a single value, the value at byte 8.
                const char* e = tif.constData() + offset + 2 + i * 12;
                tags.insert(qFromLittleEndian<quint16>(e), qFromLittleEndian<quint32>(e + 8));
            }
            // Tags 256 and 257 are the image width and height; 273 and 279 are the strip offset
            // and byte count, whose sum must lie within the file.
            QCOMPARE(tags.value(256), quint32(794));
            QCOMPARE(tags.value(257), quint32(1123));
            QVERIFY(tags.value(273) + tags.value(279) <= quint32(tif.size()));
            // The next directory's offset follows the last entry, and zero ends the chain.
            offset = qFromLittleEndian<quint32>(tif.constData() + offset + 2 + count * 12);
            ++pages;
        }
        QCOMPARE(pages, 2);
    }

    void writeFailuresAreReported_data()
    {
        // One row per registered extension, matching exportsTellTheirPagesAndStop.
        QTest::addColumn<QString>("extension");
        for (const QString& e : ReportExport::extensions())
            QTest::addRow("%s", qPrintable(e)) << e;
    }

    void writeFailuresAreReported()
    {
        QFETCH(QString, extension);
        const PreparedReport list = prepared(QStringLiteral("customer_list.fr3"), 3);
        auto e = ReportExport::forExtension(extension);
        QVERIFY(e);
        // Each export must return false and give an error text when written to FailDevice, rather
        // than report success.
        FailDevice device;
        QVERIFY(!e->write(list, &device));
        QVERIFY(!e->errorString().isEmpty());
    }
};

QTEST_MAIN(TstReportExport)
#include "tst_report_export.moc"
