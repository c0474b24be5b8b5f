// Printing through a real print system: the private CUPS server of scripts/testcups.sh
// with its virtual PDF printers, reached through Qt's print support as any printer, and
// its raw queue, which keeps each job's bytes in a file.
#include "ModalWatch.h"
#include "ReportTestData.h"
#include "platform/PrintJobs.h"
#include "report/Report.h"
#include "report/export/DotMatrixExport.h"
#include "report/export/ExportFile.h"
#include "report/export/ReportExport.h"
#include "report/prepared/PreparedFormat.h"
#include "report/preview/ExportDialog.h"
#include "report/preview/PreviewWindow.h"
#include "report/preview/PrintOptionsDialog.h"
#include "report/preview/ReportPrinter.h"
#include "report/preview/WorkProgress.h"
#include "report/print/CalibrationPage.h"
#include "report/print/PrintOffsets.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;
using orvel::report::test::customers;

namespace
{

// Runs a command-line tool and returns its standard output, decoded as UTF-8, after waiting up to
// 60 seconds; standard error is dropped. Callers read an empty result from lpstat -o as "no job
// left".
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// Where the virtual printers write their PDF files.
QDir outputDir()
{
    return QDir(qEnvironmentVariable("ORVEL_TEST_PRINTER_OUT"));
}

// Removes every PDF from the printers' output directory, so that waitForPrintedFile can take the
// single file that appears next as the job just sent. Each print in the tests calls it first.
void clearOutput()
{
    for (const QString& f : outputDir().entryList({QStringLiteral("*.pdf")}, QDir::Files))
        outputDir().remove(f);
}

/// Waits until the print server has no job left and the printer wrote one file, and moves
/// that file into keep; its new path.
QString waitForPrintedFile(const QDir& keep)
{
    // Static, so the kept files are named printed1.pdf, printed2.pdf and so on across all calls in
    // the run, and a later job never overwrites an earlier one. The loop polls 600 times at 100
    // ms, about a minute plus the lpstat calls, then gives an empty string.
    static int printed = 0;
    for (int i = 0; i < 600; ++i) {
        const QStringList pdfs = outputDir().entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Both conditions are needed: a file can appear before the server has finished the job.
        // Exactly one PDF is required because clearOutput emptied the directory before the job was
        // sent.
        if (pdfs.size() == 1 && run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty()) {
            const QString target = keep.filePath(QStringLiteral("printed%1.pdf").arg(++printed));
            // Moving the file out leaves the output directory empty for the next job. A failed
            // rename gives an empty path, which callers treat as "nothing printed".
            return QFile::rename(outputDir().filePath(pdfs.first()), target) ? target : QString();
        }
        QTest::qWait(100);
    }
    return {};
}

int pdfPages(const QString& path)
{
    // pdfinfo prints a line such as "Pages: 4". When the line is missing, -1 is returned, which no
    // expected count equals.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString& path)
{
    // Captures only the number pair before " pts", e.g. "595 x 842" for A4. When there is no
    // match, the captured text is an empty string.
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts"))
                       .match(run(QStringLiteral("pdfinfo"), {path}));
    return m.captured(1);
}

/// One page of a PDF file as a grey image at the given resolution.
QImage pageImage(const QString& pdf, int page, int dpi)
{
    // The temporary directory is removed when the function returns, after the PNG has been loaded
    // into memory.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const QString n = QString::number(page);
    // The tool renders only page n: -f n -l n picks it, and -singlefile makes the output exactly
    // base.png, with no page suffix. At 72 dpi one pixel is one PDF point, so A4 is about 595 by
    // 842 pixels.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         n, QStringLiteral("-l"), n, QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
         base});
    // Converted to one byte per pixel, which is what inkBox and imageDistance index with
    // constScanLine. If the tool wrote nothing, the image is null.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

/// The box (pixels) around everything dark on a page image.
QRect inkBox(const QImage& image)
{
    // Starts as an empty rectangle and is joined with each pixel darker than 128. A page with no
    // dark pixel therefore gives an empty box. right() and bottom() are the last inked pixel,
    // inclusive.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

/// How different two page images are: the mean difference of their pixels (0-255).
double imageDistance(const QImage& a, const QImage& b)
{
    // Images of different sizes or null images score 255, the largest possible mean, so they lose
    // to any real match.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(ra[x]) - int(rb[x]));
    }
    // Mean absolute difference per pixel: 0 for identical images, 255 when one is all black and
    // the other all white.
    return sum / (double(a.width()) * a.height());
}

// Skips the calling test when no print server runs (QSKIP must be in the test itself).
#define REQUIRE_PRINT_SERVER()                                                                     \
    if (m_printer.isEmpty())                                                                       \
    QSKIP("no print server (scripts/testcups.sh start)")

constexpr int Dpi = 72;
// About 2.835 pixels per millimetre at 72 dpi, so a 3 mm shift is about 8.5 pixels.
constexpr double PxPerMm = Dpi / 25.4;

} // namespace

// initTestCase prepares the shared report once and renders its reference pages. init removes the
// stored offsets before each test. Tests that need the print server skip when ORVEL_TEST_PRINTER
// is empty, because m_printer is then empty.
class TstReportPrinter : public QObject
{
    Q_OBJECT

private:
    // 100 customers give at least three pages, which initTestCase checks, so the range rows "pages
    // 2-3" can run.
    MemoryDataSource m_data = customers(100);
    Report m_report;
    QTemporaryDir m_programDir;
    // The default virtual printer and a second one, read from the environment. Both are empty when
    // the print server script has not set them.
    QString m_printer, m_second;
    QString m_raw, m_rawOut;              // the raw queue and the file it keeps the last job in
    // Rendered from a PDF that Qt writes directly, with no print server, so comparisons against it
    // show only what the print path changes. Index 0 is page 1.
    std::vector<QImage> m_referencePages; // the report's pages as Qt draws them for print

    /// Prints through the preview's print button and dialog, set as the user would.
    QString printThroughDialog(const std::function<void(QPrintDialog*)>& choose)
    {
        // onModal registers the handler for the print dialog before the click opens it. The
        // handler picks m_printer in the dialog's own printer list, lets choose set the rest, and
        // accepts. seen stays false if no dialog appeared; then nothing is waited for and an empty
        // path is returned.
        PreviewWindow w(m_report);
        bool seen = false;
        orvel::test::onModal<QPrintDialog>(
            &w,
            [&](QPrintDialog* d) {
                auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
                if (printers)
                    printers->setCurrentIndex(printers->findText(m_printer));
                choose(d);
                d->accept();
            },
            &seen);
        // Cleared after the handler is set and before the click, so the one file waited for
        // belongs to this job.
        clearOutput();
        QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("printButton")), Qt::LeftButton);
        if (!seen)
            return {};
        return waitForPrintedFile(QDir(m_programDir.path()));
    }

private slots:
    void initTestCase()
    {
        // Points ORVEL_PROGRAM_DIR at the temporary directory before any report or offsets code
        // runs in this process.
        qputenv("ORVEL_PROGRAM_DIR", m_programDir.path().toLocal8Bit());
        m_printer = qEnvironmentVariable("ORVEL_TEST_PRINTER");
        m_second = qEnvironmentVariable("ORVEL_TEST_PRINTER2");
        m_raw = qEnvironmentVariable("ORVEL_TEST_RAW_PRINTER");
        m_rawOut = qEnvironmentVariable("ORVEL_TEST_RAW_OUT");
        m_report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"));
        m_report.setDataSource(&m_data, QStringLiteral("RPTDB"));
        m_report.prepare();
        QVERIFY(m_report.prepared().pages.size() >= 3);
        // The reference PDF is printed by ReportPrinter into a Qt PDF file, not through the
        // server. The loop then renders one image per prepared page, numbered from 1 as pdftoppm
        // expects.
        QPrinter reference(QPrinter::HighResolution);
        reference.setOutputFormat(QPrinter::PdfFormat);
        const QString path = m_programDir.filePath(QStringLiteral("reference.pdf"));
        reference.setOutputFileName(path);
        QVERIFY(
            ReportPrinter::print(m_report.prepared(), &reference, {1, 2, 3, 4, 5, 6}, {}, nullptr));
        for (int page = 1; page <= int(m_report.prepared().pages.size()); ++page)
            m_referencePages.push_back(pageImage(path, page, Dpi));
    }

    // Runs before every test, so offsets stored by one test cannot shift another's output. For
    // example, printerOffsetMovesWhatThatPrinterPrints stores 3, 2 for the second printer.
    void init() { QFile::remove(PrintOffsets::defaultPath()); }

    // Printer names with backslashes, Korean text and the characters / = ; [ ] must survive a
    // write and a reread. With i from 0 to 2, the stored values are (1.5, -0.5), (3, -1) and (4.5,
    // -1.5). A name never stored reads as the default PrintOffset.
    void offsetsAreKeptPerPrinterUnderAnyName()
    {
        PrintOffsets offsets(m_programDir.filePath(QStringLiteral("offsets.ini")));
        const QStringList names = {QStringLiteral("OrvelTestPDF"),
                                   QStringLiteral("\\\\사무실\\라벨 프린터"),
                                   QStringLiteral("a/b=c;[d]")};
        for (int i = 0; i < names.size(); ++i)
            offsets.setOffset(names[i], {1.5 * (i + 1), -0.5 * (i + 1)});
        PrintOffsets reread(offsets.path());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(reread.offset(names[i]), PrintOffset({1.5 * (i + 1), -0.5 * (i + 1)}));
        QCOMPARE(reread.offset(QStringLiteral("another")), PrintOffset());

        // The writes go through reread while the checks read through offsets. This asserts that
        // two objects on the same file see each other's changes: a zero offset removes the entry,
        // and 500, -500 is clamped to plus or minus Limit.
        reread.setOffset(names[0], {}); // zero forgets the printer
        reread.setOffset(names[1], {500, -500});
        QCOMPARE(offsets.offset(names[0]), PrintOffset());
        QCOMPARE(offsets.offset(names[1]),
                 PrintOffset({PrintOffsets::Limit, -PrintOffsets::Limit}));
        // The third name was never touched after the first write, so it still holds 1.5 * 3 and
        // -0.5 * 3.
        QCOMPARE(offsets.offset(names[2]), PrintOffset({4.5, -1.5}));
    }

    void optionsDialogKeepsEachPrintersOffset()
    {
        REQUIRE_PRINT_SERVER();
        PrintOffsets offsets;
        offsets.setOffset(m_second, {0.5, 0.5});
        // Selects the printer first and then types the values, so the values are entered for that
        // printer. The combo box holds printer names as item data, hence findData.
        auto edit = [&](PrintOptionsDialog& d, const QString& printer, double x, double y) {
            auto* box = d.findChild<QComboBox*>(QStringLiteral("printerBox"));
            box->setCurrentIndex(box->findData(printer));
            d.findChild<QDoubleSpinBox*>(QStringLiteral("offsetXBox"))->setValue(x);
            d.findChild<QDoubleSpinBox*>(QStringLiteral("offsetYBox"))->setValue(y);
        };
        {
            PrintOptionsDialog d(offsets, {});
            QCOMPARE(d.printer(), m_printer); // the system's default comes first
            QCOMPARE(d.enteredOffset(), PrintOffset());
            edit(d, m_printer, 1.5, -2);
            d.findChild<QComboBox*>(QStringLiteral("printerBox"))
                ->setCurrentIndex(
                    d.findChild<QComboBox*>(QStringLiteral("printerBox"))->findData(m_second));
            // Switching printers shows the offset stored for the new one, 0.5, 0.5, and not the
            // values just typed for the first.
            QCOMPARE(d.enteredOffset(), PrintOffset({0.5, 0.5})); // the stored one
            edit(d, m_second, 3, 4);
            edit(d, m_printer, 1.5, -2);
            d.reject();
        }
        // The dialog was rejected, so the 1.5, -2 typed for the first printer was not written.
        QCOMPARE(offsets.offset(m_printer), PrintOffset()); // cancel stores nothing
        {
            PrintOptionsDialog d(offsets, m_second);
            edit(d, m_second, 3, 4);
            edit(d, m_printer, 1.5, -2);
            // After going back and forth, the accept stores each printer's last entered values:
            // 1.5, -2 for the first printer and 3, 4 for the second.
            edit(d, m_second, 3, 4); // back again: the first printer's entry is kept
            QCOMPARE(d.enteredOffset(), PrintOffset({3, 4}));
            d.accept();
        }
        QCOMPARE(offsets.offset(m_printer), PrintOffset({1.5, -2}));
        QCOMPARE(offsets.offset(m_second), PrintOffset({3, 4}));
    }

    void templatePrinterNamesMapToInstalledOnes_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("second");
        // "Default", an empty name and a name not installed all map to the system default printer.
        // The "installed" row ignores named and passes the second printer, which must be kept.
        QTest::newRow("Default") << QStringLiteral("Default") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not installed") << QStringLiteral("HP LaserJet 1020") << false;
        QTest::newRow("installed") << QString() << true;
    }

    void templatePrinterNamesMapToInstalledOnes()
    {
        REQUIRE_PRINT_SERVER();
        QFETCH(QString, named);
        QFETCH(bool, second);
        // Precondition: the server's default must be m_printer. Otherwise a mapping to the default
        // could not be told apart from the first printer.
        QCOMPARE(QPrinterInfo::defaultPrinterName(), m_printer);
        QPrinter printer;
        ReportPrinter::choosePrinter(printer, second ? m_second : named);
        QCOMPARE(printer.printerName(), second ? m_second : m_printer);
    }

    void printDialogOffersTheSystemsPrinters()
    {
        REQUIRE_PRINT_SERVER();
        PreviewWindow w(m_report);
        bool seen = false;
        QStringList listed;
        QString selected;
        // The handler only records the listed and selected printers, then rejects, so nothing is
        // sent. A failing QVERIFY inside it returns from the handler only; seen is checked after
        // the click.
        orvel::test::onModal<QPrintDialog>(
            &w,
            [&](QPrintDialog* d) {
                auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
                QVERIFY(printers);
                for (int i = 0; i < printers->count(); ++i)
                    listed << printers->itemText(i);
                selected = printers->currentText();
                d->reject();
            },
            &seen);
        QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY2(listed.contains(m_printer) && listed.contains(m_second),
                 qPrintable(listed.join(u',')));
        QCOMPARE(selected, m_printer); // the template says "Default"
    }

    void printsAllPagesARangeAndCopies_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        const int pages = int(m_report.prepared().pages.size());
        // from 0 means no range, so all pages print. The last row takes the page count from the
        // report prepared in initTestCase.
        QTest::newRow("all pages") << 0 << 0 << 1;
        QTest::newRow("pages 2-3") << 2 << 3 << 1;
        QTest::newRow("two copies") << 0 << 0 << 2;
        QTest::newRow("last page, two copies") << pages << pages << 2;
    }

    void printsAllPagesARangeAndCopies()
    {
        REQUIRE_PRINT_SERVER();
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        const QString file = printThroughDialog([&](QPrintDialog* d) {
            if (from > 0) {
                d->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(to);
                d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(from);
            }
            d->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(copies);
        });
        QVERIFY2(!file.isEmpty(), "the printer wrote nothing");
        const int pages = int(m_report.prepared().pages.size());
        // Worked cases. "pages 2-3" gives first 2, last 3, printed 2, so 2 sheets are expected.
        // "two copies" with N pages expects 2N sheets. "last page, two copies" gives first = last
        // = N, printed 1, so 2 sheets.
        const int first = from > 0 ? from : 1, last = from > 0 ? to : pages;
        const int printed = last - first + 1;
        QCOMPARE(pdfPages(file), printed * copies);
        QCOMPARE(pdfPageSize(file), QStringLiteral("595 x 842")); // A4, as the template says
        // Each printed sheet shows the page it should: of all the report's pages, the one it
        // looks most like (collated copies repeat the range).
        for (int sheet = 0; sheet < printed * copies; ++sheet) {
            const QImage image = pageImage(file, sheet + 1, Dpi);
            int best = 0;
            double bestDistance = 256;
            for (int page = 1; page <= pages; ++page) {
                const double d = imageDistance(image, m_referencePages[page - 1]);
                if (d < bestDistance)
                    best = page, bestDistance = d;
            }
            // Copies are expected collated: sheet k shows page first + k % printed. With N pages
            // and two copies the sheets are 1..N, then 1..N again.
            QCOMPARE(best, first + sheet % printed);
        }
    }

    void printerOffsetMovesWhatThatPrinterPrints()
    {
        REQUIRE_PRINT_SERVER();
        // Only the second printer gets an offset: 3 mm right and 2 mm down. printTo with 1, 1
        // prints the first page alone.
        PrintOffsets().setOffset(m_second, {3, 2});
        auto printFirstPage = [&](const QString& name) {
            PreviewWindow w(m_report);
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(name);
            clearOutput();
            w.printTo(&printer, 1, 1);
            return waitForPrintedFile(QDir(m_programDir.path()));
        };
        const QString plain = printFirstPage(m_printer);
        const QString shifted = printFirstPage(m_second);
        QVERIFY(!plain.isEmpty() && !shifted.isEmpty());
        const QRect a = inkBox(pageImage(plain, 1, Dpi));
        const QRect b = inkBox(pageImage(shifted, 1, Dpi));
        QVERIFY(!a.isEmpty());
        // The unshifted print must match the reference ink box exactly, pixel for pixel.
        QCOMPARE(a, inkBox(m_referencePages[0])); // no offset on the first printer
        // The expected shift is 3 * 2.835, about 8.5 pixels across, and 2 * 2.835, about 5.7
        // pixels down, each within 1.5 pixels. The size check after it confirms the content was
        // moved and not scaled.
        QVERIFY2(qAbs(b.left() - a.left() - 3 * PxPerMm) <= 1.5,
                 qPrintable(QString::number(b.left() - a.left())));
        QVERIFY2(qAbs(b.top() - a.top() - 2 * PxPerMm) <= 1.5,
                 qPrintable(QString::number(b.top() - a.top())));
        QVERIFY(qAbs(b.width() - a.width()) <= 1 && qAbs(b.height() - a.height()) <= 1);
    }

    void calibrationPageNamesItsMarks()
    {
        // Builds an A4 calibration page in millimetres for a named printer with an offset, writes
        // it as PDF, and extracts its text with pdftotext to standard output. No print server is
        // needed.
        const PreparedReport page =
            CalibrationPage::make(210, 297, QStringLiteral("라벨 프린터"), {-1.5, 2.5});
        const QString pdf = m_programDir.filePath(QStringLiteral("calibration.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(ReportExport::forExtension(QStringLiteral("pdf"))->write(page, &file));
        file.close();
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // A4: the four corner marks 20 mm from their edges, and the middle one.
        for (const char* mark :
             {"왼쪽 20.0 mm, 위 20.0 mm", "왼쪽 190.0 mm, 위 20.0 mm", "왼쪽 20.0 mm, 위 277.0 mm",
              "왼쪽 190.0 mm, 위 277.0 mm", "왼쪽 105.0 mm, 위 148.5 mm"})
            QVERIFY2(text.contains(QString::fromUtf8(mark)), mark);
        QVERIFY(text.contains(QStringLiteral("프린터: 라벨 프린터")));
        QVERIFY(text.contains(QStringLiteral("가로 -1.5 mm, 세로 2.5 mm")));
    }

    void calibrationPagePrintsItsMarksWhereTheySay()
    {
        REQUIRE_PRINT_SERVER();
        PrintOffsets offsets;
        // Each call types offsets into a fresh dialog and presses its calibration button, never
        // accept. The dialog is destroyed when the lambda returns.
        auto printCalibration = [&](double x, double y) {
            PrintOptionsDialog d(offsets, m_printer);
            d.findChild<QDoubleSpinBox*>(QStringLiteral("offsetXBox"))->setValue(x);
            d.findChild<QDoubleSpinBox*>(QStringLiteral("offsetYBox"))->setValue(y);
            clearOutput();
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("calibrationButton")),
                              Qt::LeftButton);
            return waitForPrintedFile(QDir(m_programDir.path()));
        };
        const QString zero = printCalibration(0, 0);
        const QString moved = printCalibration(-1.5, 2.5);
        QVERIFY(!zero.isEmpty() && !moved.isEmpty());
        QCOMPARE(pdfPages(zero), 1);
        QCOMPARE(pdfPageSize(zero), QStringLiteral("595 x 842")); // the printer's paper
        // The corner marks are the outermost ink: their arms reach 8 mm beyond the centres,
        // which lie 20 mm from the edges.
        const QImage image = pageImage(zero, 1, Dpi);
        const QRect ink = inkBox(image);
        // Corner centres 20 mm in, with arms 8 mm long, put the outermost ink 12 mm from each
        // edge. That is about 34 pixels.
        const double reach = (CalibrationPage::MarkInsetMm - 8) * PxPerMm;
        QVERIFY2(qAbs(ink.left() - reach) <= 1.5, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() - reach) <= 1.5, qPrintable(QString::number(ink.top())));
        // right() and bottom() are inclusive, so width - 1 - right() is the right margin in
        // pixels.
        QVERIFY(qAbs(image.width() - 1 - ink.right() - reach) <= 1.5);
        QVERIFY(qAbs(image.height() - 1 - ink.bottom() - reach) <= 1.5);
        const QRect shifted = inkBox(pageImage(moved, 1, Dpi));
        // The -1.5 mm offset moves the ink about 4.25 pixels left, and +2.5 mm moves it about 7.1
        // pixels down.
        QVERIFY(qAbs(shifted.left() - ink.left() + 1.5 * PxPerMm) <= 1.5);
        QVERIFY(qAbs(shifted.top() - ink.top() - 2.5 * PxPerMm) <= 1.5);
        QCOMPARE(offsets.offset(m_printer), PrintOffset()); // printing it stores nothing
    }

    void stoppedPrintSendsNothing()
    {
        REQUIRE_PRINT_SERVER();
        // Progress shows at once, so pressCancelWhenProgressShows can press cancel during the
        // 3000-customer job. The delay is restored to 500 before the checks, because a failing
        // QVERIFY returns from the test early.
        WorkProgress::setShowAfter(0);
        MemoryDataSource many = customers(3000);
        Report report;
        report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"));
        report.setDataSource(&many, QStringLiteral("RPTDB"));
        report.prepare();
        PreviewWindow w(report);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(m_printer);
        clearOutput();
        bool pressed = false;
        orvel::test::pressCancelWhenProgressShows(&w, &pressed);
        const bool printed = w.printTo(&printer);
        WorkProgress::setShowAfter(500);
        QVERIFY(pressed);
        QVERIFY(!printed);
        // Gives the server two seconds to show any job that was sent. Then neither a queued job
        // nor a PDF may exist.
        QTest::qWait(2000);
        QVERIFY(run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).isEmpty());
        QVERIFY(outputDir().entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    }

    void rawJobsArriveUnchanged_data()
    {
        QTest::addColumn<QString>("from");
        // Three routes to the raw queue: PrintJobs directly, the preview's export dialog, and the
        // command-line tool.
        QTest::newRow("print system") << "print system";
        QTest::newRow("preview's export dialog") << "dialog";
        QTest::newRow("orvel-report --printer") << "orvel-report";
    }

    void rawJobsArriveUnchanged()
    {
        if (m_raw.isEmpty())
            QSKIP("no raw print queue (scripts/testcups.sh start)");
        QFETCH(QString, from);
        // Removed first, so the polling below can only read this job's bytes.
        QFile::remove(m_rawOut);
        QByteArray expected;
        // Renders pages into memory with the same exporter the printing routes use. Gives an empty
        // array if writing fails.
        auto dotMatrix = [](const PreparedReport& r, bool condensed) {
            DotMatrixExport prn;
            prn.setCondensed(condensed);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            return prn.write(r, &buffer) ? bytes : QByteArray();
        };
        if (from == QLatin1String("print system")) {
            // Printer codes, CP949 Korean ("고객"), a NUL, CR LF and form feeds.
            expected = QByteArray("\x1b@\x0f\xb0\xed\xb0\xb4 1\r\n\x00\x0c\xb0\xed\x0c", 16);
            QString error;
            QVERIFY2(
                orvel::PrintJobs::printRaw(m_raw, expected, QStringLiteral("원시 작업"), &error),
                qPrintable(error));
        } else if (from == QLatin1String("dialog")) {
            // Page 2, condensed, straight to the raw queue.
            expected = dotMatrix(pagesOf(m_report.prepared(), {2}), true);
            PreviewWindow w(m_report);
            bool seen = false;
            orvel::test::onModal<ExportDialog>(
                &w,
                [&](ExportDialog* d) {
                    d->findChild<QRadioButton*>(QStringLiteral("toPrinterButton"))
                        ->setChecked(true);
                    auto* printers = d->findChild<QComboBox*>(QStringLiteral("printerBox"));
                    printers->setCurrentIndex(printers->findData(m_raw));
                    d->findChild<QRadioButton*>(QStringLiteral("rangePagesButton"))
                        ->setChecked(true);
                    d->findChild<QLineEdit*>(QStringLiteral("rangeEdit"))->setText("2");
                    d->findChild<QCheckBox*>(QStringLiteral("option_condensed"))->setChecked(true);
                    d->accept();
                },
                &seen);
            // Triggering the export action opens the ExportDialog that the handler fills in:
            // printer output, the raw queue, page range "2", condensed.
            w.findChild<QAction*>(QStringLiteral("export_prn"))->trigger();
            QVERIFY(seen);
        } else {
            const QString fp3 = m_programDir.filePath(QStringLiteral("raw.fp3"));
            // The report is written to an fp3 file and read back, so the expected bytes come from
            // the same stored report the tool converts. The tool prints pages 1 and 3,
            // uncondensed.
            QVERIFY(PreparedFormat().writeFile(m_report.prepared(), fp3));
            Report reread;
            QVERIFY(reread.loadPrepared(fp3));
            expected = dotMatrix(pagesOf(reread.prepared(), {1, 3}), false);
            QProcess tool;
            tool.start(QStringLiteral(ORVEL_REPORT_EXE),
                       {"convert", fp3, "--printer", m_raw, "--pages", "1,3"});
            QVERIFY(tool.waitForFinished(120000));
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        }
        // Without this check, an empty rendering and an empty queue file would compare equal and
        // pass.
        QVERIFY(expected.contains('\f'));
        QByteArray printed;
        // Polls about 30 seconds and stops at the first non-empty read. The comparison is in hex,
        // so a mismatch shows readable bytes.
        for (int i = 0; i < 300 && printed.isEmpty(); ++i) {
            QTest::qWait(100);
            QFile f(m_rawOut);
            if (f.open(QIODevice::ReadOnly))
                printed = f.readAll();
        }
        QCOMPARE(printed.toHex(), expected.toHex());
    }

    void rawJobToAMissingQueueFails()
    {
        REQUIRE_PRINT_SERVER();
        QString error;
        // Raw printing to a queue the server does not have must fail, with the queue's name in the
        // error.
        QVERIFY(!orvel::PrintJobs::printRaw(QStringLiteral("NoSuchQueue"), "x", "t", &error));
        QVERIFY2(error.contains(QStringLiteral("NoSuchQueue")), qPrintable(error));
    }
};

// Runs every private slot in declaration order. The class is declared in this .cpp, so its moc
// output is included below.
QTEST_MAIN(TstReportPrinter)
#include "tst_report_printer.moc"
