// The orvel-report command line: outputs and exit codes.
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test runs the orvel-report executable as a child process and checks its exit code, its
// stderr and the files it writes. The render command takes a template, data sets from --csv or
// --sql, and --out, whose extension picks the format.
class TstToolOrvelReport : public QObject
{
    Q_OBJECT

private:
    // The working folder of every run, shared by all tests: bare names in arguments, such as
    // bad.fr3 or x.pdf, resolve here, and files written by one test stay for the next.
    QTemporaryDir m_dir;

    // code stays -1 when the run timed out and is -2 when the tool crashed; otherwise it is the
    // tool's exit code.
    struct Result {
        int code = -1;
        QString out, err;
    };

    Result run(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(ORVEL_REPORT_EXE), args);
        // A run longer than two minutes returns the default Result, code -1 with no output, so
        // every check on the code fails.
        if (!p.waitForFinished(120000))
            return {};
        // Both streams are decoded as UTF-8, so the non-ASCII texts the tests look for compare
        // intact.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QString shipped(const char* name)
    {
        return QStringLiteral(REPORT_SHIPPED_DATA "/") + QLatin1String(name);
    }
    static QString csv() { return QStringLiteral(REPORT_TEST_DATA "/customers.csv"); }
    static QString fixture(const QString& name)
    {
        return QStringLiteral(REPORT_TEST_DATA "/fixtures/") + name;
    }
    // The two halves of the master-detail fixture: Orders is the master set, and Lines holds each
    // order's lines.
    static QString orders() { return fixture(QStringLiteral("master_detail.Orders.csv")); }
    static QString lines() { return fixture(QStringLiteral("master_detail.Lines.csv")); }

    // The rows of a CSV export, without the byte order mark.
    static QStringList csvRows(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The exports begin with a UTF-8 byte order mark, which decodes to U+FEFF and is dropped
        // here.
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Rows end with CRLF; skipping empty parts keeps the final terminator from adding an empty
        // row.
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile bad(path(QStringLiteral("bad.fr3")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Truncated XML with an out-of-range height. It serves as the damaged template for both
        // render and texts, each of which must exit 1.
        bad.write("<TfrxReport><TfrxReportPage><TfrxMasterData Height=\"1e999\"/>");
        bad.close();
        // Texts that count as fixed and ones that do not: expressions, hidden objects,
        // hidden bands, data and child bands.
        QFile texts(path(QStringLiteral("texts.fr3")));
        QVERIFY(texts.open(QIODevice::WriteOnly));
        // listsFixedTexts expects this file to yield only Title, Subtotal, the footer text and
        // Column. A holds a [Page#] expression, D is hidden, E is blank and L is not text. F sits
        // in a hidden band, G and H in a data band and its child, and J holds a '['. B's spaces
        // and CR LF entities collapse to footer two lines.
        texts.write(
            "<TfrxReport><TfrxReportPage Name=\"P\">"
            "<TfrxPageFooter Name=\"PF\" Top=\"300\" Height=\"20\">"
            "<TfrxMemoView Name=\"A\" Text=\"Page [Page#]\"/>"
            "<TfrxMemoView Name=\"B\" Text=\"  footer&#13;&#10;  two   lines \"/></TfrxPageFooter>"
            "<TfrxReportTitle Name=\"T\" Height=\"20\">"
            "<TfrxMemoView Name=\"C\" Text=\"Title\"/>"
            "<TfrxMemoView Name=\"D\" Visible=\"False\" Text=\"hidden\"/>"
            "<TfrxMemoView Name=\"E\" Text=\"   \"/>"
            "<TfrxLineView Name=\"L\" Width=\"100\"/></TfrxReportTitle>"
            "<TfrxPageHeader Name=\"PH\" Visible=\"False\" Top=\"30\" Height=\"20\">"
            "<TfrxMemoView Name=\"F\" Text=\"hidden band\"/></TfrxPageHeader>"
            "<TfrxMasterData Name=\"MD\" Top=\"100\" Height=\"20\" DataSetName=\"RPTDB\" "
            "Child=\"CH\"><TfrxMemoView Name=\"G\" Text=\"row text\"/></TfrxMasterData>"
            "<TfrxChild Name=\"CH\" Top=\"130\" Height=\"20\">"
            "<TfrxMemoView Name=\"H\" Text=\"child text\"/></TfrxChild>"
            "<TfrxHeader Name=\"HD\" Top=\"60\" Height=\"20\">"
            "<TfrxMemoView Name=\"I\" Text=\"Column\"/>"
            "<TfrxMemoView Name=\"J\" Text=\"a [b\"/></TfrxHeader>"
            "<TfrxGroupFooter Name=\"GF\" Top=\"160\" Height=\"20\">"
            "<TfrxMemoView Name=\"K\" Text=\"Subtotal\"/></TfrxGroupFooter>"
            "</TfrxReportPage></TfrxReport>");
        texts.close();
        QFile fp3(path(QStringLiteral("bad.fp3")));
        QVERIFY(fp3.open(QIODevice::WriteOnly));
        // Starts with the same ORVELFP3 header that real prepared pages carry, then junk, so
        // convert must report damage rather than a missing file.
        fp3.write("ORVELFP3\x01garbage");
        fp3.close();
    }

    // Each row gives the template, the output name (whose extension picks the format) and the
    // bytes the file must start with. The CSV starts with a UTF-8 BOM, the report title and CRLF,
    // and TIFF with the little-endian II*. Plain text has no signature, so its row is empty.
    void rendersEveryFormat_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("head");
        QTest::addRow("list pdf") << shipped("customer_list.fr3") << "list.pdf"
                                  << QByteArray("%PDF");
        QTest::addRow("labels pdf")
            << shipped("mailing_labels_3x8.fr3") << "labels.pdf" << QByteArray("%PDF");
        QTest::addRow("csv") << shipped("customer_list.fr3") << "list.csv"
                             << QByteArray("\xEF\xBB\xBF고객 목록\r\n");
        QTest::addRow("html") << shipped("customer_list.fr3") << "list.html"
                              << QByteArray("<!DOCTYPE html>");
        QTest::addRow("txt") << shipped("customer_list.fr3") << "list.txt" << QByteArray();
        QTest::addRow("png") << shipped("mailing_labels_3x8.fr3") << "labels.png"
                             << QByteArray("\x89PNG");
        QTest::addRow("jpg") << shipped("mailing_labels_3x8.fr3") << "labels.jpg"
                             << QByteArray("\xFF\xD8");
        QTest::addRow("bmp") << shipped("mailing_labels_3x8.fr3") << "labels.bmp"
                             << QByteArray("BM");
        QTest::addRow("tif") << shipped("mailing_labels_3x8.fr3") << "labels.tif"
                             << QByteArray("II*");
        QTest::addRow("fp3") << shipped("customer_list.fr3") << "list.fp3"
                             << QByteArray("ORVELFP3");
    }

    void rendersEveryFormat()
    {
        QFETCH(QString, templ);
        QFETCH(QString, out);
        QFETCH(QByteArray, head);
        const Result r =
            run({"render", templ, "--csv", csv(), "--dataset", "RPTDB", "--out", path(out)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(path(out));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // More than 100 bytes rules out an empty file, or a stub that carries only the signature.
        QVERIFY(bytes.size() > 100);
        QVERIFY(bytes.startsWith(head));
        // Text has no header to test, so its content must hold the report title instead.
        if (out == QLatin1String("list.txt"))
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("고객 목록")));
    }

    void imagesGetOneFilePerPage()
    {
        // Image output writes one file per page: the first under the given name, later ones with
        // _2, _3 appended.
        const Result r = run({"render", shipped("mailing_labels_3x8.fr3"), "--csv", csv(), "--out",
                              path("many.png"), "--dpi", "50"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(path("many.png")));
        QVERIFY(QFile::exists(path("many_2.png"))); // 40 labels: two pages
        QVERIFY(!QFile::exists(path("many_3.png")));
        // 210 mm is about 8.27 inches; at 50 dpi that is about 413.4 pixels, and the tool yields
        // 414.
        QCOMPARE(QImageReader(path("many.png")).size().width(), 414); // 210 mm at 50 dpi
    }

    void warnsWhenNothingReadsTheDataSet()
    {
        // A data set the template never reads only warns: the run still exits 0.
        const Result r = run({"render", shipped("customer_list.fr3"), "--csv", csv(), "--dataset",
                              "OTHER", "--out", path("other.csv")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QStringLiteral("nothing in the template reads the data set OTHER")),
                 qPrintable(r.err));
        // Without --dataset the CSV binds to RPTDB, which the template reads, so stderr must hold
        // no warning.
        const Result fine = run(
            {"render", shipped("customer_list.fr3"), "--csv", csv(), "--out", path("fine.csv")});
        QVERIFY(!fine.err.contains(QStringLiteral("warning")));
        // A chart's series read the set, though no data band does.
        const QString chart = QStringLiteral(REPORT_TEST_DATA "/fixtures/charts/bar_chart");
        const Result charted = run(
            {"render", chart + ".fr3", "--csv", chart + ".RPTDB.csv", "--out", path("chart.pdf")});
        QCOMPARE(charted.code, 0);
        QVERIFY2(!charted.err.contains(QStringLiteral("warning")), qPrintable(charted.err));
    }

    void warnsOfFieldsTheDataLacks()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("other.csv"));
        QFile f(data);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header lacks four of the fields the template reads, and one message must name all
        // four.
        f.write("no,name,post,address\n1,김철수,12345,서울\n");
        f.close();
        // Missing fields warn but do not stop the render, so the exit code is 0.
        const Result r = run(
            {"render", shipped("customer_list.fr3"), "--csv", data, "--out", path("lacking.csv")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QStringLiteral("the data has no field home_post, home_address, "
                                               "home_tel, handphone that the template reads from "
                                               "RPTDB")),
                 qPrintable(r.err));
    }

    void convertsPreparedPages()
    {
        // Rendering to .fp3 saves prepared pages; convert then turns them into PDF without the
        // template or any data.
        QVERIFY(
            run({"render", shipped("customer_list.fr3"), "--csv", csv(), "--out", path("c.fp3")})
                .code == 0);
        const Result r = run({"convert", path("c.fp3"), "--out", path("c.pdf")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(path("c.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
    }

    void bindsSeveralDataSets_data()
    {
        // Each row binds Orders and Lines differently. Set names match regardless of case, the
        // order of --csv options does not matter, and an unnamed --csv takes the name given by
        // --dataset.
        QTest::addColumn<QStringList>("data");
        QTest::addRow("master first")
            << QStringList{"--csv", "Orders=" + orders(), "--csv", "Lines=" + lines()};
        QTest::addRow("detail first, names in other case")
            << QStringList{"--csv", "LINES=" + lines(), "--csv", "orders=" + orders()};
        QTest::addRow("unnamed main set with --dataset")
            << QStringList{"--csv", "Lines=" + lines(), "--csv", orders(), "--dataset", "Orders"};
    }

    void bindsSeveralDataSets()
    {
        // Each order is followed by its own lines only; order 2 has none.
        QFETCH(QStringList, data);
        const QString out = path(QStringLiteral("md.csv"));
        // All rows write md.csv, so a file left by an earlier row is removed first and cannot pass
        // for this row's output.
        QFile::remove(out);
        const Result r = run(QStringList{"render", fixture(QStringLiteral("master_detail.fr3"))} +
                             data + QStringList{"--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("warning")), qPrintable(r.err));
        // Order 2 appears alone with no line rows; the first and last rows are fixed texts of the
        // template.
        QCOMPARE(
            csvRows(out),
            QStringList({"Orders and their lines", "Order 1 for Ana Lima", "- paper A4 x 10",
                         "- toner x 2", "Order 2 for Bruno Costa", "Order 3 for Carla Sousa",
                         "- stapler x 1", "- pens x 12", "Orders without lines are listed alone"}));
    }

    void warnsForEachDataSet()
    {
        QTemporaryDir dir;
        const QString shortLines = dir.filePath(QStringLiteral("lines.csv"));
        QFile f(shortLines);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A Lines file without the qty column. The warning must name Lines only, not Orders, whose
        // file is complete.
        f.write("order_no,item\n1,paper\n");
        f.close();
        const QString md = fixture(QStringLiteral("master_detail.fr3"));
        const Result lacking = run({"render", md, "--csv", "Orders=" + orders(), "--csv",
                                    "Lines=" + shortLines, "--out", path("w1.csv")});
        QCOMPARE(lacking.code, 0);
        QVERIFY2(lacking.err.contains(QStringLiteral(
                     "the data has no field qty that the template reads from Lines")),
                 qPrintable(lacking.err));
        QVERIFY2(!lacking.err.contains(QStringLiteral("from Orders")), qPrintable(lacking.err));

        // Leaving Lines unbound warns but still renders the master rows, so order 2 shows in the
        // output.
        const Result unbound =
            run({"render", md, "--csv", "Orders=" + orders(), "--out", path("w2.csv")});
        QCOMPARE(unbound.code, 0);
        QVERIFY2(unbound.err.contains(QStringLiteral("the template reads the data set Lines, "
                                                     "which no --csv or --sql gives")),
                 qPrintable(unbound.err));
        QVERIFY(csvRows(path("w2.csv")).contains(QStringLiteral("Order 2 for Bruno Costa")));
    }

    void knowsDataSetsReadAnywhere_data()
    {
        QTest::addColumn<QByteArray>("report");
        const QByteArray title = "<TfrxReportTitle Name=\"T\" Height=\"20\">";
        // Each row places a reference to the Sales set somewhere different: a detail band, a field
        // inside a text, a dataset declaration, an element of an unknown type (by attribute or by
        // field), and a script.
        QTest::addRow("detail band") << QByteArray("<TfrxDetailData Name=\"D\" Height=\"20\" "
                                                   "DataSetName=\"Sales\"/>");
        QTest::addRow("text only") << title + "<TfrxMemoView Name=\"M\" Text=\"[Sales.&quot;amount"
                                              "&quot;]\"/></TfrxReportTitle>";
        QTest::addRow("declared") << QByteArray("<Datasets><item DataSetName=\"Sales\"/>"
                                                "</Datasets>");
        QTest::addRow("kept element naming it")
            << title + "<TfrxFutureView Name=\"F\"><Item DataSet=\"Sales\"/></TfrxFutureView>"
                       "</TfrxReportTitle>";
        QTest::addRow("kept element reading a field")
            << title + "<TfrxFutureView Name=\"F\" Source=\"&lt;Sales.&quot;amount&quot;&gt;\"/>"
                       "</TfrxReportTitle>";
        QTest::addRow("script") << QByteArray("<Script>x</Script>");
    }

    void knowsDataSetsReadAnywhere()
    {
        // A named set is accepted when any part of the template reads it, refused otherwise.
        QFETCH(QByteArray, report);
        const QString file = path(QStringLiteral("reads.fr3"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const bool script = report.startsWith("<Script>");
        // The script row sets a ScriptText attribute on the report and leaves the page empty. The
        // Datasets row goes before the page, and the other rows go inside the page.
        f.write("<TfrxReport" +
                QByteArray(script ? " ScriptText.Text=\"procedure Again; begin Sales.First; "
                                    "end; begin end.\""
                                  : "") +
                ">" + (report.startsWith("<Datasets>") ? report : QByteArray()) +
                "<TfrxReportPage Name=\"P\">" +
                (script || report.startsWith("<Datasets>") ? QByteArray() : report) +
                "</TfrxReportPage></TfrxReport>");
        f.close();
        // Binding Sales must succeed. Binding Other to the same file must fail with exit 1, which
        // shows that the reference placed above is what made Sales known.
        const Result known =
            run({"render", file, "--csv", "Sales=" + orders(), "--out", path("reads.csv")});
        QVERIFY2(known.code == 0, qPrintable(known.err));
        const Result unknown =
            run({"render", file, "--csv", "Other=" + orders(), "--out", path("reads.csv")});
        QCOMPARE(unknown.code, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("unknown data set Other")),
                 qPrintable(unknown.err));
    }

    void readsNameOnlyFromAPlainIdentifier()
    {
        // A file whose own name holds '=' is read as the main set.
        QVERIFY(QFile::copy(csv(), path("list=customers.csv")));
        // The '=' in the value does not split it here: the run succeeds without warnings, reading
        // the copied file as the main set.
        const Result file = run({"render", shipped("customer_list.fr3"), "--csv",
                                 "list=customers.csv", "--out", path("eq.csv")});
        QVERIFY2(file.code == 0, qPrintable(file.err));
        QVERIFY(!file.err.contains(QStringLiteral("warning")));
        // Before '=' no identifier: the whole value is the file.
        const Result windows = run({"render", shipped("customer_list.fr3"), "--csv",
                                    "C:\\data\\a=b.csv", "--out", path("eq2.csv")});
        // The whole value is taken as the file, so the failure names RPTDB and the full path, and
        // exit code 1 marks a run-time failure.
        QCOMPARE(windows.code, 1);
        QVERIFY2(
            windows.err.contains(QStringLiteral("data set RPTDB: cannot open C:\\data\\a=b.csv")),
            qPrintable(windows.err));
    }

    void rendersWithoutData()
    {
        // --no-data renders a template with no data set bound; this fixture gives three rows.
        const Result r = run({"render", fixture(QStringLiteral("designer_block.fr3")), "--no-data",
                              "--out", path("nodata.csv")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList rows = csvRows(path("nodata.csv"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("Notice to all branches"));
        // Only the start of the second row is fixed; what follows Printed is not compared.
        QVERIFY2(rows[1].startsWith(QStringLiteral("Head office, second floor;Printed ")),
                 qPrintable(rows[1]));
        QCOMPARE(rows[2], QStringLiteral("Keep this page with the monthly file"));
    }

    void listsFixedTexts()
    {
        // texts prints one fixed text per line on stdout; texts.fr3 is written in initTestCase.
        const Result r = run({"texts", path("texts.fr3")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"Title", "Subtotal", "footer two lines", "Column"}));
        // This fixture's header texts hold accented letters and a euro sign, which must come out
        // as the Unicode characters checked below.
        const Result accents = run({"texts", fixture(QStringLiteral("cp1252_header.fr3"))});
        QCOMPARE(accents.code, 0);
        QVERIFY2(accents.out.contains(QStringLiteral("\nPOSIÇÃO\nDESCRIÇÃO\nPREÇO (€)\n")),
                 qPrintable(accents.out));
        // A missing or damaged file exits 1; a missing argument is a usage error and exits 2.
        QCOMPARE(run({"texts", "nothere.fr3"}).code, 1);
        QCOMPARE(run({"texts", "bad.fr3"}).code, 1);
        QCOMPARE(run({"texts"}).code, 2);
    }

    // Exit code 2 marks a rejected command line. Exit code 1 marks failures with files, templates,
    // data sets or the output path. Each row's message must appear somewhere within stderr.
    void badInputExitsNonZero_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString list = shipped("customer_list.fr3");
        QTest::addRow("no arguments") << QStringList{} << 2 << "usage";
        QTest::addRow("unknown command") << QStringList{"print", list} << 2 << "unknown command";
        QTest::addRow("no output")
            << QStringList{"render", list, "--csv", csv()} << 2 << "bad arguments";
        QTest::addRow("no data") << QStringList{"render", list, "--out", "x.pdf"} << 2
                                 << "bad arguments";
        // An unnamed --csv and an unnamed --sql both fill the main set RPTDB, so they clash.
        QTest::addRow("csv and sql both unnamed")
            << QStringList{"render", list, "--csv", csv(), "--sql", "select 1", "--out", "x.pdf"}
            << 2 << "the data set RPTDB is given twice";
        QTest::addRow("data and no data")
            << QStringList{"render", list, "--csv", csv(), "--no-data", "--out", "x.pdf"} << 2
            << "bad arguments";
        QTest::addRow("option given twice")
            << QStringList{"render", list, "--csv", csv(), "--out", "x.pdf", "--out", "y.pdf"} << 2
            << "option --out is given twice";
        QTest::addRow("unknown option")
            << QStringList{"render", list, "--csv", csv(), "--color", "red", "--out", "x.pdf"} << 2
            << "unknown option --color";
        QTest::addRow("option without value")
            << QStringList{"render", list, "--csv", csv(), "--out"} << 2 << "needs a value";
        QTest::addRow("unknown format")
            << QStringList{"render", list, "--csv", csv(), "--out", "x.doc"} << 2
            << "unknown output format";
        // A --dpi of 0 is refused; the message only has to mention the option.
        QTest::addRow("bad dpi") << QStringList{"render", list,    "--csv", csv(),
                                                "--out",  "x.png", "--dpi", "0"}
                                 << 2 << "--dpi";
        QTest::addRow("sql without deployment")
            << QStringList{"render", list, "--sql", "select 1", "--out", "x.pdf"} << 2
            << "--deployment";
        const QString md = fixture(QStringLiteral("master_detail.fr3"));
        // Orders and orders collide because names ignore case; the message quotes the second
        // spelling.
        QTest::addRow("duplicate name") << QStringList{"render", md,
                                                       "--csv",  "Orders=" + orders(),
                                                       "--csv",  "orders=" + lines(),
                                                       "--out",  "x.pdf"}
                                        << 2 << "the data set orders is given twice";
        QTest::addRow("unnamed twice")
            << QStringList{"render", list, "--csv", csv(), "--csv", csv(), "--out", "x.pdf"} << 2
            << "the data set RPTDB is given twice";
        QTest::addRow("name without file")
            << QStringList{"render", md, "--csv", "Orders=", "--out", "x.pdf"} << 2
            << "--csv Orders= names no file";
        // --dataset only names an unnamed value, so when every set is named it has nothing to
        // name.
        QTest::addRow("dataset without unnamed set")
            << QStringList{"render",    md,       "--csv", "Orders=" + orders(),
                           "--dataset", "Orders", "--out", "x.pdf"}
            << 2 << "--dataset names a --csv or --sql value given without NAME=";
        QTest::addRow("named sql without deployment")
            << QStringList{"render",         md,      "--csv", "Orders=" + orders(), "--sql",
                           "Lines=select 1", "--out", "x.pdf"}
            << 2 << "--sql needs --deployment";
        // The command line parses, so opening the named file fails at run time with exit 1.
        QTest::addRow("missing named file") << QStringList{"render", md,
                                                           "--csv",  "Orders=" + orders(),
                                                           "--csv",  "Lines=nothere.csv",
                                                           "--out",  "x.pdf"}
                                            << 1 << "data set Lines: cannot open nothere.csv";
        // The template does not read Items, and the message lists the sets it does read.
        QTest::addRow("unknown data set")
            << QStringList{"render",           md,      "--csv", "Orders=" + orders(), "--csv",
                           "Items=" + lines(), "--out", "x.pdf"}
            << 1 << "unknown data set Items: the template reads only Orders, Lines";
        // bad.fr3 exists but fails to parse, and this is reported differently from a template that
        // is missing.
        QTest::addRow("missing template")
            << QStringList{"render", "nothere.fr3", "--csv", csv(), "--out", "x.pdf"} << 1
            << "template not found";
        QTest::addRow("damaged template")
            << QStringList{"render", "bad.fr3", "--csv", csv(), "--out", "x.pdf"} << 1
            << "damaged template";
        QTest::addRow("missing csv")
            << QStringList{"render", list, "--csv", "nothere.csv", "--out", "x.pdf"} << 1
            << "cannot open";
        // The folders in this output path do not exist under the working folder.
        QTest::addRow("unwritable output")
            << QStringList{"render", list, "--csv", csv(), "--out", "no/such/dir/x.pdf"} << 1
            << "cannot write";
        QTest::addRow("missing fp3")
            << QStringList{"convert", "nothere.fp3", "--out", "x.pdf"} << 1 << "not found";
        QTest::addRow("damaged fp3") << QStringList{"convert", "bad.fp3", "--out", "x.pdf"} << 1
                                     << "damaged prepared report";
    }

    void badInputExitsNonZero()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        // The message is matched as a substring, so each row's text only needs to name the kind of
        // error.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstToolOrvelReport)
#include "tst_tool_orvel_report.moc"
