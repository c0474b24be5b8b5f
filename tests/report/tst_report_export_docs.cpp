// Word-processor exports (.rtf, .odt) read back by LibreOffice: every text of the pages in
// reading order, Korean and special characters intact, one document page per report page
// with its paper, pictures, and failures reported.
#include "CsvReport.h"
#include "FailDevice.h"
#include "OfficeReader.h"
#include "report/export/ExportRows.h"
#include "report/export/OdtExport.h"
#include "report/export/RtfExport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

using test::FailDevice;

/// The shipped customer list over the test customers, three times over (several pages),
/// after a first customer whose name and address hold RTF's specials and an emoji.
const PreparedReport& customerList()
{
    // Static, so the report is built once and shared by every row and test that calls this.
    static test::CsvReport report;
    static bool done = false;
    if (!done) {
        const QByteArray csv = test::readFile(QStringLiteral(REPORT_TEST_DATA "/customers.csv"));
        // body is the offset just past the header line: the header is kept, the special customer
        // follows it, then every data row three times.
        const qsizetype body = csv.indexOf('\n') + 1;
        QByteArray rows = csv.left(body);
        // The C++ escapes leave single backslashes in the CSV, so the name and address hold
        // braces, backslashes and an emoji.
        rows +=
            "0,\"{중괄}\\호\",03000,\"서울 😀 종로구 {1} \\ 끝\",02-000-0000,010-0000-0000,친구\n";
        for (int i = 0; i < 3; ++i)
            rows += csv.mid(body);
        report.bind(QStringLiteral("RPTDB"), rows);
        report.run(test::readFile(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3")));
        done = true;
    }
    // The reference stays valid for the whole run because the report is static.
    return report.report.prepared();
}

/// Two pages on different papers: A4 portrait with a text and a picture, then A5
/// landscape with a text.
PreparedReport twoPapers()
{
    PreparedReport r;
    r.styles.push_back(ItemStyle());
    // The picture at index 0, used by the image item on the A4 page.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    r.images.push_back(img);
    PreparedPage a4;
    a4.items.push_back({PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(40, 40, 200, 20),
                        QStringLiteral("세로 쪽")});
    a4.items.push_back(
        {PreparedItem::Image, PreparedItem::Body, 0, 0, QRectF(40, 80, 80, 40), QString()});
    PreparedPage a5;
    // A5 landscape is given directly as 210 by 148 mm, so the converted PDF page must come out
    // wider than tall.
    a5.widthMm = 210;
    a5.heightMm = 148;
    a5.landscape = true;
    a5.paperSize = 11;
    a5.leftMargin = a5.topMargin = 15;
    a5.items.push_back({PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(60, 60, 200, 20),
                        QStringLiteral("가로 쪽")});
    r.pages = {a4, a5};
    return r;
}

/// One styled text: bold, italic and underlined red words centred in a yellow box framed
/// in blue on all sides.
PreparedReport styledText()
{
    PreparedReport r;
    ItemStyle s;
    s.font.name = QStringLiteral("돋움체");
    s.font.charset = 129;
    s.font.style = FontSpec::Bold | FontSpec::Italic | FontSpec::Underline;
    s.font.color = QColor(0xFF, 0, 0);
    s.hAlign = HAlign::Center;
    s.fill = QColor(0xFF, 0xFF, 0);
    s.frame = FrameSpec{15, QColor(0, 0, 0xFF), 2, 1};
    r.styles.push_back(s);
    PreparedPage page;
    page.items.push_back({PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(100, 100, 300, 30),
                          QStringLiteral("강조 글")});
    r.pages.push_back(page);
    return r;
}

// Any extension other than "rtf" gets the ODT exporter.
std::unique_ptr<DocumentExport> exporter(const QString& extension)
{
    if (extension == QLatin1String("rtf"))
        return std::make_unique<RtfExport>();
    return std::make_unique<OdtExport>();
}

QString writeFile(DocumentExport* e, const PreparedReport& r, const QTemporaryDir& dir)
{
    // The file is named "out." plus the exporter's extension; a failure stops the whole run
    // through qFatal.
    const QString path = dir.filePath(QStringLiteral("out.") + e->extension());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !e->write(r, &f))
        qFatal("export: %s", qPrintable(e->errorString()));
    return path;
}

QString pdfinfo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), args);
    // Output is read even if pdfinfo did not finish in 60 s; callers then see missing lines.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// A document converted to PDF by LibreOffice, in dir; empty when it could not.
QString toPdf(const QString& path, QTemporaryDir* dir)
{
    QString log;
    // convert returns the files it wrote; only the first is used.
    const QStringList pdf = OfficeReader::convert(path, QStringLiteral("pdf"), dir, &log);
    if (pdf.isEmpty())
        qWarning("no PDF: %s", qPrintable(log));
    return pdf.isEmpty() ? QString() : pdf.first();
}

/// The page sizes of a PDF in points.
QList<QSizeF> pdfPageSizes(const QString& pdf)
{
    QList<QSizeF> sizes;
    // A failed conversion gives no sizes, so the callers' page counts fail instead of pdfinfo
    // being run on nothing.
    if (pdf.isEmpty())
        return sizes;
    // -f 1 -l 9999 makes pdfinfo print a size line for every page, which the pattern below
    // collects.
    const QString info = pdfinfo({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                  QStringLiteral("9999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    for (auto m = size.globalMatch(info); m.hasNext();) {
        const auto match = m.next();
        sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

} // namespace

class TstReportExportDocs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skips every test in the class when no LibreOffice program is found.
        if (OfficeReader::soffice().isEmpty())
            QSKIP("LibreOffice is not installed");
    }

    void formats_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addRow("rtf") << QStringLiteral("rtf");
        QTest::addRow("odt") << QStringLiteral("odt");
    }

    void customerListReadsBackInOrder_data() { formats_data(); }
    void customerListReadsBackInOrder()
    {
        QFETCH(QString, extension);
        const PreparedReport& list = customerList();
        // Three or more pages make the order check cross page boundaries.
        QVERIFY(list.pages.size() >= 3);
        QTemporaryDir dir;
        const QString path = writeFile(exporter(extension).get(), list, dir);
        QString log;
        const QString text = OfficeReader::readText(path, &log);
        QVERIFY2(!text.isNull(), qPrintable(log));

        // Every text of every page, page by page, row by row, left to right.
        qsizetype at = 0;
        // Each search starts where the previous match ended, so a text that shows up only earlier
        // in the document counts as out of order; each line of a multi-line cell is searched
        // separately.
        for (size_t p = 0; p < list.pages.size(); ++p)
            for (const auto& row : textRows(list.pages[p]))
                for (const ExportCell& cell : row) {
                    for (const QString& line : cell.text.split(QLatin1Char('\n'))) {
                        const qsizetype found = text.indexOf(line, at);
                        QVERIFY2(found >= 0, qPrintable(QStringLiteral("page %1: \"%2\" missing "
                                                                       "or out of order")
                                                            .arg(p + 1)
                                                            .arg(line)));
                        at = found + line.size();
                    }
                }
        // Known values: the heading row, then the special customer, then the first one.
        const QStringList order{
            QStringLiteral("번호"),       QStringLiteral("이름"),
            QStringLiteral("우편번호"),   QStringLiteral("주소"),
            QStringLiteral("{중괄}\\호"), QStringLiteral("서울 😀 종로구 {1} \\ 끝"),
            QStringLiteral("한시우"),     QStringLiteral("21940")};
        // The first occurrence of each known value must lie strictly after that of the previous
        // one.
        qsizetype previous = -1;
        for (const QString& value : order) {
            const qsizetype found = text.indexOf(value);
            QVERIFY2(found > previous, qPrintable(value));
            previous = found;
        }

        QTemporaryDir pdfDir;
        // One PDF page per report page.
        QCOMPARE(pdfPageSizes(toPdf(path, &pdfDir)).size(), qsizetype(list.pages.size()));
    }

    void pagesKeepTheirPaper_data() { formats_data(); }
    void pagesKeepTheirPaper()
    {
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString path = writeFile(exporter(extension).get(), twoPapers(), dir);
        QTemporaryDir pdfDir;
        const QString pdf = toPdf(path, &pdfDir);
        const QList<QSizeF> pages = pdfPageSizes(pdf);
        // A4 is 210 by 297 mm, which is 595.3 by 841.9 points at 72 points per 25.4 mm.
        QCOMPARE(pages.size(), 2);
        // A4 portrait, then A5 landscape (points, to a point).
        QVERIFY2(
            qAbs(pages[0].width() - 595.3) < 1 && qAbs(pages[0].height() - 841.9) < 1,
            qPrintable(QStringLiteral("%1 x %2").arg(pages[0].width()).arg(pages[0].height())));
        // 148 mm is 148 / 25.4 * 72 = 419.5 points, so the second page must be A5 lying on its
        // side.
        QVERIFY2(
            qAbs(pages[1].width() - 595.3) < 1 && qAbs(pages[1].height() - 419.5) < 1,
            qPrintable(QStringLiteral("%1 x %2").arg(pages[1].width()).arg(pages[1].height())));
        // The picture came through, on the first page.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        images.waitForFinished(60000);
        const QStringList lines =
            QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() > 2 && lines[2].trimmed().startsWith(QLatin1Char('1')),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // Pictures can be left out.
    void pictures_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QByteArray>("marker");
        for (bool on : {true, false}) {
            QTest::addRow("rtf %s", on ? "on" : "off")
                << QStringLiteral("rtf") << on << QByteArray("\\pngblip");
            QTest::addRow("odt %s", on ? "on" : "off")
                << QStringLiteral("odt") << on << QByteArray("Pictures/0.png");
        }
    }
    void pictures()
    {
        QFETCH(QString, extension);
        QFETCH(bool, pictures);
        QFETCH(QByteArray, marker);
        auto e = exporter(extension);
        // setOption returns whether the exporter accepted the setting.
        QVERIFY(e->setOption(QStringLiteral("pictures"), pictures));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(e->write(twoPapers(), &buf));
        // "\\pngblip" marks a PNG picture in RTF and "Pictures/0.png" a picture stored in the ODT
        // package; each must be present exactly when pictures are on.
        QCOMPARE(buf.data().contains(marker), pictures);
    }

    void pagesRunOnWithoutBreaks_data() { formats_data(); }
    void pagesRunOnWithoutBreaks()
    {
        QFETCH(QString, extension);
        auto e = exporter(extension);
        QVERIFY(e->setOption(QStringLiteral("breaks"), QStringLiteral("off")));
        // Only known values and known setting names are accepted.
        QVERIFY(!e->setOption(QStringLiteral("breaks"), QStringLiteral("maybe")));
        QVERIFY(!e->setOption(QStringLiteral("columns"), true));
        QTemporaryDir dir;
        const QString path = writeFile(e.get(), twoPapers(), dir);
        QTemporaryDir pdfDir;
        const QString pdf = toPdf(path, &pdfDir);
        // Without page breaks both report pages flow onto one PDF page, with the portrait page's
        // text first.
        QCOMPARE(pdfPageSizes(pdf).size(), 1);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(60000);
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.indexOf(QStringLiteral("세로 쪽")) >= 0 &&
                     words.indexOf(QStringLiteral("가로 쪽")) >
                         words.indexOf(QStringLiteral("세로 쪽")),
                 qPrintable(words));
    }

    // The look of a text as LibreOffice's XHTML export states it.
    void textKeepsItsLook_data() { formats_data(); }
    void textKeepsItsLook()
    {
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString path = writeFile(exporter(extension).get(), styledText(), dir);
        QTemporaryDir htmlDir;
        QString log;
        // The XHTML export puts the text's formatting into CSS properties that can be searched as
        // plain text.
        const QStringList html = OfficeReader::convert(
            path, QStringLiteral("html:XHTML Writer File:UTF8"), &htmlDir, &log);
        QVERIFY2(!html.isEmpty(), qPrintable(log));
        QFile file(html.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString css = QString::fromUtf8(file.readAll());
        for (const char* look :
             {"font-weight:bold", "font-style:italic", "text-decoration:underline", "color:#ff0000",
              "text-align:center", "background-color:#ffff00", "border-top-color:#0000ff",
              "border-left-color:#0000ff", "border-bottom-color:#0000ff",
              "border-right-color:#0000ff"})
            QVERIFY2(css.contains(QLatin1String(look)), look);
        // The font family must come through under its Korean name.
        QVERIFY(css.contains(QStringLiteral("font-family:돋움체")));
        QVERIFY(css.contains(QStringLiteral("강조 글")));
    }

    void failingDevice_data() { formats_data(); }
    void failingDevice()
    {
        QFETCH(QString, extension);
        auto e = exporter(extension);
        FailDevice device;
        // A device that fails must make write return false, with the device's "disk full" text
        // reaching errorString.
        QVERIFY(!e->write(twoPapers(), &device));
        QVERIFY(e->errorString().contains(QLatin1String("disk full")));
    }
};

QTEST_MAIN(TstReportExportDocs)
#include "tst_report_export_docs.moc"
