// Hostile text in the print-form catalogue: form names, file names and the statements of
// the SQL kind. Names are stored as plain text or refused with a message; a statement is
// the user's own report query, so its text is stored exactly and it runs only as written,
// as the design data, never as part of the statement that saves it.
#include "AppHarness.h"
#include "HostileText.h"
#include "ModalWatch.h"
#include "app/TMainF.h"
#include "data/TMainDB.h"
#include "printing/catalogue/SqlPanel.h"
#include "printing/catalogue/TReportListF.h"
#include "report/designer/DesignerWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

QString hexOf(const QString& text)
{
    return QString::fromLatin1(cp949::encode(text).toHex().toUpper());
}

// A statement as logged, line breaks left out (the query sends its lines joined by CR LF).
QByteArray withoutLineBreaks(QByteArray bytes)
{
    bytes.replace('\r', QByteArray());
    bytes.replace('\n', QByteArray());
    return bytes;
}

} // namespace

class TestCatalogueInjection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveForm_data();
    void saveForm();

private:
    std::unique_ptr<GeneralLog> m_log;
    QSet<QByteArray> m_reportQueries; // statements typed as report queries, as run
};

void TestCatalogueInjection::initTestCase()
{
    quietSizeHintNotes();
    m_log = std::make_unique<GeneralLog>();
}

void TestCatalogueInjection::cleanupTestCase()
{
    if (!m_log)
        return;
    QStringList logged = m_log->stop();
    m_log.reset();
    // A statement typed for the SQL kind runs as written when the designer's data is
    // prepared: that is the user's own query. Everything else holds the text in a literal.
    QStringList others;
    for (const QString& s : logged)
        if (!m_reportQueries.contains(withoutLineBreaks(s.toLatin1())))
            others << s;
    QVERIFY(others.size() < logged.size());
    verifyOnlyInLiterals(others);
}

void TestCatalogueInjection::saveForm_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("value");
    for (const char* place : {"name", "file", "statement"})
        for (const auto& [tag, value] : hostileValues())
            QTest::addRow("%s/%s", place, tag.constData()) << QString::fromLatin1(place) << value;
}

// A new form of the SQL kind whose name, file name or statement is the hostile value.
void TestCatalogueInjection::saveForm()
{
    QFETCH(QString, place);
    QFETCH(QString, value);
    MemberFixture f;
    f.customers.exec(QStringLiteral("insert into RPTList (RL_Code, RL_Code2, RL_Name, RL_File, "
                                    "RL_SQL) values (99, 0, '자유 SQL', '', '')"));
    f.customers.exec(QStringLiteral("create table x (a int)"));
    f.addMember(QStringLiteral("kim"), QStringLiteral("pw"), QStringLiteral("홍길동"), 1,
                QStringLiteral("관리"));
    AppHarness app;
    QDir(app.programDir()).mkpath(QStringLiteral("orvel_data"));
    app.start(f.deployment());
    app.login(QStringLiteral("kim"), QStringLiteral("pw"));
    app.messages.clear();
    QPointer<TReportListF> dialog;
    showCatalogue(app.window(), dialog);
    QVERIFY(dialog);
    dialog->kindList()->setCurrentIndex(0);
    emit dialog->kindList()->activated(0);
    QVERIFY(dialog->sqlPanel()->isVisible());

    dialog->nameEdit()->setText(QStringLiteral("양식"));
    dialog->fileEdit()->setText(QStringLiteral("form.fr3"));
    dialog->sqlPanel()->setStatement(QStringLiteral("select * from &AgentList"));
    if (place == QLatin1String("name")) {
        dialog->nameEdit()->clear();
        dialog->nameEdit()->insert(value);
    } else if (place == QLatin1String("file")) {
        dialog->fileEdit()->clear();
        dialog->fileEdit()->insert(value);
    } else {
        dialog->sqlPanel()->statementEdit()->clear();
        dialog->sqlPanel()->statementEdit()->insertPlainText(value);
    }
    const QString name = dialog->nameEdit()->text();
    const QString file = QFileInfo(dialog->fileEdit()->text()).fileName();
    const QString statement = dialog->sqlPanel()->statement();
    QString run = statement;
    m_reportQueries.insert(withoutLineBreaks(cp949::encode(run.remove(QLatin1Char('&')))));

    QObject scope;
    bool designer = false;
    onModal<report::DesignerWindow>(
        &scope, [](report::DesignerWindow*) {}, &designer);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_save")), Qt::LeftButton);
    QTest::qWait(designer ? 0 : 100);

    // The question before saving, then what went wrong, if anything.
    QStringList messages = app.messages.texts();
    QVERIFY(!messages.isEmpty());
    QVERIFY(messages.takeFirst().endsWith(QStringLiteral("을(를) 저장 하시겠습니까?")));
    const QStringList stored =
        f.customers.rows(QStringLiteral("select hex(RL_Name), hex(RL_File), hex(RL_SQL) from "
                                        "RPTList where RL_Code = 0 and RL_Code2 = 99"));
    // The saved statement never ran anything else: the table the value names is there.
    QCOMPARE(f.customers.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                               "where table_schema = database() and "
                                               "table_name = 'x'")),
             QStringLiteral("1"));
    // Refused before anything is written, with a message naming the field.
    const QString caption = place == QLatin1String("name")   ? QStringLiteral("양식명")
                            : place == QLatin1String("file") ? QStringLiteral("양식파일명")
                                                             : QStringLiteral("SQL");
    if (!messages.isEmpty() && messages.first().startsWith(caption + ':')) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(stored, QStringList());
        QVERIFY(!designer);
        return;
    }
    if (place != QLatin1String("statement"))
        verifyNoSyntaxError(messages);
    if (stored.isEmpty()) {
        // Refused by the server (a name longer than its column): one message naming it.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(place == QLatin1String("name") ? "RL_Name" : "RL_File"),
                 qPrintable(messages.first()));
        QVERIFY(!designer);
        return;
    }
    QCOMPARE(stored, QStringList{hexOf(name) + '|' + hexOf(file) + '|' + hexOf(statement)});
    // The template was made and the designer shown, unless the file name or the statement
    // cannot serve (then a message says why and the written row stays).
    QCOMPARE(designer, messages.isEmpty());
    if (designer)
        QVERIFY(QFileInfo::exists(app.window().context().DataDir + file));
}

QTEST_MAIN(TestCatalogueInjection)
#include "tst_catalogue_injection.moc"
