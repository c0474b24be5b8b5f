// Report rows from the customer database: the query data source and orvel-report --sql.
#include "TestDatabase.h"
#include "data/Deployment.h"
#include "report/Report.h"
#include "tools/QueryDataSource.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel;

class TstToolReportSql : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::ScratchDatabase> m_db;
    // The temporary directory holds deployment.ini and every output file, and it is removed
    // together with the test object.
    QTemporaryDir m_dir;
    // Path of a deployment file whose startup database is the scratch database; each tool run gets
    // it through --deployment so the child process reads the same tables as the in-process data
    // source.
    QString m_deployment;

    // When the tool does not finish within the time limit, code stays -1 and err stays empty, so a
    // hung run fails the exit-code checks instead of blocking the test.
    struct Result {
        int code = -1;
        QString err;
    };

    // Starts the built report tool with args, waits up to two minutes, and returns the exit code
    // with stderr decoded as UTF-8; stdout is not read.
    Result run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(ORVEL_REPORT_EXE), args);
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        // The database is created once for the whole class; every test only reads these tables, so
        // the order the tests run in does not matter.
        m_db = std::make_unique<test::ScratchDatabase>();
        m_db->exec(QStringLiteral(
            "create table cust (no int not null auto_increment primary key, name char(20) not "
            "null, home_post char(7), home_address char(255), home_tel char(20), handphone "
            "char(20))"));
        // Row 1 has a NULL handphone and row 3 an empty one; readsRowsByField relies on row 1 to
        // check how NULL is read.
        m_db->exec(QStringLiteral(
            "insert into cust (name, home_post, home_address, home_tel, handphone) values "
            "('홍길동', '06236', '서울특별시 강남구 테헤란로 152', '02-123-4567', NULL), "
            "('김영희', '48058', '부산광역시 해운대구 센텀중앙로 1', NULL, '010-1111-2222'), "
            "('이철수', '61945', '광주광역시 서구 상무대로 7', '062-000-0000', '')"));
        m_db->exec(QStringLiteral("create table orders (no int primary key, customer char(40))"));
        m_db->exec(QStringLiteral("insert into orders values (1, 'Ana Lima'), (2, 'Bruno Costa'), "
                                  "(3, 'Carla Sousa')"));
        m_db->exec(
            QStringLiteral("create table order_lines (id int primary key, order_no int, item "
                           "char(40), qty int)"));
        m_db->exec(QStringLiteral("insert into order_lines values (1, 1, 'paper A4', 10), "
                                  "(2, 3, 'stapler', 1), (3, 1, 'toner', 2), (4, 3, 'pens', 12)"));
        // Only startupDatabase is set, which is all the report tool reads from the file in these
        // tests.
        Deployment d;
        d.startupDatabase = m_db->settings();
        m_deployment = m_dir.filePath(QStringLiteral("deployment.ini"));
        d.save(m_deployment);
    }

    void readsRowsByField()
    {
        tools::QueryDataSource source(m_db->settings(),
                                      QStringLiteral("select * from cust order by no"));
        QVERIFY(source.open());
        QCOMPARE(source.rowCount(), 3);
        QCOMPARE(source.fieldNames(),
                 QStringList({"no", "name", "home_post", "home_address", "home_tel", "handphone"}));
        QCOMPARE(source.value(QStringLiteral("name")).toString(), QStringLiteral("홍길동"));
        // The field name is matched regardless of case: HOME_POST finds home_post.
        QCOMPARE(source.value(QStringLiteral("HOME_POST")).toString(), QStringLiteral("06236"));
        QCOMPARE(source.value(QStringLiteral("handphone")).toString(), QString()); // NULL
        QVERIFY(!source.value(QStringLiteral("missing")).isValid());
        // Two next() calls move from row 1 to row 3; the third moves past the end, where eof() is
        // true and even index access returns an invalid value.
        source.next();
        source.next();
        QCOMPARE(source.value(QStringLiteral("name")).toString(), QStringLiteral("이철수"));
        source.next();
        QVERIFY(source.eof());
        QVERIFY(!source.value(1).isValid());
        QVERIFY(source.open()); // back to the first row without running the statement again
        QCOMPARE(source.value(QStringLiteral("no")).toInt(), 1);

        // The source, back at its first row, feeds the shipped customer list under the name RPTDB;
        // finding row 2's name and address on page 0 shows the report walks the rows itself.
        report::Report report;
        QVERIFY(report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3")));
        report.setDataSource(&source, QStringLiteral("RPTDB"));
        report.prepare();
        QStringList texts;
        for (const auto& item : report.prepared().pages.at(0).items)
            texts << item.text;
        QVERIFY(texts.contains(QStringLiteral("김영희")));
        QVERIFY(texts.contains(QStringLiteral("부산광역시 해운대구 센텀중앙로 1")));
    }

    void toolRendersFromSql()
    {
        const QString out = m_dir.filePath(QStringLiteral("labels.csv"));
        // The statement selects only three columns, and the expected CSV lists the three customers
        // in `order by no` order joined by semicolons, with text after each name that is not in
        // the database.
        const Result r =
            run({"render", QStringLiteral(REPORT_SHIPPED_DATA "/mailing_labels_3x8.fr3"), "--sql",
                 "select name, home_post, home_address from cust order by no", "--deployment",
                 m_deployment, "--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        QVERIFY(csv.contains(QStringLiteral("홍길동 귀하;김영희 귀하;이철수 귀하")));
        QVERIFY(csv.contains(QStringLiteral("06236;48058;61945")));
    }

    void toolBindsNamedStatements_data()
    {
        QTest::addColumn<QStringList>("data");
        const QString orders = QStringLiteral("select no, customer from orders where no >= 1");
        const QString lines =
            QStringLiteral("select order_no, item, qty from order_lines order by id");
        // The form name=statement binds a statement to the data set the template reads under that
        // name.
        QTest::addRow("two statements")
            << QStringList{"--sql", "Orders=" + orders, "--sql", "Lines=" + lines};
        QTest::addRow("statement and file")
            << QStringList{"--sql", "Orders=" + orders, "--csv",
                           "Lines=" REPORT_TEST_DATA "/fixtures/master_detail.Lines.csv"};
        // The statement without a name becomes the main set, and --dataset Orders gives it the
        // name the template expects.
        QTest::addRow("unnamed statement as the main set")
            << QStringList{"--sql", "Lines=" + lines, "--sql", orders, "--dataset", "Orders"};
    }

    void toolBindsNamedStatements()
    {
        QFETCH(QStringList, data);
        const QString out = m_dir.filePath(QStringLiteral("md.csv"));
        // Removing the previous row's output keeps a stale file from passing the content check.
        QFile::remove(out);
        const Result r = run(QStringList{"render", REPORT_TEST_DATA "/fixtures/master_detail.fr3"} +
                             data + QStringList{"--deployment", m_deployment, "--out", out});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Any warning on stderr fails the row, so each way of binding must match the template's
        // data sets without leftovers.
        QVERIFY2(!r.err.contains(QStringLiteral("warning")), qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        // Trace: order 1 gets ids 1 and 3 (paper A4, toner), order 2 gets nothing, order 3 gets
        // ids 2 and 4 (stapler, pens); lines end in CRLF.
        QVERIFY2(csv.contains(QStringLiteral("Order 1 for Ana Lima\r\n- paper A4 x 10\r\n- toner x "
                                             "2\r\nOrder 2 for Bruno Costa\r\nOrder 3 for Carla "
                                             "Sousa\r\n- stapler x 1\r\n- pens x 12\r\n")),
                 qPrintable(csv));
    }

    void toolReportsNamedStatementFailures_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("unknown data set")
            << "Items=select * from order_lines"
            << QStringList{"unknown data set Items: the template reads only Orders, Lines"};
        // A failing statement is reported with its data set name and a database prefix, followed
        // somewhere by the server's text naming the missing table.
        QTest::addRow("failing statement")
            << "Lines=select * from no_such_lines"
            << QStringList{"data set Lines: database: ", "no_such_lines"};
    }

    void toolReportsNamedStatementFailures()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, messages);
        const QString out = m_dir.filePath(QStringLiteral("bad.pdf"));
        const Result r = run({"render", REPORT_TEST_DATA "/fixtures/master_detail.fr3", "--sql",
                              "Orders=select * from orders", "--sql", lines, "--deployment",
                              m_deployment, "--out", out});
        QCOMPARE(r.code, 1);
        for (const QString& message : messages)
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A failure of either statement must leave no output file behind.
        QVERIFY(!QFile::exists(out));
    }

    void toolReportsDatabaseFailures_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("deployment");
        QTest::addColumn<QString>("message");
        QTest::addRow("bad statement") << "select * from no_such_table"
                                       << ""
                                       << "no_such_table";
        QTest::addRow("missing deployment") << "select 1"
                                            << "nothere.ini"
                                            << "deployment file not found";
    }

    void toolReportsDatabaseFailures()
    {
        QFETCH(QString, statement);
        QFETCH(QString, deployment);
        QFETCH(QString, message);
        // An empty deployment value selects the working file; any other value names a file in the
        // temporary directory that was never written.
        const Result r = run({"render", QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"),
                              "--sql", statement, "--deployment",
                              deployment.isEmpty() ? m_deployment : m_dir.filePath(deployment),
                              "--out", m_dir.filePath(QStringLiteral("x.pdf"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));
    }

    // Releases the scratch database after the last test.
    void cleanupTestCase() { m_db.reset(); }
};

QTEST_MAIN(TstToolReportSql)
#include "tst_tool_report_sql.moc"
