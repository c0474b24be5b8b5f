// Hostile text typed where it reaches SQL: the login, the column-title search, the entry
// panel, a grid cell and the zip-code search. Each value is stored or searched as plain
// text, or refused with a message; never a broken statement, never a second statement.
#include "AppHarness.h"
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

// Characters whose CP949 form holds the byte of a backslash or "'" without being that character.
// Escaping byte by byte on a latin1 connection is sound only while there are none.
QString quoteOrBackslashInsideCharacters()
{
    QString found;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        const QString c = QString::fromUcs4(&u, 1);
        if (!cp949::canEncode(c))
            continue;
        const QByteArray b = cp949::encode(c);
        if (b.contains('\\') || b.contains('\''))
            found += c;
    }
    return found;
}

QList<std::pair<QByteArray, QString>> hostileValues()
{
    return {
        {"quote", QStringLiteral("'")},
        {"two quotes", QStringLiteral("''")},
        {"backslash", QStringLiteral("\\")},
        {"backslash quote", QStringLiteral("\\'")},
        {"or true", QStringLiteral("' or '1'='1")},
        {"line comment", QStringLiteral("--")},
        {"block comment", QStringLiteral("/* */")},
        {"second statement", QStringLiteral("; drop table x; --")},
        {"quoted second statement", QStringLiteral("'; drop table x; --")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"controls", QStringLiteral("a\tb\rc\nd\x1b"
                                    "e")},
        {"10000 characters", QString(10000, QLatin1Char('L'))},
        {"hangul", QStringLiteral("홍길동")},
        {"outside cp949", QStringLiteral("😀")},
        {"hangul backslash", QStringLiteral("홍\\")},
        {"hangul quote", QStringLiteral("홍' or '1'='1")},
        {"hangul backslash percent", QStringLiteral("홍\\%")},
    };
}

void addHostileValues()
{
    QTest::addColumn<QString>("value");
    for (const auto& [tag, value] : hostileValues())
        QTest::newRow(tag.constData()) << value;
}

// A literal the server reads back as exactly the CP949 bytes of the text.
QString hexLiteral(const QString& text)
{
    const QByteArray bytes = cp949::encode(text);
    return bytes.isEmpty() ? QStringLiteral("''")
                           : QStringLiteral("x'") + QString::fromLatin1(bytes.toHex()) + '\'';
}

// Whether the text can be stored as it is in a column of `bytes` bytes.
bool fitsColumn(const QString& text, int bytes)
{
    return cp949::canEncode(text) && cp949::encode(text).size() <= bytes;
}

// The text as the program shows it after a trip through the database.
QString roundTrip(const QString& text)
{
    return cp949::decode(cp949::encode(text));
}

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

// No message may be a statement the server could not parse.
void verifyNoSyntaxError(const QStringList& messages)
{
    for (const QString& m : messages)
        QVERIFY2(!m.contains(QLatin1String("syntax"), Qt::CaseInsensitive), qPrintable(m));
}

// The statement with its quoted literals, backtick names and comments left out.
QString executablePart(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < s.size(); ++i) {
                if (c != '`' && s.at(i) == '\\') {
                    ++i;
                } else if (s.at(i) == c) {
                    if (i + 1 < s.size() && s.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            out += ' ';
        } else {
            out += c;
        }
    }
    return out.simplified().toLower();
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
    std::unique_ptr<ScratchDatabase> m_log;
    QString m_logStart, m_oldGeneralLog, m_oldLogOutput;
};

void TestInjection::initTestCase()
{
    QCOMPARE(quoteOrBackslashInsideCharacters(), QString());
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, text);
        });
    // Every statement the server receives goes to mysql.general_log while the tests run.
    m_log = std::make_unique<ScratchDatabase>();
    m_oldGeneralLog = m_log->scalar(QStringLiteral("select @@global.general_log"));
    m_oldLogOutput = m_log->scalar(QStringLiteral("select @@global.log_output"));
    m_logStart = m_log->scalar(QStringLiteral("select now(6)"));
    m_log->exec(QStringLiteral("set global log_output = 'TABLE'"));
    m_log->exec(QStringLiteral("set global general_log = 1"));
}

void TestInjection::cleanupTestCase()
{
    if (!m_log)
        return;
    // Bytes as sent: the log column holds them converted from the connection's latin1.
    const QStringList logged = m_log->rows(
        QStringLiteral("select hex(convert(argument using latin1)) from mysql.general_log where "
                       "event_time >= '%1' and argument like '%drop table x%'")
            .arg(m_logStart));
    m_log->exec(QStringLiteral("set global general_log = %1").arg(m_oldGeneralLog));
    m_log->exec(QStringLiteral("set global log_output = '%1'").arg(m_oldLogOutput));
    // The hostile value did reach the server, and only ever inside a literal.
    QVERIFY(!logged.isEmpty());
    for (const QString& hex : logged) {
        const QString statement = QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()));
        QVERIFY2(!executablePart(statement).contains(QLatin1String("drop table")),
                 qPrintable(statement));
    }
    m_log.reset();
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
