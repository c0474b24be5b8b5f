// Hostile text in the settings dialog: account fields, the own password change and column
// profiles whose level names and labels came from the database. Each value is stored as
// plain text (read back over another connection) or refused with a message; no other
// statement runs.
#include "AdminDriver.h"
#include "HostileText.h"
#include "admin/AccountListModel.h"
#include "admin/AccountPage.h"
#include "admin/PasswordChange.h"
#include "admin/ProfilePage.h"
#include "app/TMainF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace orvel;
using namespace orvel::test;

namespace
{

// The confirmation question the password change asks. A successful change must show it as the
// first of two messages.
const QString kQuestion = QStringLiteral("비밀번호를 변경 하시겠습니까?");
// The only message expected after a profile is saved.
const QString kSaved = QStringLiteral("저장이 완료 되었습니다.");

/// An administrator logged in with the settings dialog open.
struct AdminSession {
    MemberFixture f;
    AppHarness app;
    TConfigF* dialog = nullptr;

    // Both accounts share the "관리" profile, whose columns are only no and name. root is the one
    // that logs in through open(); kim is the account that accountFields changes and that
    // passwordChange logs in as.
    AdminSession()
    {
        f.addMember(QStringLiteral("root"), QStringLiteral("rootpw"), QStringLiteral("Kang"), 1,
                    QStringLiteral("관리"));
        f.addMember(QStringLiteral("kim"), QStringLiteral("kim1234"), QStringLiteral("Bae"), 8,
                    QStringLiteral("관리"));
        f.addProfile(QStringLiteral("관리"), QStringLiteral("이름"), QStringLiteral("no,name"));
    }
    bool open()
    {
        app.start(f.deployment());
        app.login(QStringLiteral("root"), QStringLiteral("rootpw"));
        // Messages from the login are cleared, so the checks see only what the dialog shows.
        app.messages.clear();
        dialog = openConfig(app);
        return dialog != nullptr;
    }
    void click(const char* name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    /// Whether the account's stored hash is that of the text's CP949 bytes.
    bool hashIs(const QString& no, const QString& password)
    {
        // The comparison runs in the database. hexLiteral carries the password's bytes without any
        // quoting, and "1" means the hashes match.
        return f.members.scalar(
                   QStringLiteral("select password = password(%1) from zetyx_member_table "
                                  "where no = %2")
                       .arg(hexLiteral(password), no)) == QLatin1String("1");
    }
};

// Select-all followed by insert replaces the contents the way typing would. QLineEdit::insert
// keeps the edit's length limit and validator, so the box may end up holding less than the text;
// the tests therefore read text() back instead of reusing the value.
void replaceText(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

// One refusal naming the field (by its caption or its column), nothing else.
void verifyRefusal(const QStringList& messages, const QString& caption, const QString& column)
{
    // Exactly one message is allowed: the refusal itself, with nothing shown before or after it.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(caption) || messages.first().contains(column),
             qPrintable(messages.first()));
}

} // namespace

class TestAdminInjection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void accountFields_data();
    void accountFields();
    void passwordChange_data() { addHostileValues(); }
    void passwordChange();
    void profileFromTheDatabase_data();
    void profileFromTheDatabase();

private:
    // Records the server's statements across every test. It is checked only once, in
    // cleanupTestCase.
    std::unique_ptr<GeneralLog> m_log;
};

void TestAdminInjection::initTestCase()
{
    quietSizeHintNotes();
    m_log = std::make_unique<GeneralLog>();
}

void TestAdminInjection::cleanupTestCase()
{
    // If initTestCase failed before the log existed, there is nothing to check.
    if (!m_log)
        return;
    // Every statement logged during the whole run goes through verifyOnlyInLiterals in one call.
    const QStringList logged = m_log->stop();
    m_log.reset();
    verifyOnlyInLiterals(logged);
}

void TestAdminInjection::accountFields_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Adds 2 × 3 rows for each hostile value, tagged like "change/name/<tag>".
    for (const bool change : {false, true})
        for (const char* field : {"user_id", "name", "password"})
            for (const auto& [tag, value] : hostileValues())
                QTest::addRow("%s/%s/%s", change ? "change" : "new", field, tag.constData())
                    << change << QString::fromLatin1(field) << value;
}

// A new account, or kim's account changed, with one field holding the hostile value.
void TestAdminInjection::accountFields()
{
    QFETCH(bool, change);
    QFETCH(QString, field);
    QFETCH(QString, value);
    AdminSession s;
    QVERIFY(s.open());
    QVERIFY(clickTab(s.dialog, QStringLiteral("사용자")));
    AccountPage* page = s.dialog->accountPage();
    // Highest no before the save, so that an added row can be found as no > before.
    const QString before = s.f.members.scalar(QStringLiteral("select max(no) from "
                                                             "zetyx_member_table"));
    QString no;
    if (change) {
        no = s.f.members.scalar(
            QStringLiteral("select no from zetyx_member_table where user_id = 'kim'"));
        // Looks up kim's row in the grid model by no. A later match would replace an earlier one.
        int row = -1;
        for (int r = 0; r < page->model()->rowCount(); ++r)
            if (page->model()->value(r, QStringLiteral("no")) == no)
                row = r;
        QVERIFY(row >= 0);
        page->loadAccount(row);
        QCOMPARE(page->heldNo(), no);
    }
    // All three boxes first get plain values, so that only the field under test holds the hostile
    // text.
    replaceText(page->idBox(), QStringLiteral("newid"));
    replaceText(page->nameBox(), QStringLiteral("새사람"));
    replaceText(page->passwordBox(), QStringLiteral("pw"));
    QLineEdit* box = field == QLatin1String("user_id") ? page->idBox()
                     : field == QLatin1String("name")  ? page->nameBox()
                                                       : page->passwordBox();
    replaceText(box, value);
    // The expected values are what the boxes hold after typing, which may differ from the value.
    const QString id = page->idBox()->text();
    const QString name = page->nameBox()->text();
    const QString password = page->passwordBox()->text();
    s.click("AccountSaveButton");

    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    const QString added = s.f.members.scalar(
        QStringLiteral("select count(*) from zetyx_member_table where no > %1").arg(before));
    // No message means the save went through. For a new account, exactly one row must have been
    // added, and its no is the new maximum.
    if (!change && messages.isEmpty()) {
        QCOMPARE(added, QStringLiteral("1"));
        no = s.f.members.scalar(QStringLiteral("select max(no) from zetyx_member_table"));
    }
    const QStringList stored = s.f.members.rows(
        QStringLiteral("select user_id, name from zetyx_member_table where no = ") +
        (no.isEmpty() ? QStringLiteral("0") : no));
    if (messages.isEmpty()) {
        // The stored user_id and name must equal the box texts exactly, i.e. they were stored as
        // plain text.
        QCOMPARE(stored, QStringList{id + '|' + name});
        QVERIFY(s.hashIs(no, password));
        return;
    }
    // The refusal must name the field by its caption in the dialog or by its column.
    const QString caption = field == QLatin1String("user_id") ? QStringLiteral("아이디")
                            : field == QLatin1String("name")  ? QStringLiteral("사용자명")
                                                              : QStringLiteral("비밀번호");
    verifyRefusal(messages, caption, field);
    // A refusal adds no account. A changed account keeps kim's name and password as they were.
    QCOMPARE(added, QStringLiteral("0"));
    if (change) {
        QCOMPARE(stored, QStringList{QStringLiteral("kim|Bae")});
        QVERIFY(s.hashIs(no, QStringLiteral("kim1234")));
    }
    // The panel keeps what was typed.
    QCOMPARE(box->text(), field == QLatin1String("user_id") ? id
                          : field == QLatin1String("name")  ? name
                                                            : password);
}

// kim changes the own password to the hostile value.
void TestAdminInjection::passwordChange()
{
    QFETCH(QString, value);
    AdminSession s;
    // Logs in as kim instead of using open(), because the account changes its own password.
    s.app.start(s.f.deployment());
    s.app.login(QStringLiteral("kim"), QStringLiteral("kim1234"));
    s.app.messages.clear();
    TConfigF* dialog = openConfig(s.app);
    QVERIFY(dialog);
    PasswordChange* box = dialog->passwordChange();
    replaceText(box->currentBox(), QStringLiteral("kim1234"));
    replaceText(box->newBox(), value);
    replaceText(box->confirmBox(), value);
    const QString typed = box->newBox()->text();
    // The answer is queued before the click, because the confirmation question is asked during the
    // click.
    s.app.messages.queueAnswers({1});
    QTest::mouseClick(box->changeButton(), Qt::LeftButton);

    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    const QString no = s.f.members.scalar(
        QStringLiteral("select no from zetyx_member_table where user_id = 'kim'"));
    // Two messages mean the change went through. The second echoes the typed text, and the
    // session's UserPassword must follow it.
    if (messages.size() == 2) {
        QCOMPARE(messages, (QStringList{kQuestion, QStringLiteral("비밀번호가 [") + typed +
                                                       QStringLiteral("] 으로 변경 되었습니다.")}));
        QVERIFY(s.hashIs(no, typed));
        QCOMPARE(s.app.window().context().UserPassword, typed);
    } else {
        // Otherwise exactly one refusal, and the stored hash and the session password both stay at
        // "kim1234".
        verifyRefusal(messages, QStringLiteral("신규 비밀번호"), QStringLiteral("password"));
        QVERIFY(s.hashIs(no, QStringLiteral("kim1234")));
        QCOMPARE(s.app.window().context().UserPassword, QStringLiteral("kim1234"));
    }
}

void TestAdminInjection::profileFromTheDatabase_data()
{
    QTest::addColumn<QString>("value");
    // Only values that fitsColumn accepts for 50 are used, so the insert below stores them whole.
    for (const auto& [tag, value] : hostileValues())
        if (fitsColumn(value, 50))
            QTest::newRow(tag.constData()) << value;
}

// A profile whose level name and a label hold the value (written by another program) is
// shown, saved under the same level and read back unchanged.
void TestAdminInjection::profileFromTheDatabase()
{
    QFETCH(QString, value);
    AdminSession s;
    // The hostile value becomes the middle one of three "|"-separated labels.
    const QString varName = QStringLiteral("이름|") + value + QStringLiteral("|주소");
    // Written straight into RunLevel, as another program would. Hex literals carry the bytes
    // without quoting.
    s.f.members.exec(
        QStringLiteral("insert into RunLevel (Level_Name, Var_Name, Var_Values) values "
                       "(%1, %2, 'no,name')")
            .arg(hexLiteral(value), hexLiteral(varName)));
    QVERIFY(s.open());
    QVERIFY(clickTab(s.dialog, QStringLiteral("사용자권한")));
    ProfilePage* page = s.dialog->profilePage();
    // roundTrip gives the text as the dialog shows it, and the match must be exact and
    // case-sensitive.
    const int at =
        page->levelList()->findText(roundTrip(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(at >= 0);
    page->levelList()->setCurrentIndex(at);
    // The value must be shown as one label between the two plain ones.
    QCOMPARE(page->outputEntries(),
             (QStringList{QStringLiteral("이름"), roundTrip(value), QStringLiteral("주소")}));
    s.click("ProfileSaveButton");
    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    QCOMPARE(messages, QStringList{kSaved});
    // Updated in place: the same two profiles, the label text byte-exact.
    QCOMPARE(s.f.members.scalar(QStringLiteral("select count(*) from RunLevel")),
             QStringLiteral("2"));
    // Var_Name is compared as hex to catch any changed byte. After the save, Var_Values reads
    // no,name,home_address.
    QCOMPARE(s.f.members.rows(QStringLiteral("select hex(Var_Name), Var_Values from RunLevel "
                                             "where hex(Level_Name) = hex(%1)")
                                  .arg(hexLiteral(value))),
             QStringList{QString::fromLatin1(cp949::encode(varName).toHex().toUpper()) +
                         QStringLiteral("|no,name,home_address")});
}

QTEST_MAIN(TestAdminInjection)
#include "tst_admin_injection.moc"
