// A private database server stopped, restarted and frozen while a logged-in program
// works: every action ends with a message, keeps what was typed and stores nothing;
// the keep-alive brings the connection back and the next action works; the stored
// rows are exactly the saves the user was told about.
#include "Desk.h"
#include "ModalWatch.h"
#include "PrivateServer.h"
#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "customers/FindPanel.h"
#include "data/Query.h"
#include "data/TMainDB.h"
#include "printing/PrintFormSelector.h"
#include "printing/catalogue/TReportListF.h"
#include "report/designer/DesignerWindow.h"
#include "report/preview/PreviewWindow.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace orvel;
using namespace orvel::test;

namespace
{

// Shown when login cannot reach the server; the login test expects it as the only message while
// the server is stopped.
const QString kCheck = QStringLiteral("접속 환경을 접검하여 주세요.");
// Shown when the customer list cannot be reloaded; the frozen-server test expects it once, and the
// gone-server test requires it to be absent after recovery.
const QString kBadList = QStringLiteral("검색 조건이 맞지 않습니다.");

// The customers stored before each action, and the shared print form.
void addCustomersAndForms(MemberFixture& f, const QString& programDir)
{
    // Two customers, '가' and '나', are stored before every action; the tests check that the grid
    // shows exactly two rows before anything fails.
    f.customers.exec(QStringLiteral("insert into `%1` (group_name, name, home_post, "
                                    "home_address, home_tel) values ('g', '가', '1', 'a', "
                                    "'t1'), ('g', '나', '2', 'b', 't2')")
                         .arg(deskTable(f)));
    // One print-form entry goes to the member database and points at customer_list.fr3, which is
    // copied below; the other goes to the customer database with an empty file name.
    f.members.exec(QStringLiteral("insert into RPTList (RL_Code, RL_Code2, RL_Name, RL_File) "
                                  "values (0, 1, '고객 목록', 'customer_list.fr3')"));
    f.customers.exec(QStringLiteral("insert into RPTList (RL_Code, RL_Code2, RL_Name, RL_File, "
                                    "RL_SQL) values (1, 0, '고객 양식', '', 'select 1')"));
    // QFile::copy creates no directories, so the folder is made first; the copy's result is not
    // checked, and programDir is joined without a separator, so it must already end in one.
    QDir(programDir).mkpath(QStringLiteral("orvel_data"));
    QFile::copy(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"),
                programDir + QStringLiteral("orvel_data/customer_list.fr3"));
}

// Runs a command; tells whether a modal window of type W showed (closed again at once).
template <typename W> bool showsModal(const std::function<void()>& command)
{
    QObject scope;
    bool seen = false;
    // The handler does nothing because only whether a window of type W appeared matters.
    onModal<W>(
        &scope, [](W*) {}, &seen);
    command();
    // A window that opens late, through the event loop, gets 200 ms to show; after that the answer
    // is false.
    if (!seen)
        QTest::qWait(200);
    return seen;
}

} // namespace

// A single private server serves every test function: initTestCase starts it, and cleanup puts it
// back to running after each function, so each test starts with the server up.
class TstServerFaults : public QObject
{
    Q_OBJECT

private:
    PrivateServer m_server;
    // Held from initTestCase until cleanupTestCase.
    std::unique_ptr<UsePrivateServer> m_use;

    // Both return an error text, and empty means success; a failed QCOMPARE here returns only from
    // the helper, so the calling test keeps running but is still marked failed.
    void stopServer() { QCOMPARE(m_server.stop(), QString()); }
    void restartServer() { QCOMPARE(m_server.restart(), QString()); }

private slots:
    void initTestCase()
    {
        // If the server cannot start, QVERIFY2 ends initTestCase and every test function is
        // skipped.
        const QString error = m_server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_use = std::make_unique<UsePrivateServer>(m_server);
    }

    void cleanupTestCase() { m_use.reset(); }

    // Runs after every test function, passed or failed; the results of resume and restart are
    // ignored here.
    void cleanup()
    {
        // A failed check must not leave the server down or frozen for the next test.
        m_server.resume();
        m_server.restart();
    }

    void loginWhileTheServerIsDown()
    {
        MemberFixture f;
        addDeskMember(f);
        AppHarness app;
        app.start(f.deployment());
        // The program starts while the server is up; it is stopped only afterwards, so the login
        // itself hits the dead server.
        stopServer();
        app.login(QStringLiteral("kim"), QStringLiteral("kim1234"));
        QCOMPARE(app.messages.texts(), QStringList{kCheck});
        QCOMPARE(app.window().topBar()->currentWidget(), app.window().loginPage());
        QVERIFY(!app.window().context().LoggedIn);

        restartServer();
        // The keep-alive is called directly instead of waiting for its timer, so the reconnect
        // happens at once.
        app.window().keepAlive();
        QVERIFY(app.db().DBConnect.isOpen());
        app.messages.clear();
        app.login(QStringLiteral("kim"), QStringLiteral("kim1234"));
        QCOMPARE(app.messages.texts(), QStringList());
        // Index 1 of the main area is the page shown after a successful login.
        QCOMPARE(app.window().mainArea()->currentIndex(), 1);
    }

    void actionsWhileTheServerIsGone_data()
    {
        QTest::addColumn<QString>("action");
        // Each name picks a branch in actionsWhileTheServerIsGone by exact string comparison, so a
        // renamed row here needs the same rename there.
        for (const char* a : {"reload", "title search", "register", "edit", "cell edit", "delete",
                              "print", "catalogue save"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }

    void actionsWhileTheServerIsGone()
    {
        QFETCH(QString, action);
        MemberFixture f;
        addDeskMember(f);
        Desk d(f.deployment());
        addCustomersAndForms(f, d.app.programDir());
        d.app.window().loadPrintFormList();
        d.app.window().refreshCustomerList();
        QCOMPARE(d.model().rowCount(), 2);
        // Each entry reads "name|tel|no"; for example "가|t1|5" gives firstNo "5" through section
        // 2.
        QStringList expected = storedCustomers(f);
        const QString firstNo = expected.first().section(QLatin1Char('|'), 2);
        // QPointer goes null if the catalogue window is deleted elsewhere, so the delete at the
        // end is skipped.
        QPointer<TReportListF> catalogue;
        const int row = d.rowOf(QStringLiteral("가"));

        // What the user had typed before the server went away.
        if (action == QLatin1String("title search")) {
            FindPanel* panel = d.workspace().findPanel();
            // With no animation, the toggle click opens the panel at once, and the search-mode
            // click lands on a visible button.
            panel->setAnimationDuration(0);
            QTest::mouseClick(panel->toggleButton(), Qt::LeftButton);
            QTest::mouseClick(panel->searchMode, Qt::LeftButton);
        } else if (action == QLatin1String("register")) {
            d.panel().setExpanded(true);
            // Fields 1 to 5 take the same columns as the stored rows, in the same order (group,
            // name, post, address, tel); the second attempt therefore expects "다|t3|".
            const QStringList typed{"g", "다", "3", "c", "t3"};
            for (int n = 1; n <= typed.size(); ++n)
                d.panel().setText(n, typed[n - 1]);
        } else if (action == QLatin1String("edit")) {
            d.loadForEdit(row);
            QCOMPARE(d.panel().caption(), EntryPanel::editTitle());
            d.panel().setText(5, QStringLiteral("t-new"));
        } else if (action == QLatin1String("catalogue save")) {
            showCatalogue(d.app.window(), catalogue);
            QVERIFY(catalogue);
            catalogue->nameEdit()->setText(QStringLiteral("새 양식"));
            catalogue->fileEdit()->setText(QStringLiteral("new.fr3"));
        }
        // Snapshot taken before the server stops, so the check after the failure proves nothing
        // typed was lost.
        const QStringList fields = d.fieldTexts();
        d.app.messages.clear();

        stopServer();
        QStringList seenModals;
        if (action == QLatin1String("reload")) {
            QTest::mouseClick(d.workspace().findPanel()->tfc_1, Qt::LeftButton);
        } else if (action == QLatin1String("title search")) {
            // The click lands 5 pixels inside the name header section, which starts the
            // column-title search.
            QTest::mouseClick(d.grid().horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(d.grid().horizontalHeader()->sectionViewportPosition(
                                         d.model().columnOf(QStringLiteral("name"))) +
                                         5,
                                     5));
        } else if (action == QLatin1String("register") || action == QLatin1String("edit")) {
            d.save();
        } else if (action == QLatin1String("cell edit")) {
            d.editCell(row, QStringLiteral("home_tel"), QStringLiteral("t-cell"));
        } else if (action == QLatin1String("delete")) {
            d.deleteRow(row);
        } else if (action == QLatin1String("print")) {
            if (showsModal<report::PreviewWindow>([&] {
                    QTest::mouseClick(d.app.window().printForms()->printButton(), Qt::LeftButton);
                }))
                seenModals << QStringLiteral("preview");
        } else if (action == QLatin1String("catalogue save")) {
            if (showsModal<report::DesignerWindow>([&] {
                    QTest::mouseClick(
                        catalogue->findChild<QAbstractButton*>(QStringLiteral("btn_save")),
                        Qt::LeftButton);
                }))
                seenModals << QStringLiteral("designer");
        }

        // A message, no window of a half-done action, nothing typed lost.
        QVERIFY2(!d.app.messages.texts().isEmpty(), "the failure was not reported");
        // A message that reports the action as finished would fail this check, even if it came
        // alongside the failure message.
        QVERIFY2(!d.app.messages.texts().join('\n').contains(QStringLiteral("완료")),
                 qPrintable(d.app.messages.texts().join('\n')));
        QCOMPARE(seenModals, QStringList());
        QCOMPARE(d.fieldTexts(), fields);
        if (action == QLatin1String("edit"))
            QCOMPARE(d.panel().caption(), EntryPanel::editTitle());
        // The edited cell keeps its unsaved text in the model, so the retry can commit it.
        if (action == QLatin1String("cell edit"))
            QCOMPARE(d.model().cellText(row, d.model().columnOf(QStringLiteral("home_tel"))),
                     QStringLiteral("t-cell"));
        if (action == QLatin1String("catalogue save"))
            QCOMPARE(catalogue->nameEdit()->text(), QStringLiteral("새 양식"));

        // The server comes back; one keep-alive reopens the customer connection.
        restartServer();
        // Comparing open counts proves the keep-alive opened a new connection, rather than finding
        // an old one still marked open.
        const int opened = d.app.db().DBConnect.openCount();
        d.app.window().keepAlive();
        QVERIFY(d.app.db().DBConnect.isOpen());
        QVERIFY(d.app.db().DBConnect.openCount() > opened);

        // The same action again works now.
        d.app.messages.clear();
        if (action == QLatin1String("register")) {
            d.save();
            expected << QStringLiteral("다|t3|");
        } else if (action == QLatin1String("edit")) {
            d.save();
            expected[0] = QStringLiteral("가|t-new|") + firstNo;
        } else if (action == QLatin1String("cell edit")) {
            // Moving the current cell to the other row commits the pending edit of the row left
            // behind.
            d.grid().setCurrentIndex(d.model().index(row == 0 ? 1 : 0, 1));
            expected[0] = QStringLiteral("가|t-cell|") + firstNo;
        } else if (action == QLatin1String("delete")) {
            // The row is looked up again instead of reusing the earlier one.
            d.deleteRow(d.rowOf(QStringLiteral("가")));
            expected.removeFirst();
        } else if (action == QLatin1String("print")) {
            QVERIFY(showsModal<report::PreviewWindow>([&] {
                QTest::mouseClick(d.app.window().printForms()->printButton(), Qt::LeftButton);
            }));
        } else if (action == QLatin1String("catalogue save")) {
            QVERIFY(showsModal<report::DesignerWindow>([&] {
                QTest::mouseClick(
                    catalogue->findChild<QAbstractButton*>(QStringLiteral("btn_save")),
                    Qt::LeftButton);
            }));
            // Read over a connection of its own: the fixture's outlived the restart.
            Connection check(QStringLiteral("check"), f.customers.settings());
            Query forms(check);
            forms.setSql(QStringLiteral("select count(*) from RPTList where RL_Name='새 양식'"));
            forms.open();
            QCOMPARE(forms.text(0, 0), QStringLiteral("1"));
        }
        // After recovery, no message may come from the last-resort path.
        for (const ShownMessage& m : d.app.messages.shown())
            QVERIFY2(!m.lastResort, qPrintable(m.message));
        d.app.window().refreshCustomerList();
        QVERIFY(!d.app.messages.texts().contains(kBadList));

        // Exactly the confirmed saves are stored (a new record's number is the server's).
        QStringList stored = storedCustomers(f);
        // The number of a new record is the server's, so it is blanked: "다|t3|17" becomes "다|t3|".
        // The blanking happens only when the sizes match, so a missing or extra row still fails
        // with full text.
        if (action == QLatin1String("register") && stored.size() == expected.size())
            stored.last() = stored.last().section(QLatin1Char('|'), 0, 1) + QLatin1Char('|');
        QCOMPARE(stored, expected);
        QCOMPARE(d.model().rowCount(), expected.size());
        if (catalogue)
            delete catalogue;
    }

    // Timeouts of 1 to 2 seconds on both settings make a paused server fail fast; the check that
    // follows confirms they reached the customer connection.
    void frozenServerIsGivenUpAfterTheReadTimeout()
    {
        MemberFixture f;
        addDeskMember(f);
        Deployment deployment = f.deployment();
        for (ConnectionSettings* c : {&deployment.memberDirectory, &deployment.startupDatabase}) {
            c->readTimeout = 1;
            c->writeTimeout = 1;
            c->connectTimeout = 2;
        }
        Desk d(deployment);
        addCustomersAndForms(f, d.app.programDir());
        d.app.window().refreshCustomerList();
        QCOMPARE(d.app.db().DBConnect.settings().readTimeout, 1);
        const QStringList before = storedCustomers(f);
        d.app.messages.clear();

        QCOMPARE(m_server.pause(), QString());
        QElapsedTimer clock;
        clock.start();
        // Reloading the list on the paused server must fail within one read timeout, not hang.
        QTest::mouseClick(d.workspace().findPanel()->tfc_1, Qt::LeftButton);
        const qint64 waited = clock.elapsed();
        QCOMPARE(d.app.messages.texts(), QStringList{kBadList});
        // Given up, not hung: one read timeout, far below the default's 30 seconds.
        QVERIFY2(waited < 10000, qPrintable(QString::number(waited)));
        // The keep-alive on a frozen server waits one timeout too, then gives up quietly.
        clock.restart();
        d.app.window().keepAlive();
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        // The keep-alive on the frozen server adds no message; only the earlier one remains.
        QCOMPARE(d.app.messages.texts(), QStringList{kBadList});

        // A save on a connection the server froze under: reported, fields kept.
        QCOMPARE(m_server.resume(), QString());
        // The connection is reopened while the server runs, then frozen again, so the save below
        // is sent over an open connection that stops answering.
        d.app.window().keepAlive();
        QVERIFY(d.app.db().DBConnect.isOpen());
        QCOMPARE(m_server.pause(), QString());
        d.panel().setExpanded(true);
        const QStringList typed{"g", "다", "3", "c", "t3"};
        for (int n = 1; n <= typed.size(); ++n)
            d.panel().setText(n, typed[n - 1]);
        d.app.messages.clear();
        clock.restart();
        d.save();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(d.app.messages.texts().size(), 1);
        QVERIFY(d.app.messages.shown().first().lastResort);
        // The server may still carry out what it was sent once it wakes, so the message
        // does not call the save failed but asks the user to look.
        QVERIFY2(d.app.messages.texts().first().contains(QStringLiteral("반영되었는지 알 수 없")),
                 qPrintable(d.app.messages.texts().first()));
        // Only the first five fields are compared, since only those were typed.
        QCOMPARE(d.fieldTexts().mid(0, 5), typed);

        QCOMPARE(m_server.resume(), QString());
        d.app.window().keepAlive();
        d.app.messages.clear();
        QTest::mouseClick(d.workspace().findPanel()->tfc_1, Qt::LeftButton);
        QCOMPARE(d.app.messages.texts(), QStringList());
        // After resume and a keep-alive the reload works, and the stored rows are unchanged, so
        // the frozen save left nothing behind.
        QCOMPARE(d.model().rowCount(), 2);
        QCOMPARE(storedCustomers(f), before);
    }
};

// QtTest creates the application and runs the private slots in declaration order, with init and
// cleanup hooks around them.
QTEST_MAIN(TstServerFaults)
#include "tst_server_faults.moc"
