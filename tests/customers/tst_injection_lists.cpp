// Hostile text in the lists users pick from: the pick list of in-cell entry and the value
// list of the column-title search. Every stored value is offered once, byte-exact, and
// whatever is picked or typed is stored or searched as plain text, or refused with a
// message; text pasted from the clipboard that is no UTF-8 is handled the same way.
#include "AppHarness.h"
#include "HostileText.h"
#include "ModalDriver.h"
#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/EntryPanel.h"
#include "customers/entry/TInputF.h"
#include "customers/search/TSQLInF.h"
#include "entry/EntrySession.h"
#include "search/SearchHarness.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

const QString kColumns = QStringLiteral("no,name,home_tel,DM_Check");

// Values stored beside the one under test: wildcards, escapes and the letter-trail pair.
const QStringList kNeighbours{QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("x\\y"),
                              QStringLiteral("q'q"),  QStringLiteral("갂"),  QStringLiteral("갵"),
                              QStringLiteral("A"),    QStringLiteral("a")};

// The pick list's trimming: blanks and control characters at both ends.
QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QStringList sortedUnique(const QStringList& texts)
{
    QStringList unique(QSet<QString>(texts.begin(), texts.end()).values());
    unique.sort();
    return unique;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// The texts of `stored` that contain `needle` as characters, ASCII letters in any case.
QStringList containing(const QStringList& stored, const QString& needle)
{
    QStringList found;
    for (const QString& s : stored)
        if (s.contains(needle, Qt::CaseInsensitive))
            found << s;
    found.sort();
    return found;
}

// Text/plain bytes that are no UTF-8: a lone continuation byte, a cut sequence and CP949.
QMimeData* invalidUtf8()
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), QByteArray("a\x80"
                                                           "b\xc3(\xff\xb0\xa1"));
    return mime;
}

void pasteInto(QLineEdit* edit)
{
    edit->setFocus();
    edit->clear();
    QGuiApplication::clipboard()->setMimeData(invalidUtf8());
    QTest::keySequence(edit, QKeySequence::Paste);
}

// The row of the grid whose home_tel is empty: the one the tests edit.
int emptyTelRow(EntrySession& s)
{
    const int column = s.column(QStringLiteral("home_tel"));
    for (int r = 0; r < s.model().rowCount(); ++r)
        if (s.model().cellText(r, column).isEmpty())
            return r;
    return -1;
}

void goTo(EntrySession& s, int row, const QString& field)
{
    s.grid().setFocus();
    s.grid().setCurrentIndex(s.model().index(row, s.column(field)));
}

} // namespace

class TestInjectionLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void letterTrailValuesAreWhatTheyClaim();
    void pickList_data();
    void pickList();
    void valueList_data();
    void valueList();
    void pasteThatIsNoUtf8_data();
    void pasteThatIsNoUtf8();

private:
    std::unique_ptr<GeneralLog> m_log;
};

void TestInjectionLists::initTestCase()
{
    quietSizeHintNotes();
    m_log = std::make_unique<GeneralLog>();
}

void TestInjectionLists::cleanupTestCase()
{
    if (!m_log)
        return;
    const QStringList logged = m_log->stop();
    m_log.reset();
    verifyOnlyInLiterals(logged);
}

void TestInjectionLists::letterTrailValuesAreWhatTheyClaim()
{
    QCOMPARE(cp949::encode(QStringLiteral("갂")), QByteArray("\x81\x41"));
    QCOMPARE(cp949::encode(QStringLiteral("갵")), QByteArray("\x81\x61"));
    QVERIFY(hasLetterTrailByte(QStringLiteral("갂A갵' or '1'='1")));
    QVERIFY(!hasLetterTrailByte(QStringLiteral("홍길동")));
}

void TestInjectionLists::pickList_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("picked");
    for (const auto& [tag, value] : hostileValues()) {
        QTest::addRow("typed/%s", tag.constData()) << value << false;
        if (fitsColumn(value, 20))
            QTest::addRow("picked/%s", tag.constData()) << value << true;
    }
}

// Enter on an empty home_tel cell opens the pick list; the value typed into it, or picked
// from it, is saved with the row at its last column.
void TestInjectionLists::pickList()
{
    QFETCH(QString, value);
    QFETCH(bool, picked);
    EntrySession s(7, kColumns);
    QStringList stored = kNeighbours;
    if (fitsColumn(value, 20))
        stored << value;
    for (const QString& v : stored)
        s.fixture.customers.exec(
            QStringLiteral("insert into `%1` (name, home_tel, DM_Check) values ('n', %2, 1)")
                .arg(s.table(), hexLiteral(v)));
    s.addRecord({"name=편집", "DM_Check=1"});
    const int row = emptyTelRow(s);
    QVERIFY(row >= 0);
    const QString no = s.model().cellText(row, s.column(QStringLiteral("no")));

    QStringList offered;
    QString confirmed;
    bool seen = false;
    whenModal<TInputF>(
        [&](TInputF* d) {
            for (int i = 0; i < d->input_text->count(); ++i)
                offered << d->input_text->itemText(i);
            if (picked)
                d->input_text->setCurrentIndex(offered.indexOf(roundTrip(value)));
            else
                d->input_text->lineEdit()->insert(value);
            confirmed = d->input_text->currentText();
            QTest::keyClick(d->input_text, Qt::Key_Return);
        },
        &seen);
    goTo(s, row, QStringLiteral("home_tel"));
    QTest::keyClick(&s.grid(), Qt::Key_Return);
    QVERIFY(seen);
    // Every stored value once, as stored: "갂" and "갵" are two values, not one.
    QCOMPARE(sorted(offered), sortedUnique(QStringList{QString()} + stored));
    if (picked)
        QCOMPARE(confirmed, roundTrip(value));
    const QString cellText = s.model().cellText(row, s.column(QStringLiteral("home_tel")));
    QCOMPARE(cellText, trimmedBlanks(confirmed));

    goTo(s, row, QStringLiteral("DM_Check"));
    s.app.messages.clear();
    QTest::keyClick(&s.grid(), Qt::Key_Return); // the last column saves the row
    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    const QStringList saved = s.rows(QStringLiteral("home_tel from %1 where no = ") + no);
    if (messages.isEmpty()) {
        QCOMPARE(saved, QStringList{cellText});
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QLatin1String("home_tel")),
                 qPrintable(messages.first()));
        QCOMPARE(saved, QStringList{QString()});
    }
}

void TestInjectionLists::valueList_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("charset");
    for (const auto& [tag, value] : hostileValues()) {
        QTest::addRow("latin1/%s", tag.constData()) << value << QStringLiteral("latin1");
        if (hasLetterTrailByte(value))
            QTest::addRow("euckr/%s", tag.constData()) << value << QStringLiteral("euckr");
    }
}

// The search dialog's value list holds each value of the column once, byte-exact; picking
// one searches for it as plain text.
void TestInjectionLists::valueList()
{
    QFETCH(QString, value);
    QFETCH(QString, charset);
    SearchHarness h(searchColumns(), charset);
    h.addSample();
    QStringList extra = kNeighbours;
    const bool stored = fitsColumn(value, 20);
    if (stored)
        extra << value;
    for (const QString& name : extra)
        h.fixture.customers.exec(
            QStringLiteral("insert into `%1` (name) values (%2)").arg(h.table(), hexLiteral(name)));
    h.app.window().refreshCustomerList();
    QStringList all =
        h.fixture.customers.rows(QStringLiteral("select name from `%1`").arg(h.table()));
    h.openPanel(true);

    QStringList offered;
    QString typed;
    DialogWatcher watch([&](TSQLInF& d) {
        for (int i = 0; i < d.SQ_Text->count(); ++i)
            offered << d.SQ_Text->itemText(i);
        if (stored)
            d.SQ_Text->setCurrentIndex(offered.indexOf(roundTrip(value)));
        typed = d.SQ_Text->currentText();
        QTest::mouseClick(d.searchButton, Qt::LeftButton);
    });
    h.clickTitle(QStringLiteral("name"));
    QVERIFY(watch.ran());
    QCOMPARE(sorted(offered), sortedUnique(all));
    verifyNoSyntaxError(h.app.messages.texts());
    QVERIFY2(h.app.messages.shown().isEmpty(), qPrintable(h.app.messages.texts().join('\n')));
    if (!stored)
        return;
    QCOMPARE(typed, roundTrip(value));
    // A latin1 column compares bytes: the second byte of "갂" is an "A" to the server, so
    // "갂" also finds "갵" and "A" finds both. The euckr columns compare characters.
    QEXPECT_FAIL("latin1/letter trail", "latin1 columns compare trail bytes as letters", Continue);
    QEXPECT_FAIL("latin1/letter trail other case", "latin1 columns compare trail bytes as letters",
                 Continue);
    // ... and weigh "Ä" (0xC4, a byte of 치 and 동) the same as a backslash.
    QEXPECT_FAIL("latin1/backslash", "rows holding byte 0xC4 match a backslash", Continue);
    QCOMPARE(h.names(), containing(all, typed));
}

void TestInjectionLists::pasteThatIsNoUtf8_data()
{
    QTest::addColumn<bool>("pickList");
    QTest::addRow("entry panel name") << false;
    QTest::addRow("pick list") << true;
}

// The clipboard's text/plain bytes are read as UTF-8 with replacement characters; those
// have no CP949 form, so the save is refused with a message naming the column.
void TestInjectionLists::pasteThatIsNoUtf8()
{
    QFETCH(bool, pickList);
    EntrySession s(pickList ? 7 : 8, pickList ? kColumns : kAllColumns);
    QString shown;
    QString column;
    if (pickList) {
        column = QStringLiteral("home_tel");
        s.addRecord({"name=편집", "DM_Check=1"});
        const int row = emptyTelRow(s);
        whenModal<TInputF>([&](TInputF* d) {
            pasteInto(d->input_text->lineEdit());
            shown = d->input_text->currentText();
            QTest::keyClick(d->input_text, Qt::Key_Return);
        });
        goTo(s, row, column);
        QTest::keyClick(&s.grid(), Qt::Key_Return);
        QCOMPARE(s.model().cellText(row, s.column(column)), shown);
        goTo(s, row, QStringLiteral("DM_Check"));
        s.app.messages.clear();
        QTest::keyClick(&s.grid(), Qt::Key_Return);
    } else {
        column = QStringLiteral("name");
        EntryPanel& p = s.panel();
        p.setExpanded(true);
        pasteInto(p.field(2));
        shown = p.text(2);
        s.app.messages.clear();
        QTest::mouseClick(p.saveButton, Qt::LeftButton);
    }
    QVERIFY(shown.startsWith(QLatin1String("a")));
    QVERIFY(shown.contains(QChar(QChar::ReplacementCharacter)));
    const QStringList messages = s.app.messages.texts();
    verifyNoSyntaxError(messages);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(column) &&
                 messages.first().contains(QStringLiteral("저장할 수 없는 글자")),
             qPrintable(messages.first()));
    QCOMPARE(s.rows(QStringLiteral("count(*) from %1 where %2 like 'a%'").arg("%1", column)),
             QStringList{"0"});
}

QTEST_MAIN(TestInjectionLists)
#include "tst_injection_lists.moc"
