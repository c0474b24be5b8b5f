// Importing customers on the test server: the importer on a customer table of its own,
// and the menu command with its dialog on a logged-in main window.

#include "AppHarness.h"
#include "ModalWatch.h"
#include "SheetFiles.h"
#include "app/Login.h"
#include "app/TMainF.h"
#include "customers/CustomerWorkspace.h"
#include "customers/import/ColumnGuess.h"
#include "customers/import/CsvTable.h"
#include "customers/import/CustomerImporter.h"
#include "customers/import/ImportDialog.h"
#include "data/Connection.h"
#include "data/Cp949.h"
#include "data/DbError.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

// Every CustomerTable creates this table, and every importer in the first group writes to it under
// the owner "kim", which is why UserID reads kim.
const QString kTable = QStringLiteral("cust_kim");

/// A customer table made by the program's creation statement in a scratch database.
struct CustomerTable {
    // The charset sets the scratch database's character set, latin1 unless a test asks for euckr.
    // An empty engine keeps the engine the creation statement chose; otherwise the table is
    // altered to that engine after it is made.
    explicit CustomerTable(const QString& charset = QStringLiteral("latin1"),
                           const QString& engine = {})
        : db(charset), connection(QStringLiteral("import"), db.settings())
    {
        // The table comes from the program's own creation statement, so the tests meet the real
        // column types. The engine is changed only when creation succeeded.
        ok = CreateCustomerTable(connection, kTable, QStringLiteral("kim"));
        if (ok && !engine.isEmpty())
            db.exec(QStringLiteral("alter table `%1` engine=%2").arg(kTable, engine));
    }
    // Rows come back ordered by no, each as its cells joined by '|' as the expected lists show, so
    // comparisons see a fixed order.
    QStringList rows(const QString& columns)
    {
        return db.rows(QStringLiteral("select %1 from `%2` order by no").arg(columns, kTable));
    }
    int count() { return db.scalar("select count(*) from `" + kTable + "`").toInt(); }

    // db must stay declared before connection, because members are built in declaration order and
    // connection is made from db.settings().
    ScratchDatabase db;
    Connection connection;
    // Stays false when creation fails; each test checks it with QVERIFY before touching the table.
    bool ok = false;
};

// Parses the text as UTF-8 CSV. On a parse error it only warns and returns t as CsvTable::read
// left it, so a bad fixture fails later at the test's comparisons.
SheetTable csvSheet(const QString& text)
{
    SheetTable t;
    QString error;
    if (!CsvTable::read(text.toUtf8(), &t, &error))
        qWarning("%s", qPrintable(error));
    return t;
}

/// "name,memo" and one row per line from 2 on, named n2, n3, ...
QString numberedCsv(int rows, const QString& special = {}, int specialLine = 0)
{
    QString text = QStringLiteral("name,memo\n");
    for (int line = 2; line < rows + 2; ++line)
        text += (line == specialLine ? special : QStringLiteral("n%1").arg(line)) +
                QStringLiteral(",row %1\n").arg(line);
    return text;
}

// Both ends are included: numberedNames(2, 201) yields n2 to n201, the names of the first 200 data
// rows.
QStringList numberedNames(int fromLine, int toLine)
{
    QStringList names;
    for (int line = fromLine; line <= toLine; ++line)
        names << QStringLiteral("n%1").arg(line);
    return names;
}

} // namespace

// QtTest runs each private slot as a test and feeds a slot with a matching _data slot one row at a
// time. The first group drives CustomerImporter directly; the last four work through a main
// window.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void storesMappedRows();
    void refusesUnusableMappings();
    void duplicates_data();
    void duplicates();
    void refusesValuesThatDoNotFit_data();
    void refusesValuesThatDoNotFit();
    void failureKeepsWholeRowsAndNamesTheLine_data();
    void failureKeepsWholeRowsAndNamesTheLine();
    void cancelKeepsRowsSoFar();

    void menuCommandAfterLoginOnly();
    void dialogImportsCp949Csv();
    void dialogCancelMidway();
    void dialogImportsLibreOfficeXlsx();
};

void TestImport::storesMappedRows()
{
    CustomerTable t;
    QVERIFY(t.ok);
    // Titles the guess maps, one it leaves out (순번), cells with blanks around them.
    const SheetTable sheet = csvSheet(QStringLiteral("순번,그룹,성명,전화,비고,DM\n"
                                                     "1, 친구 ,홍길동,02-123-4567,첫 줄,0\n"
                                                     "2,,김철수,,,\n"));
    // guessColumns returns one field per title in title order, so fields lines up with the sheet's
    // columns by index.
    const QStringList fields = guessColumns(sheet.header);
    QCOMPARE(fields,
             (QStringList{"", "group_name", "name", "home_tel", "Member_Comment", "DM_Check"}));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    const ImportResult r = importer.run(sheet, fields, DuplicateChoice::Skip);
    QCOMPARE(int(r.end), int(ImportResult::End::Finished));
    QCOMPARE(r.stored, 2);
    QCOMPARE(r.lastLine, 3);
    QVERIFY(r.refused.empty());
    // Unmapped and empty cells are stored as empty texts; DM is 1 unless the file says.
    QCOMPARE(t.rows("UserID,group_name,name,home_tel,Member_Comment,DM_Check,"
                    "isnull(home_address),email"),
             (QStringList{"kim|친구|홍길동|02-123-4567|첫 줄|0|0|", "kim||김철수|||1|0|"}));
    QVERIFY2(r.summary().contains(QStringLiteral("저장: 2건")), qPrintable(r.summary()));
}

void TestImport::refusesUnusableMappings()
{
    CustomerTable t;
    QVERIFY(t.ok);
    const SheetTable sheet = csvSheet(QStringLiteral("a,b\nKim,123-456\n"));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    // mappingProblem is static and returns an empty text for a usable mapping. A mapping without
    // name, one that names a field twice and one that uses Picture_Dir each get a reason.
    QVERIFY(!CustomerImporter::mappingProblem({"", "home_post"}).isEmpty()); // no name
    QVERIFY(!CustomerImporter::mappingProblem({"name", "name"}).isEmpty());
    QVERIFY(!CustomerImporter::mappingProblem({"name", "Picture_Dir"}).isEmpty());
    QVERIFY(CustomerImporter::mappingProblem({"name", ""}).isEmpty());
    // run does not depend on the caller having asked mappingProblem: an unusable mapping makes it
    // throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             importer.run(sheet, {"name", "name"}, DuplicateChoice::Store));
    // A legacy table without a mapped column stops before the first row.
    t.db.exec("alter table `" + kTable + "` drop column home_post");
    // The mapping itself is usable here; the throw comes from the table lacking home_post.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             importer.run(sheet, {"name", "home_post"}, DuplicateChoice::Store));
    // Neither of the throwing runs inserted anything.
    QCOMPARE(t.count(), 0);
}

void TestImport::duplicates_data()
{
    // skip selects DuplicateChoice::Skip. names is the expected name column afterwards, including
    // the row stored beforehand, and skipped is the expected duplicatesSkipped.
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("skipped");
    // Stored already: (친구, Kim, 135-080, 서울). Lines 2 and 3 equal it as the server
    // compares (another telephone; letter case and trailing blanks), line 4 differs in the
    // address only, line 5 repeats line 4.
    QTest::addRow("skip") << true << QStringList{"Kim", "Lee"} << 3;
    // Store writes all four file rows after the existing Kim, so nothing counts as skipped.
    QTest::addRow("store anyway") << false << QStringList{"Kim", "Kim", "KIM", "Lee", "Lee"} << 0;
}

void TestImport::duplicates()
{
    QFETCH(bool, skip);
    CustomerTable t;
    QVERIFY(t.ok);
    // The stored row has telephone 1, unlike every file line, so telephone plays no part in the
    // duplicate test.
    t.db.exec("insert into `" + kTable +
              "` (group_name,name,home_post,home_address,home_tel) values "
              "('친구','Kim','135-080','서울','1')");
    const SheetTable sheet = csvSheet(QStringLiteral("그룹,이름,우편번호,주소,전화\n"
                                                     "친구,Kim,135-080,서울,2\n"
                                                     "친구,KIM  ,135-080,서울,3\n"
                                                     "친구,Lee,135-080,부산,4\n"
                                                     "친구,Lee,135-080,부산,5\n"));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    const ImportResult r = importer.run(sheet, guessColumns(sheet.header),
                                        skip ? DuplicateChoice::Skip : DuplicateChoice::Store);
    QTEST(r.duplicatesSkipped, "skipped");
    QFETCH(QStringList, names);
    QCOMPARE(t.rows("name"), names);
    // names includes the row inserted before the run, hence the minus one: 2-1=1 row is stored
    // with skip, and 5-1=4 without.
    QCOMPARE(r.stored, int(names.size()) - 1);
    // The server's own duplicate test agrees with the skipped lines.
    if (skip)
        QCOMPARE(t.db.scalar("select count(*) from `" + kTable +
                             "` where group_name='친구' and name='kim ' and home_post='135-080' "
                             "and home_address='서울'"),
                 QStringLiteral("1"));
}

void TestImport::refusesValuesThatDoNotFit_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("refusals");
    // name is char(20): it holds 20 CP949 bytes on a latin1 table, 20 characters on an
    // euckr one. Line 3 holds 15 Hangul syllables (30 bytes), line 4 21 (42 bytes).
    const QString fifteen = QString(15, QChar(0xAC00));
    const QStringList common{
        "5번째 줄, \"이름\" 열(이름): 한글 완성형(CP949)에 없는 글자가 있습니다 (😀).",
        "6번째 줄, \"DM\" 열(DM): 숫자가 아닙니다 (\"예\").",
        "7번째 줄, \"DM\" 열(DM): 99999 은(는) 범위(-32768~32767)를 벗어납니다."};
    const QString bytes = QStringLiteral("번째 줄, \"이름\" 열(이름): 값이 너무 깁니다: %1바이트, "
                                         "이 열에는 20바이트까지 들어갑니다 (한글은 한 글자에 "
                                         "2바이트).");
    QTest::addRow("latin1") << "latin1" << QStringList{"n2", "n8"}
                            << QStringList{"3" + bytes.arg(30), "4" + bytes.arg(42)} + common;
    QTest::addRow("euckr") << "euckr" << QStringList{"n2", fifteen, "n8"}
                           << QStringList{"4번째 줄, \"이름\" 열(이름): 값이 너무 깁니다: 21글자, "
                                          "이 열에는 20글자까지 들어갑니다."} +
                                  common;
}

void TestImport::refusesValuesThatDoNotFit()
{
    QFETCH(QString, charset);
    CustomerTable t(charset);
    QVERIFY(t.ok);
    // File lines: 1 titles, 2 n2, 3 fifteen syllables, 4 twenty-one, 5 an emoji, 6 DM 예, 7 DM
    // 99999, and 8 n8 with an empty DM.
    const SheetTable sheet = csvSheet(
        QStringLiteral("이름,DM\nn2,1\n") + QString(15, QChar(0xAC00)) + ",1\n" +
        QString(21, QChar(0xAC00)) + QStringLiteral(",1\nsmile😀,1\nn6,예\nn7,99999\nn8,\n"));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    const ImportResult r = importer.run(sheet, {"name", "DM_Check"}, DuplicateChoice::Store);
    // Refusals do not end the run: it still finishes, unlike the server failure further down.
    QCOMPARE(int(r.end), int(ImportResult::End::Finished));
    // The rows that fit are stored whole; the others are refused, nothing is cut.
    QTEST(t.rows("name"), "names");
    // Each refusal is rendered from lineLabel, column and reason, in the order run reported them;
    // the expected texts show lineLabel giving "N번째 줄".
    QStringList shown;
    for (const ImportRefusal& refusal : r.refused)
        shown << QStringLiteral("%1, %2: %3")
                     .arg(r.lineLabel(refusal.line), refusal.column, refusal.reason);
    QTEST(shown, "refusals");
    for (const QString& line : shown)
        QVERIFY2(r.summary().contains(line), qPrintable(r.summary()));
}

void TestImport::failureKeepsWholeRowsAndNamesTheLine_data()
{
    QTest::addColumn<QString>("engine");
    // Both engines must give the same result below.
    QTest::addRow("transactional: rows go in a hundred at a time") << "InnoDB";
    QTest::addRow("not transactional: one row a statement") << "MyISAM";
}

void TestImport::failureKeepsWholeRowsAndNamesTheLine()
{
    QFETCH(QString, engine);
    CustomerTable t(QStringLiteral("latin1"), engine);
    QVERIFY(t.ok);
    // The server refuses one name, in the middle of the second hundred rows.
    t.db.exec("create trigger refuse_name before insert on `" + kTable +
              "` for each row begin if new.name = 'REFUSED' then signal sqlstate '45000' "
              "set message_text = 'refused by the server'; end if; end");
    const SheetTable sheet = csvSheet(numberedCsv(250, QStringLiteral("REFUSED"), 150));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    const ImportResult r = importer.run(sheet, {"name", "Member_Comment"}, DuplicateChoice::Store);
    // A server error ends the run as Failed rather than adding one more refusal.
    QCOMPARE(int(r.end), int(ImportResult::End::Failed));
    QCOMPARE(r.failedLine, 150);
    QCOMPARE(r.lastLine, 149);
    QCOMPARE(r.stored, 148);
    // Every row stored is whole and in file order; none from the failing line on.
    QStringList whole;
    for (int line = 2; line <= 149; ++line)
        whole << QStringLiteral("n%1|row %1").arg(line);
    QCOMPARE(t.rows("name,Member_Comment"), whole);
    const QString summary = r.summary();
    QVERIFY2(summary.contains(QStringLiteral("149번째 줄까지 처리했습니다")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("150번째 줄을(를) 저장하지 못했습니다: refused by the "
                                             "server")),
             qPrintable(summary));
}

void TestImport::cancelKeepsRowsSoFar()
{
    CustomerTable t;
    QVERIFY(t.ok);
    const SheetTable sheet = csvSheet(numberedCsv(350));
    CustomerImporter importer(t.connection, kTable, QStringLiteral("kim"));
    QList<int> reports;
    const ImportResult r = importer.run(sheet, {"name", "Member_Comment"}, DuplicateChoice::Skip,
                                        [&](int done, int total) {
                                            reports << done;
                                            return total == 350 && done < 200;
                                        });
    // The callback is called before the first row and after each hundred, and no call follows the
    // false answer at 200.
    QCOMPARE(reports, (QList<int>{0, 100, 200}));
    QCOMPARE(int(r.end), int(ImportResult::End::Cancelled));
    QCOMPARE(r.stored, 200);
    QCOMPARE(r.lastLine, 201);
    QCOMPARE(t.rows("name"), numberedNames(2, 201));
    QVERIFY2(r.summary().contains(QStringLiteral("201번째 줄까지 처리했습니다")),
             qPrintable(r.summary()));
}

// --- the menu command and its dialog --------------------------------------------------

namespace
{

/// A level-1 member logged in on a main window, with the customer table of that login.
struct LoggedIn {
    LoggedIn()
    {
        // The member is added before start, so the deployment handed to the app contains it.
        fixture.addMember(QStringLiteral("admin"), QStringLiteral("admin"),
                          QStringLiteral("관리자"), 1, QStringLiteral("관리"));
        app.start(fixture.deployment());
        app.window().show();
        // The window must be shown and active before login drives it.
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.login(QStringLiteral("admin"), QStringLiteral("admin"));
    }
    // Each login has its own customer table: the list table's name with the login appended.
    QString table() const { return fixture.customers.name() + QStringLiteral("_admin"); }
    QStringList rows(const QString& columns)
    {
        return fixture.customers.rows(
            QStringLiteral("select %1 from `%2` order by no").arg(columns, table()));
    }
    /// Opens the dialog from the menu and runs f on it while it shows.
    bool withDialog(std::function<void(ImportDialog*)> f)
    {
        // The watch is registered before trigger so it is already waiting when the dialog opens;
        // seen reports whether the dialog appeared.
        bool seen = false;
        onModal<ImportDialog>(&app.window(), f, &seen);
        app.window().A_Import->trigger();
        return seen;
    }

    // fixture comes first: members are built in declaration order and destroyed in reverse, so app
    // ends before the fixture it was started from.
    MemberFixture fixture;
    AppHarness app;
};

} // namespace

void TestImport::menuCommandAfterLoginOnly()
{
    MemberFixture fixture;
    fixture.addMember(QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("관리자"), 1,
                      QStringLiteral("관리"));
    AppHarness app;
    app.start(fixture.deployment());
    QAction* action = app.window().A_Import;
    QCOMPARE(action->text(), QStringLiteral("고객 자료 가져오기"));
    // Before login the command is hidden, and triggering it must open no dialog.
    QVERIFY(!action->isVisible());
    bool seen = false;
    onModal<ImportDialog>(
        &app.window(), [](ImportDialog*) {}, &seen);
    action->trigger();
    // Gives a dialog time to appear if the hidden action opened one anyway.
    QTest::qWait(150);
    QVERIFY(!seen);
    app.login(QStringLiteral("admin"), QStringLiteral("admin"));
    QVERIFY(action->isVisible());
}

void TestImport::dialogImportsCp949Csv()
{
    LoggedIn s;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("고객.csv"));
    // The file is semicolon-separated CP949 bytes, so the dialog must detect both the encoding and
    // the separator.
    QVERIFY(writeFile(path, cp949::encode(QStringLiteral("성명;구분;자택 주소;우편;비고;기타 번호\n"
                                                         "홍길동;친구;서울 강남구 역삼동;135-080;"
                                                         "메모 1;02-555-1234\n"
                                                         "김영희;회사;경북 안동시;760-040;;\n"))));
    const bool seen = s.withDialog([&](ImportDialog* d) {
        d->fileEdit()->setText(path);
        // Return in the file field loads the file and fills in the mapping, the preview and the
        // file info.
        QTest::keyClick(d->fileEdit(), Qt::Key_Return);
        QVERIFY2(d->fileInfo()->text().startsWith(QStringLiteral("CP949")),
                 qPrintable(d->fileInfo()->text()));
        QCOMPARE(d->mapping(), (QStringList{"name", "group_name", "home_address", "home_post",
                                            "Member_Comment", ""}));
        // The user maps the last column by hand and leaves the remarks out.
        auto* extra = d->mappingTable()->findChild<QComboBox*>(QStringLiteral("map_5"));
        // map_5 is the combo box for the sixth file column.
        QVERIFY(extra);
        // The combo item is picked by its shown title; the stored row below shows that it lands in
        // office_tel.
        extra->setCurrentIndex(extra->findText(QStringLiteral("직장전화")));
        d->setMapping(4, QString());
        QTableWidget* preview = d->previewTable();
        // The preview shows only mapped columns, in file order and under the list's own titles
        // such as 이름 for name. Six columns minus the dropped remarks leaves five.
        QCOMPARE(preview->columnCount(), 5);
        QCOMPARE(preview->horizontalHeaderItem(1)->text(), QStringLiteral("이름"));
        QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("홍길동"));
        QCOMPARE(preview->horizontalHeaderItem(4)->text(), QStringLiteral("직장전화"));
        QCOMPARE(preview->item(0, 4)->text(), QStringLiteral("02-555-1234"));
        QCOMPARE(preview->verticalHeaderItem(1)->text(), QStringLiteral("3"));
        QTest::mouseClick(d->importButton(), Qt::LeftButton);
        QVERIFY(!d->isVisible());
    });
    QVERIFY(seen);
    QVERIFY2(s.app.messages.texts().join('\n').contains(QStringLiteral("저장: 2건")),
             qPrintable(s.app.messages.texts().join('\n')));
    // Member_Comment is empty because column 4 was unmapped, and UserID is the login.
    QCOMPARE(s.rows("UserID,name,group_name,home_address,home_post,office_tel,Member_Comment"),
             (QStringList{"admin|홍길동|친구|서울 강남구 역삼동|135-080|02-555-1234|",
                          "admin|김영희|회사|경북 안동시|760-040||"}));
    // Stored as CP949 bytes, as the entry panel stores them.
    QCOMPARE(s.fixture.customers.scalar("select hex(name) from `" + s.table() + "` order by no"),
             QString::fromLatin1(cp949::encode(QStringLiteral("홍길동")).toHex().toUpper()));
    // The list was reloaded.
    QCOMPARE(s.app.window().workspace()->tabText(0), QStringLiteral("고객자료-[검색=2명]"));
}

void TestImport::dialogCancelMidway()
{
    LoggedIn s;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.csv"));
    // 1000 rows make the import last long enough to be cancelled partway.
    QVERIFY(writeFile(path, numberedCsv(1000).toUtf8()));
    bool pressed = false;
    const bool seen = s.withDialog([&](ImportDialog* d) {
        QVERIFY(d->loadFile(path));
        // The user presses "취소" once some rows are stored. The watch ends with this
        // function: later timers find it gone.
        auto watch = std::make_shared<std::function<void()>>();
        *watch = [&pressed, d, weak = std::weak_ptr<std::function<void()>>(watch)] {
            // Looks for a shown progress dialog whose value is past zero and clicks its first push
            // button.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(top);
                    p && p->isVisible() && p->value() > 0) {
                    pressed = true;
                    QTest::mouseClick(p->findChild<QPushButton*>(), Qt::LeftButton);
                    return;
                }
            // Otherwise it polls again in 1 ms. Using d as the context drops the timer if the
            // dialog goes away, and the weak pointer ends the chain once watch is freed.
            QTimer::singleShot(1, d, [weak] {
                if (auto w = weak.lock())
                    (*w)();
            });
        };
        (*watch)();
        // The polling chain is already queued before this click; its timers fire only while the
        // import lets events run.
        QTest::mouseClick(d->importButton(), Qt::LeftButton);
    });
    QVERIFY(seen);
    QVERIFY(pressed);
    const QString summary = s.app.messages.texts().join('\n');
    QVERIFY2(summary.contains(QStringLiteral("취소했습니다")), qPrintable(summary));
    const int stored =
        s.fixture.customers.scalar("select count(*) from `" + s.table() + "`").toInt();
    QVERIFY2(stored > 0 && stored < 1000, qPrintable(QString::number(stored)));
    // The rows stored are the file's first ones, and the summary says up to where.
    QCOMPARE(s.rows("name"), numberedNames(2, stored + 1));
    QVERIFY2(summary.contains(QStringLiteral("저장: %1건").arg(stored)), qPrintable(summary));
    // Line numbers are offset by the title line, so the stored rows end at line stored+1.
    QVERIFY2(summary.contains(QStringLiteral("%1번째 줄까지 처리했습니다").arg(stored + 1)),
             qPrintable(summary));
}

void TestImport::dialogImportsLibreOfficeXlsx()
{
    if (soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    LoggedIn s;
    s.fixture.customers.exec("insert into `" + s.table() +
                             "` (group_name,name,home_post,home_address) values "
                             "('친구','홍길동','135-080','서울 강남구')");
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    // The quoted comma in Park, J. must survive as part of a single workbook cell.
    QVERIFY(writeFile(csv, QStringLiteral("Group,Name,Zip,Address,Mobile,DM\n"
                                          "친구,홍길동,135-080,서울 강남구,010-1111-2222,1\n"
                                          "친구,이순신,135-080,서울 강남구,010-3333-4444,0\n"
                                          "가족,\"Park, J.\",760-040,경북 안동시,,1\n")
                               .toUtf8()));
    QString log;
    QVERIFY2(csvToXlsx(csv, xlsx, &log), qPrintable(log));
    const bool seen = s.withDialog([&](ImportDialog* d) {
        d->fileEdit()->setText(xlsx);
        QTest::keyClick(d->fileEdit(), Qt::Key_Return);
        // The English titles guess to the same fields, with Mobile mapped to handphone.
        QCOMPARE(d->mapping(), (QStringList{"group_name", "name", "home_post", "home_address",
                                            "handphone", "DM_Check"}));
        // Skipping duplicates is the dialog's default.
        QVERIFY(d->skipDuplicates()->isChecked());
        QTest::mouseClick(d->importButton(), Qt::LeftButton);
    });
    QVERIFY(seen);
    const QString summary = s.app.messages.texts().join('\n');
    QVERIFY2(summary.contains(QStringLiteral("저장: 2건")) &&
                 summary.contains(QStringLiteral("중복 자료라 건너뜀: 1건")),
             qPrintable(summary));
    QCOMPARE(s.rows("group_name,name,home_post,home_address,handphone,DM_Check"),
             (QStringList{"친구|홍길동|135-080|서울 강남구||1",
                          "친구|이순신|135-080|서울 강남구|010-3333-4444|0",
                          "가족|Park, J.|760-040|경북 안동시||1"}));
}

// QTEST_MAIN builds a QApplication, which the window and dialog tests need.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
