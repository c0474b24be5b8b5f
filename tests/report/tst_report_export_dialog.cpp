// Exports through the preview's export dialog and orvel-report's output options: page
// ranges, format settings, and files that appear whole or not at all.
#include "ModalWatch.h"
#include "platform/MsgBox.h"
#include "platform/ShellOpen.h"
#include "report/Report.h"
#include "report/export/ExportFile.h"
#include "report/prepared/PreparedFormat.h"
#include "report/preview/ExportDialog.h"
#include "report/preview/PreviewPageView.h"
#include "report/preview/PreviewWindow.h"
#include "report/preview/WorkProgress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace orvel::report;

namespace
{

/// count pages of sideMm square paper, each with one row "쪽N" "N번" and an outline
/// entry; page hugePage is ten times as large (its image is too large at 600 dpi).
PreparedReport numbered(int count, double sideMm = 60, int hugePage = 0)
{
    // The report's title, its one style and its one picture sit outside the pages, so pagesOf can
    // be checked to carry them over whatever pages it keeps.
    PreparedReport r;
    r.title = QStringLiteral("쪽 번호");
    r.styles.push_back(ItemStyle());
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    r.images.push_back(picture);
    for (int n = 1; n <= count; ++n) {
        PreparedPage page;
        // Only page number hugePage is enlarged, and numbering starts at 1, so the default 0
        // enlarges nothing; numbered(4, 60, 3) gives pages of 60, 60, 600 and 60 mm.
        page.widthMm = page.heightMm = n == hugePage ? 10 * sideMm : sideMm;
        PreparedItem a, b;
        a.text = QStringLiteral("쪽%1").arg(n);
        a.rect = QRectF(40, 40, 70, 20); // inside the 10 mm margins
        // Both items share the same top, so they form one row; a CSV export of page 12 gives the
        // line "쪽12;12번".
        b.text = QStringLiteral("%1번").arg(n);
        b.rect = QRectF(120, 40, 70, 20);
        page.items = {a, b};
        r.pages.push_back(page);
        // Outline pages are zero-based: 제3장 refers to page index 2, and pagesOf must renumber it.
        r.outline.push_back({QStringLiteral("제%1장").arg(n), n - 1, 40});
    }
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file yields "<missing>" rather than empty bytes, so comparing it with the
    // expected contents fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // On failure QVERIFY returns from this helper only; the failure is still recorded for the
    // running test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// The pages a CSV export holds, read from its "쪽N" cells.
QList<int> csvPages(const QByteArray& csv)
{
    QList<int> pages;
    // Lines are split on CRLF, the line ending the CSV export writes in
    // commandLineTakesPagesAndSettings_data.
    for (const QString& line : QString::fromUtf8(csv).split(QStringLiteral("\r\n"))) {
        // Takes the text after the first "쪽" up to the first ';', so "쪽12;12번" gives 12; rows are
        // read in file order, so a wrong page order also shows.
        if (line.contains(QStringLiteral("쪽")))
            pages << line.section(QStringLiteral("쪽"), 1).section(QLatin1Char(';'), 0, 0).toInt();
    }
    return pages;
}

/// Where the dialog should send its output and what else to set in it.
using Fill = std::function<void(ExportDialog*)>;

} // namespace

// Each test drives a PreviewWindow over m_report; message boxes are answered at once and recorded,
// and every output goes into one temporary folder.
class TstReportExportDialog : public QObject
{
    Q_OBJECT

private:
    // init replaces this with five numbered pages before each test;
    // stoppedOrFailedExportKeepsTheOldFiles may replace it again.
    Report m_report;
    // Lives for the whole run; init removes only the plain files at its top, not subfolders such
    // as "old".
    QTemporaryDir m_dir;
    // An empty list after an export means no error was reported.
    QStringList m_shown; // message boxes shown

    /// Runs the preview's export entry, fills its dialog and presses 내보내기; whether
    /// the dialog showed. A dialog that refuses stays open (*leftOpen), and is then closed.
    bool exportThroughDialog(PreviewWindow& w, const QString& entry, const Fill& fill,
                             bool* leftOpen = nullptr)
    {
        // The dialog watcher is set up before the action fires, so it is in place when the modal
        // dialog opens; seen tells whether it ever ran.
        bool seen = false;
        orvel::test::onModal<ExportDialog>(
            &w,
            [&](ExportDialog* d) {
                fill(d);
                // After the click, a successful export closes the dialog, and refused input leaves
                // it visible; *leftOpen records which.
                d->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
                if (leftOpen)
                    *leftOpen = d->isVisible();
            },
            &seen);
        // Actions are named "export_" plus the format entry, such as "export_csv"; an unknown
        // entry gives null here.
        w.findChild<QAction*>(QStringLiteral("export_") + entry)->trigger();
        return seen;
    }

    // A file name inside the temporary folder, which need not exist yet.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so a leftover temporary file is caught; sorting by name
        // makes two listings comparable with QCOMPARE.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        // Clears the choices dialogs remember, so settings saved by one test, such as the PRN
        // options, do not leak into the next.
        ExportDialog::forgetSettings();
        m_report.prepared() = numbered(5);
        m_shown.clear();
        // Each message is recorded and answered with 1, so no box waits for a user.
        orvel::MsgBox::setAnswerer([this](const orvel::ShownMessage& m) {
            m_shown << m.message;
            return 1;
        });
        // Earlier tests' outputs are removed so filesIn comparisons start from an empty folder.
        for (const QString& f : filesIn(m_dir.path()))
            QFile::remove(m_dir.filePath(f));
    }

    void cleanup()
    {
        // Empty hooks take away the recorders installed by init and openAfterExportOpensTheFile.
        orvel::MsgBox::setAnswerer({});
        orvel::ShellOpen::setOpener({});
        // Puts back the delay that the stopped cases set to 0.
        WorkProgress::setShowAfter(500);
    }

    void pageRangeText_data()
    {
        // A refused text must give an error containing the message column; accepted rows give "",
        // which any error text contains.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("pages"); // empty: refused
        QTest::addColumn<QString>("message");
        QTest::addRow("pages and a range") << "1-3,5" << QList<int>{1, 2, 3, 5} << "";
        // Spaces are ignored, duplicates count once and the result is sorted: " 5 , 2-3,3" gives
        // 2, 3, 5.
        QTest::addRow("spaces, any order, once each") << " 5 , 2-3,3" << QList<int>{2, 3, 5} << "";
        QTest::addRow("one page") << "4" << QList<int>{4} << "";
        QTest::addRow("past the end") << "2,7" << QList<int>{} << "7쪽은 없습니다";
        // Malformed ranges are expected to give an error that quotes the example "1-3,5".
        QTest::addRow("page zero") << "0-2" << QList<int>{} << "1-3,5";
        QTest::addRow("backwards") << "3-1" << QList<int>{} << "1-3,5";
        QTest::addRow("words") << "첫 쪽" << QList<int>{} << "1-3,5";
        QTest::addRow("open range") << "2-" << QList<int>{} << "1-3,5";
        QTest::addRow("empty") << "  " << QList<int>{} << "내보낼 쪽";
    }

    void pageRangeText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, pages);
        QFETCH(QString, message);
        // read starts as {99}, so the comparison proves the parser overwrites its output and
        // leaves it empty on refusal.
        QList<int> read{99};
        QString error;
        // The report has 5 pages, so any page above 5 is refused.
        QCOMPARE(parsePageRange(text, 5, &read, &error), !pages.isEmpty());
        QCOMPARE(read, pages);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void chosenPagesKeepStylesImagesAndTheirOutline()
    {
        const PreparedReport all = numbered(5);
        // Page numbers here are one-based: {3, 5} keeps the third and fifth pages.
        const PreparedReport two = pagesOf(all, {3, 5});
        QCOMPARE(two.pages.size(), size_t(2));
        QCOMPARE(two.pages[0].items[0].text, QStringLiteral("쪽3"));
        QCOMPARE(two.pages[1].items[0].text, QStringLiteral("쪽5"));
        QCOMPARE(two.title, all.title);
        QCOMPARE(two.styles, all.styles);
        QCOMPARE(two.images.size(), size_t(1));
        QCOMPARE(two.images[0], all.images[0]);
        QCOMPARE(two.outline.size(), size_t(2));
        QCOMPARE(two.outline[0].text, QStringLiteral("제3장"));
        // Outline entries of kept pages move to their new index, 제3장 from 2 to 0 and 제5장 from 4 to
        // 1; those of dropped pages 1, 2 and 4 are gone.
        QCOMPARE(two.outline[0].page, 0);
        QCOMPARE(two.outline[1].text, QStringLiteral("제5장"));
        QCOMPARE(two.outline[1].page, 1);
    }

    void dialogExportsTheChosenPages_data()
    {
        QTest::addColumn<QString>("choice"); // the page radio button
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<int>>("pages");
        QTest::addRow("all") << "allPagesButton"
                             << "" << QList<int>{1, 2, 3, 4, 5};
        // The current page is 3 because the test goes to page index 2.
        QTest::addRow("current") << "currentPageButton"
                                 << "" << QList<int>{3};
        QTest::addRow("range") << "rangePagesButton"
                               << "2,4-5" << QList<int>{2, 4, 5};
    }

    void dialogExportsTheChosenPages()
    {
        QFETCH(QString, choice);
        QFETCH(QString, range);
        QFETCH(QList<int>, pages);
        PreviewWindow w(m_report);
        w.show();
        // goToPage takes a zero-based index, so 2 shows the third page.
        w.pageView()->goToPage(2);
        const QString csv = path("pages.csv");
        QVERIFY(exportThroughDialog(w, QStringLiteral("csv"), [&](ExportDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(csv);
            d->findChild<QRadioButton*>(choice)->setChecked(true);
            // The range text is set in every case; for all and current it is empty.
            d->findChild<QLineEdit*>(QStringLiteral("rangeEdit"))->setText(range);
        }));
        // No message box means the CSV export went through without error.
        QCOMPARE(m_shown, QStringList());
        QCOMPARE(csvPages(readAll(csv)), pages);

        // The page count of a PDF of the same choice.
        const QString pdf = path("pages.pdf");
        // A second dialog on the same window, filled afresh, so both formats are checked against
        // the same page choice.
        QVERIFY(exportThroughDialog(w, QStringLiteral("pdf"), [&](ExportDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(pdf);
            d->findChild<QRadioButton*>(choice)->setChecked(true);
            d->findChild<QLineEdit*>(QStringLiteral("rangeEdit"))->setText(range);
        }));
        QProcess info;
        // pdfinfo must be on the PATH; its "Pages:" line gives the count, "Pages: 3" for the range
        // row.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY2(
            QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages.size()))),
            "pdfinfo");
    }

    void settingsReachTheFormatAndAreRemembered_data()
    {
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("korean"); // "쪽" as the printer gets it
        // The korean column is what each encoding must produce; the file must hold it followed by
        // "1", the first page's "쪽1".
        QTest::addRow("condensed, CP949") << true << "cp949" << QByteArray("\xC2\xCA");
        QTest::addRow("normal, UTF-8") << false << "utf8" << QByteArray("\xEC\xAA\xBD");
    }

    void settingsReachTheFormatAndAreRemembered()
    {
        QFETCH(bool, condensed);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, korean);
        PreviewWindow w(m_report);
        w.show();
        const QString prn = path("out.prn");
        QVERIFY(exportThroughDialog(w, QStringLiteral("prn"), [&](ExportDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(prn);
            d->findChild<QCheckBox*>(QStringLiteral("option_condensed"))->setChecked(condensed);
            auto* box = d->findChild<QComboBox*>(QStringLiteral("option_encoding"));
            // The encoding is chosen by item data ("cp949", "utf8"), not by the visible text.
            box->setCurrentIndex(box->findData(encoding));
        }));
        const QByteArray bytes = readAll(prn);
        QCOMPARE(bytes.startsWith('\x0f'), condensed); // SI: condensed print on
        QCOMPARE(bytes.contains('\x12'), condensed);   // DC2 at the end: back to normal
        QVERIFY(bytes.contains(korean + "1"));
        // One form feed per page of the five-page report.
        QCOMPARE(bytes.count('\f'), 5);

        // The next dialog of the format starts from these settings and the same file.
        bool seen = false, keptCondensed = !condensed;
        QString keptEncoding, keptPath;
        orvel::test::onModal<ExportDialog>(
            &w,
            [&](ExportDialog* d) {
                keptCondensed =
                    d->findChild<QCheckBox*>(QStringLiteral("option_condensed"))->isChecked();
                keptEncoding = d->findChild<QComboBox*>(QStringLiteral("option_encoding"))
                                   ->currentData()
                                   .toString();
                // The remembered path must be the file written above, not the folder or a default.
                keptPath = d->path();
            },
            &seen);
        w.findChild<QAction*>(QStringLiteral("export_prn"))->trigger();
        QVERIFY(seen);
        QCOMPARE(keptCondensed, condensed);
        QCOMPARE(keptEncoding, encoding);
        QCOMPARE(keptPath, prn);
    }

    void wrongInputKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("dpi"); // -1: left alone
        QTest::addColumn<QString>("message");
        QTest::addRow("page past the end") << "csv"
                                           << "2-9" << -1 << "9쪽은 없습니다";
        QTest::addRow("range as words") << "pdf"
                                        << "끝" << -1 << "1-3,5";
        // A resolution of 5 is refused before anything is written.
        QTest::addRow("resolution too low") << "png"
                                            << "" << 5 << "해상도";
    }

    void wrongInputKeepsTheDialogOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, range);
        QFETCH(int, dpi);
        QFETCH(QString, message);
        PreviewWindow w(m_report);
        w.show();
        // The file name carries the format's extension, as in "refused.png".
        const QString target = path("refused.") + entry;
        bool stillOpen = false;
        QVERIFY(exportThroughDialog(
            w, entry,
            [&](ExportDialog* d) {
                d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(target);
                if (!range.isEmpty())
                    d->findChild<QLineEdit*>(QStringLiteral("rangeEdit"))->setText(range);
                if (!range.isEmpty())
                    d->findChild<QRadioButton*>(QStringLiteral("rangePagesButton"))
                        ->setChecked(true);
                // Only the PNG row sets a resolution; -1 leaves the dialog's value alone.
                if (dpi >= 0)
                    d->findChild<QSpinBox*>(QStringLiteral("option_dpi"))->setValue(dpi);
            },
            &stillOpen));
        // The refused dialog stays open, shows exactly one message, and the folder stays empty.
        QVERIFY(stillOpen);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown[0].contains(message), qPrintable(m_shown[0]));
        QCOMPARE(filesIn(m_dir.path()), QStringList());
    }

    void stoppedOrFailedExportKeepsTheOldFiles_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("how"); // stopped, huge page, locked folder
        QTest::addRow("CSV stopped") << "csv"
                                     << "stopped";
        QTest::addRow("PNG pages stopped") << "png"
                                           << "stopped";
        QTest::addRow("PNG page 3 fails") << "png"
                                          << "huge page";
        QTest::addRow("CSV into a locked folder") << "csv"
                                                  << "locked folder";
    }

    void stoppedOrFailedExportKeepsTheOldFiles()
    {
        QFETCH(QString, entry);
        QFETCH(QString, how);
        // A subfolder of its own, made empty for each row, because init does not clear subfolders.
        const QString folder = m_dir.filePath(QStringLiteral("old"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // Four pages with page 3 at 600 mm square; at the 600 dpi set below its image is too
        // large, so the export fails partway.
        if (how == QLatin1String("huge page"))
            m_report.prepared() = numbered(4, 60, 3);
        else if (how == QLatin1String("stopped") && entry == QLatin1String("csv"))
            m_report.prepared() = numbered(3000); // long enough to be stopped
        // The files an earlier export of every page made.
        const QString target = folder + QStringLiteral("/report.") + entry;
        // exportTargets lists every file the format writes for this report at target, several for
        // the per-page PNG export; each is filled with its own path so any overwrite shows.
        const QStringList old =
            exportTargets(*ReportExport::forExtension(entry), m_report.prepared(), target);
        for (const QString& f : old)
            writeFile(f, "old " + f.toUtf8());
        const QStringList before = filesIn(folder);
        // The destructor runs on every way out of the test, failures and QSKIP included, clearing
        // the immutable flag and restoring owner write access so the temporary folder can be
        // deleted.
        struct Unlock {
            QString folder;
            ~Unlock()
            {
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
                QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        } unlock{folder};
        // Write permission is taken away first; if a probe can still be created, as it can for
        // root, the folder is made immutable, and the case is skipped when even that fails.
        if (how == QLatin1String("locked folder")) {
            // Root writes into any folder a mode forbids; an immutable one it cannot.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) !=
                    0)
                    QSKIP("no way to lock a folder here");
            }
        }
        PreviewWindow w(m_report);
        w.show();
        // Lives until the end of the test and is handed to the cancel helper as its scope.
        QObject scope;
        bool stopped = false;
        if (how == QLatin1String("stopped")) {
            // A delay of 0 shows progress at once, so the cancel helper can press it before the
            // export ends.
            WorkProgress::setShowAfter(0);
            orvel::test::pressCancelWhenProgressShows(&scope, &stopped);
        }
        QVERIFY(exportThroughDialog(w, entry, [&](ExportDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(target);
            // CSV has no resolution setting, so findChild returns null and nothing is set; PNG
            // uses 96, or 600 so that the huge page fails.
            if (auto* dpi = d->findChild<QSpinBox*>(QStringLiteral("option_dpi")))
                dpi->setValue(how == QLatin1String("huge page") ? 600 : 96);
        }));
        if (how == QLatin1String("stopped")) {
            QVERIFY(stopped);
            // A stop shows no message, while a failure shows exactly one.
            QCOMPARE(m_shown, QStringList()); // stopping is no error
        } else {
            QCOMPARE(m_shown.size(), 1);
        }
        // before was listed after the old files were written, so an equal listing means nothing
        // was added or left behind.
        QCOMPARE(filesIn(folder), before); // nothing new, no temporary file left
        for (const QString& f : old)
            QCOMPARE(readAll(f), "old " + f.toUtf8());
    }

    void openAfterExportOpensTheFile_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addRow("asked") << true;
        QTest::addRow("not asked") << false;
    }

    void openAfterExportOpensTheFile()
    {
        QFETCH(bool, open);
        QList<QUrl> opened;
        // The opener records the URL instead of opening it and reports success.
        orvel::ShellOpen::setOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        PreviewWindow w(m_report);
        w.show();
        const QString html = path("open.html");
        QVERIFY(exportThroughDialog(w, QStringLiteral("html"), [&](ExportDialog* d) {
            // The path has no extension; the dialog must add ".html" itself.
            d->findChild<QLineEdit*>(QStringLiteral("pathEdit"))->setText(path("open"));
            d->findChild<QCheckBox*>(QStringLiteral("openAfterBox"))->setChecked(open);
        }));
        QVERIFY(QFile::exists(html)); // the format's extension was added
        // When asked, exactly one URL is opened, the local file with its extension added.
        QCOMPARE(opened, open ? QList<QUrl>{QUrl::fromLocalFile(html)} : QList<QUrl>());
    }

    void commandLineTakesPagesAndSettings_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("csv");     // what the file holds; empty: no file
        QTest::addColumn<QStringList>("errors"); // what the error output says
        // Unless bom=no is given, the expected output starts with these bytes.
        const QByteArray bom("\xEF\xBB\xBF");
        // No options: all three pages, ';' between cells and CRLF line endings.
        QTest::addRow("all pages")
            << QStringList() << 0 << bom + "쪽1;1번\r\n쪽2;2번\r\n쪽3;3번\r\n"
            << QStringList();
        // "3,1" still gives the pages in order, page 1 before page 3.
        QTest::addRow("pages and settings")
            << QStringList{"--pages", "3,1", "--option", "separator=,", "--option", "bom=no"} << 0
            << QByteArray("쪽1,1번\r\n쪽3,3번\r\n") << QStringList();
        // The separator value is a real tab character.
        QTest::addRow("tab") << QStringList{"--option", "separator=\t", "--pages", "2"} << 0
                             << bom + "쪽2\t2번\r\n"
                             << QStringList();
        // Misused options end with exit code 2, and the error lists the valid settings; a page
        // beyond the end gives exit code 1 instead.
        QTest::addRow("unknown setting")
            << QStringList{"--option", "colour=red"} << 2 << QByteArray()
            << QStringList{"colour", "separator", "bom"};
        QTest::addRow("bad value") << QStringList{"--option", "bom=maybe"} << 2 << QByteArray()
                                   << QStringList{"bad value for bom", "separator"};
        QTest::addRow("no value") << QStringList{"--option", "bom"} << 2 << QByteArray()
                                  << QStringList{"KEY=VALUE"};
        QTest::addRow("page past the end")
            << QStringList{"--pages", "2-4"} << 1 << QByteArray() << QStringList{"4쪽은 없습니다"};
    }

    void commandLineTakesPagesAndSettings()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, errors);
        // A three-page prepared report is written to disk for the tool to convert.
        const QString fp3 = path("three.fp3");
        PreparedFormat format;
        QVERIFY(format.writeFile(numbered(3), fp3));
        const QString out = path("tool.csv");
        QProcess p;
        p.start(QStringLiteral(ORVEL_REPORT_EXE),
                QStringList{"convert", fp3, "--out", out} + options);
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The tool's error output is shown when the exit code differs.
        QVERIFY2(p.exitCode() == exitCode, qPrintable(err));
        for (const QString& e : errors)
            QVERIFY2(err.contains(e), qPrintable(err));
        // On error rows no output file may exist at all.
        QCOMPARE(QFile::exists(out), !csv.isEmpty());
        if (!csv.isEmpty())
            QCOMPARE(readAll(out), csv);
    }

    void commandLinePageImagesFollowTheRange()
    {
        const QString fp3 = path("four.fp3");
        PreparedFormat format;
        QVERIFY(format.writeFile(numbered(4, 60), fp3));
        QProcess p;
        p.start(QStringLiteral(ORVEL_REPORT_EXE),
                {"convert", fp3, "--out", path("img.png"), "--pages", "2-3", "--option", "dpi=50"});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // Pages 2 and 3 give two files: the first under the given name, the second with "_2"
        // added; pages 1 and 4 give none.
        QCOMPARE(filesIn(m_dir.path()), QStringList({"four.fp3", "img.png", "img_2.png"}));
        // 60 mm at 50 dpi is 60 / 25.4 * 50 = 118.1 pixels, rounded up to 119.
        QCOMPARE(QImageReader(path("img.png")).size(),
                 QSize(119, 119)); // 60 mm at 50 dpi, rounded up
    }
};

QTEST_MAIN(TstReportExportDialog)
#include "tst_report_export_dialog.moc"
