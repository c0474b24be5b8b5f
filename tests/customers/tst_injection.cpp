// Hostile text typed where it reaches SQL: the login, the column-title search, the entry
// panel, a grid cell and the zip-code search. Each value is stored or searched as plain
// text, or refused with a message; never a broken statement, never a second statement.
#include "AppHarness.h"
#include "HostileText.h"
#include "ModalDriver.h"
#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "customers/search/TSQLInF.h"
#include "data/Cp949.h"
#include "data/TMainDB.h"
#include "entry/EntrySession.h"
#include "search/SearchHarness.h"
#include "zipcode/RunZipLookup.h"
#include "zipcode/TPostFindF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

const QString kWrongLogin = QStringLiteral("아이디 또는 비밀번호가 맞지 않습니다.");

// The texts of `stored` that contain `needle`, the server's way: ASCII letters in any case.
QStringList containing(const QStringList& stored, const QString& needle)
{
    QStringList found;
    for (const QString& s : stored)
        if (s.contains(roundTrip(needle), Qt::CaseInsensitive))
            found << s;
    found.sort();
    return found;
}

// The texts of `stored` a LIKE pattern "%" + typed + "%" matches, "%" and "_" typed being
// wildcards and ASCII letters matching in any case.
QStringList matchingPattern(const QStringList& stored, const QString& typed)
{
    QString re = QStringLiteral(".*");
    for (const QChar c : roundTrip(typed))
        re += c == '%'   ? QStringLiteral(".*")
              : c == '_' ? QStringLiteral(".")
                         : QRegularExpression::escape(QString(c));
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(re + ".*"),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    for (const QString& s : stored)
        if (pattern.match(s).hasMatch())
            found << s;
    found.sort();
    return found;
}

// Stored rows of one column, as the program decodes them.
QStringList storedTexts(ScratchDatabase& db, const QString& select)
{
    QStringList rows = db.rows(select);
    rows.sort();
    return rows;
}

} // namespace

class TestInjection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data() { addHostileValues(); }
    void login();
    void textColumnSearch_data() { addHostileValues(); }
    void textColumnSearch();
    void numberColumnSearch_data() { addHostileValues(); }
    void numberColumnSearch();
    void entryPanelFields_data();
    void entryPanelFields();
    void gridCell_data() { addHostileValues(); }
    void gridCell();
    void zipSearch_data() { addHostileValues(); }
    void zipSearch();

private:
    std::unique_ptr<GeneralLog> m_log;
};

void TestInjection::initTestCase()
{
    QCOMPARE(quoteOrBackslashInsideCharacters(), QString());
    quietSizeHintNotes();
    m_log = std::make_unique<GeneralLog>();
}

void TestInjection::cleanupTestCase()
{
    if (!m_log)
        return;
    const QStringList logged = m_log->stop();
    m_log.reset();
    verifyOnlyInLiterals(logged);
}

void TestInjection::login()
{
    QFETCH(QString, value);
    MemberFixture f;
    f.addMember(QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("홍길동"), 8,
                QStringLiteral("영업"));
    f.addProfile(QStringLiteral("영업"), QStringLiteral("목록"), QStringLiteral("no,name"));
    f.members.exec(QStringLiteral("update zetyx_member_table set password = password(%1) where "
                                  "user_id = 'kim'")
                       .arg(hexLiteral(value)));
    AppHarness app;
    app.start(f.deployment());
    app.window().show();

    // As id and password: no such member.
    app.login(value, value);
    QCOMPARE(app.messages.texts(), QStringList{kWrongLogin});
    QVERIFY(app.window().context().UserId.isEmpty());

    // As the password it is: the member logs in, unless the field or CP949 cannot hold it.
    app.messages.clear();
    app.login(QStringLiteral("kim"), value);
    const bool exact = app.window().passwordField()->text() == value && roundTrip(value) == value;
    verifyNoSyntaxError(app.messages.texts());
    if (exact || app.messages.shown().isEmpty()) {
        QVERIFY2(app.messages.shown().isEmpty(), qPrintable(app.messages.texts().join('\n')));
        QCOMPARE(app.window().context().UserId, QStringLiteral("kim"));
    } else {
        QVERIFY(app.window().context().UserId.isEmpty());
    }
}

void TestInjection::textColumnSearch()
{
    QFETCH(QString, value);
    SearchHarness h;
    h.addSample();
    QStringList extra{QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("x\\y"),
                      QStringLiteral("q'q")};
    if (fitsColumn(value, 20))
        extra << value;
    for (const QString& name : extra)
        h.fixture.customers.exec(
            QStringLiteral("insert into `%1` (name) values (%2)").arg(h.table(), hexLiteral(name)));
    h.app.window().refreshCustomerList();
    const QStringList all =
        storedTexts(h.fixture.customers, QStringLiteral("select name from `%1`").arg(h.table()));
    h.openPanel(true);

    QString typed;
    DialogWatcher watch([&](TSQLInF& d) {
        d.SQ_Text->lineEdit()->insert(value);
        typed = d.SQ_Text->currentText();
        QTest::mouseClick(d.searchButton, Qt::LeftButton);
    });
    h.clickTitle(QStringLiteral("name"));
    QVERIFY(watch.ran());
    verifyNoSyntaxError(h.app.messages.texts());
    QVERIFY2(h.app.messages.shown().isEmpty(), qPrintable(h.app.messages.texts().join('\n')));
    // The latin1 columns compare the CP949 bytes case-insensitively as Swedish letters,
    // where "Ä" (0xC4, a byte of 치 and 동) weighs the same as a backslash.
    QEXPECT_FAIL("backslash", "rows holding byte 0xC4 match a backslash", Continue);
    QCOMPARE(h.names(), typed.isEmpty() ? all : containing(all, typed));
}

void TestInjection::numberColumnSearch()
{
    QFETCH(QString, value);
    SearchHarness h;
    h.addSample();
    h.openPanel(true);
    DialogWatcher watch([&](TSQLInF& d) {
        d.SQ_Text3->insert(value);
        QTest::mouseClick(d.searchButton, Qt::LeftButton);
    });
    h.clickTitle(QStringLiteral("score"));
    QVERIFY(watch.ran());
    verifyNoSyntaxError(h.app.messages.texts());
    QVERIFY2(h.app.messages.shown().isEmpty(), qPrintable(h.app.messages.texts().join('\n')));
    // Only digits get into the number field; anything else leaves the search as it was.
    static const QRegularExpression term(QStringLiteral("^(score [<>=]+ [0-9]+)?$"));
    QVERIFY2(term.match(h.context().ListCondition).hasMatch(),
             qPrintable(h.context().ListCondition));
    QVERIFY(h.app.db().GoDB.isOpen());
}

void TestInjection::entryPanelFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    const QList<std::pair<int, QString>> fields{{2, QStringLiteral("name")},
                                                {4, QStringLiteral("home_address")},
                                                {15, QStringLiteral("Member_Comment")}};
    for (const auto& [field, column] : fields)
        for (const auto& [tag, value] : hostileValues())
            QTest::addRow("%s/%s", qPrintable(column), tag.constData()) << field << column << value;
}

void TestInjection::entryPanelFields()
{
    QFETCH(int, field);
    QFETCH(QString, column);
    QFETCH(QString, value);
    EntrySession s(8);
    EntryPanel& p = s.panel();
    p.setExpanded(true);
    p.setText(2, QStringLiteral("이름"));
    p.field(field)->clear();
    p.field(field)->insert(value);
    const QString shown = p.text(field);
    s.app.messages.clear();
    QTest::mouseClick(p.saveButton, Qt::LeftButton);
    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    if (messages.isEmpty()) {
        QCOMPARE(s.rows(column + QStringLiteral(" from %1")), QStringList{shown});
    } else {
        // Refused: the message names the column and nothing was stored.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(column), qPrintable(messages.first()));
        QCOMPARE(s.count(), 0);
        QCOMPARE(p.text(field), shown);
    }
}

void TestInjection::gridCell()
{
    QFETCH(QString, value);
    EntrySession s(7, QStringLiteral("no,name,home_post,home_address,DM_Check"));
    s.addRecord({"name=가", "home_post=1", "home_address=a", "DM_Check=1"});
    CustomerGrid& g = s.grid();
    const int column = s.column(QStringLiteral("home_address"));
    g.setFocus();
    g.setCurrentIndex(s.model().index(0, column));
    QTest::keyClick(&g, Qt::Key_X); // opens the cell editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    editor->insert(value);
    const QString shown = editor->text();
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(s.model().cellText(0, column), shown);
    g.setFocus();
    g.setCurrentIndex(s.model().index(0, s.column(QStringLiteral("DM_Check"))));
    s.app.messages.clear();
    QTest::keyClick(&g, Qt::Key_Return); // Enter in the last column saves the row
    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    if (messages.isEmpty()) {
        QCOMPARE(s.rows(QStringLiteral("home_address from %1")), QStringList{shown});
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("home_address")),
                 qPrintable(messages.first()));
        QCOMPARE(s.rows(QStringLiteral("home_address from %1")), QStringList{"a"});
        QCOMPARE(s.model().cellText(0, column), shown);
    }
}

// The zip search lets "%" and "_" typed act as wildcards; everything else is plain text.
void TestInjection::zipSearch()
{
    QFETCH(QString, value);
    MemberFixture f;
    QStringList rows{QStringLiteral("경북 안동시 신안동"),
                     QStringLiteral("서울 강남구 역삼동"),
                     QStringLiteral("100%"),
                     QStringLiteral("a_b"),
                     QStringLiteral("x\\y"),
                     QStringLiteral("q'q")};
    if (fitsColumn(value, 200))
        rows << value;
    for (const QString& r : rows)
        f.members.exec(
            QStringLiteral("insert into ZipCode (ZIPCODE,SIDO,GUGUN,DONG,RI,BLDG,ZIPFIND) values "
                           "('1','','','','','',%1)")
                .arg(hexLiteral(r)));
    const QStringList all = storedTexts(f.members, QStringLiteral("select ZIPFIND from ZipCode"));
    AppHarness app;
    app.start(f.deployment());

    QString typed;
    QStringList found;
    bool seen = false;
    whenModal<TPostFindF>(
        [&](TPostFindF* d) {
            d->find_name->insert(value);
            typed = d->find_name->text();
            QTest::keyClick(d->find_name, Qt::Key_Return);
            Query& zip = app.db().ZipFindDB;
            if (zip.isOpen())
                for (int r = 0; r < zip.rowCount(); ++r)
                    found << zip.text(r, zip.columnIndex(QStringLiteral("ZIPFIND")));
            found.sort();
            d->reject();
        },
        &seen);
    RunZipLookup(app.window());
    QVERIFY(seen);
    verifyNoSyntaxError(app.messages.texts());
    QVERIFY2(app.messages.shown().isEmpty(), qPrintable(app.messages.texts().join('\n')));
    QVERIFY(!typed.isEmpty());
    // The latin1 columns compare the CP949 bytes case-insensitively as Swedish letters,
    // where "Ä" (0xC4, a byte of 치 and 동) weighs the same as a backslash.
    QEXPECT_FAIL("backslash", "rows holding byte 0xC4 match a backslash", Continue);
    QCOMPARE(found, matchingPattern(all, typed));
}

QTEST_MAIN(TestInjection)
#include "tst_injection.moc"
