// Mail: messages read back by Python's email package, sending to a local aiosmtpd server
// (plain, STARTTLS with login, implicit TLS), the failures, stopping a transfer, the mail
// dialog and orvel-report --mail-to.
#include "MailSink.h"
#include "ModalWatch.h"
#include "platform/MsgBox.h"
#include "report/Report.h"
#include "report/export/ReportExport.h"
#include "report/mail/MailMessage.h"
#include "report/mail/MailSettings.h"
#include "report/mail/ReportMailer.h"
#include "report/mail/SmtpSender.h"
#include "report/preview/MailDialog.h"
#include "report/preview/PreviewWindow.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace orvel::report;
using namespace orvel::report::test;

namespace
{

// The first row is a full record. Rows 2 to 30 are generated as 고객2 to 고객30 with one shared
// postcode and empty phone fields. Each row's values follow the order of the five column names.
MemoryDataSource customers()
{
    std::vector<QVariantList> rows;
    rows.push_back({"홍길동", "06236", "서울특별시 강남구 테헤란로 152", "02-123-4567", ""});
    for (int i = 2; i <= 30; ++i)
        rows.push_back({QStringLiteral("고객%1").arg(i), "12345",
                        QStringLiteral("경기도 성남시 분당구 %1번길").arg(i), "", ""});
    return MemoryDataSource({"name", "home_post", "home_address", "home_tel", "handphone"},
                            std::move(rows));
}

// Loads the shipped customer-list template, binds the rows under the name RPTDB, prepares the
// report and returns the prepared result.
PreparedReport customerList()
{
    Report report;
    report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"));
    auto data = customers();
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    report.prepare();
    return report.prepared();
}

// Gives the bytes that the exporter for this extension writes, for comparison with a mailed
// attachment. Returns an empty array when no exporter exists or writing fails, and that never
// equals a non-empty attachment.
QByteArray exported(const PreparedReport& report, const QString& extension)
{
    auto e = ReportExport::forExtension(extension);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!e || !e->write(report, &buffer))
        return {};
    return buffer.data();
}

/// A loopback port nothing listens on.
MailLetter letter()
{
    // The From has a Korean display name and To holds two addresses, one without a name. The Cc's
    // quoted name contains a comma. The subject holds non-ASCII text with an em dash, and the body
    // has two lines. The expected envelope recipients are To and Cc together: hong, kim and lee.
    return {QStringLiteral("보고서 발송 <reports@orvel.test>"),
            QStringLiteral("홍길동 <hong@example.com>, kim@example.com"),
            QStringLiteral("\"Lee, Su\" <lee@example.com>"),
            QStringLiteral("9월 고객 목록 — 영업팀 보고"),
            QStringLiteral("안녕하세요.\n고객 목록을 첨부합니다.")};
}

} // namespace

class TestReportMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void addresses_data();
    void addresses();
    void headerEncoding_data();
    void headerEncoding();
    void sendThroughSink_data();
    void sendThroughSink();
    void sendFails_data();
    void sendFails();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void subjectCannotAddHeaders();
    void cancelStopsTransfer();
    void settingsKeepNoPassword();
    void dialogSendsAndRemembers();
    void previewMenuOpensDialog();
    void dialogFailureAndStop_data();
    void dialogFailureAndStop();
    void toolMails_data();
    void toolMails();

private:
    // The certificate file inside the folder handed to each Sink. It is set as caFile so the
    // client trusts the sink's certificate.
    QString certFile() const { return m_certs.filePath(QStringLiteral("cert.pem")); }
    // A password is set only together with a user, so rows without a login send none. The
    // 20-second timeout keeps a stuck exchange from holding up the run.
    SmtpSettings settingsFor(Sink& sink, MailSecurity security, const QString& user = {}) const
    {
        SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = sink.port();
        s.security = security;
        s.user = user;
        s.password = user.isEmpty() ? QString() : Password;
        s.caFile = certFile();
        s.timeoutSeconds = 20;
        return s;
    }

    QTemporaryDir m_certs;
    QTemporaryDir m_work;
    PreparedReport m_report;
    // Filled by the message-box answerer set in initTestCase and emptied after every test.
    QStringList m_shown; // message boxes the dialog showed
};

void TestReportMail::initTestCase()
{
    // Qt's test mode moves the standard locations to test folders, so the dialog opened from the
    // preview menu does not read the real user's settings.
    QStandardPaths::setTestModeEnabled(true); // the menu's dialog reads the user's settings
    // Every message is read back through this Python interpreter. Without it, the run stops here
    // instead of failing test by test.
    QVERIFY(QFile::exists(Python));
    m_report = customerList();
    QVERIFY(m_report.pages.size() >= 1);
    QCOMPARE(m_report.title, QStringLiteral("고객 목록"));
    // Every message box is recorded and answered with 1 at once, so no box waits for a person
    // during the run.
    orvel::MsgBox::setAnswerer([this](const orvel::ShownMessage& m) {
        m_shown << m.message;
        return 1;
    });
}

void TestReportMail::cleanup()
{
    m_shown.clear();
    // Forgets any password remembered by the test that just ran, so it cannot pre-fill a dialog in
    // the next test.
    MailSettings::forgetPassword();
}

void TestReportMail::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // empty: refused

    QTest::addRow("plain") << "kim@example.com" << QStringList{"kim@example.com"};
    QTest::addRow("Korean name and list") << "홍길동 <hong@example.com>, lee@example.com"
                                          << QStringList{"hong@example.com", "lee@example.com"};
    QTest::addRow("comma inside a quoted name")
        << "\"Kim, Jae\" <kim@example.com>; park@example.com"
        << QStringList{"kim@example.com", "park@example.com"};
    // The Korean domain must come back in the ASCII-compatible form listed here.
    QTest::addRow("Korean domain") << "info@한국.kr" << QStringList{"info@xn--3e0b707e.kr"};
    QTest::addRow("trailing comma") << "kim@example.com, " << QStringList{"kim@example.com"};
    // One bad entry refuses the whole list, although the first address on its own is valid.
    QTest::addRow("no domain") << "kim@example.com, lee@" << QStringList{};
    QTest::addRow("no at sign") << "홍길동" << QStringList{};
    QTest::addRow("space in address") << "kim lee@example.com" << QStringList{};
    QTest::addRow("two dots") << "kim..lee@example.com" << QStringList{};
    QTest::addRow("underscore in domain") << "kim@ex_ample.com" << QStringList{};
    // A line break with a header after it is refused, so an address field cannot add a header.
    QTest::addRow("line break") << "kim@example.com\r\nBcc: evil@example.com" << QStringList{};
    QTest::addRow("unclosed bracket") << "Kim <kim@example.com" << QStringList{};
}

void TestReportMail::addresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    std::vector<MailAddress> list;
    QString error;
    const bool ok = MailMessage::parseAddressList(text, &list, &error);
    // A list is accepted exactly when the row expects addresses. A refusal must come with error
    // text, and no address is checked then.
    QCOMPARE(ok, !expected.isEmpty());
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QStringList found;
    for (const MailAddress& a : list)
        found << a.address;
    QCOMPARE(found, expected);
}

void TestReportMail::headerEncoding_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("name"); // the display name a reader shows

    QTest::addRow("short Korean") << "9월 고객 목록"
                                  << "고객 목록.pdf"
                                  << "홍길동 <hong@example.com>"
                                  << "홍길동";
    // The long subject, file name and display name are each too long for one line, so each must be
    // split into several pieces.
    QTest::addRow("long Korean")
        << QStringLiteral("가나다라마바사아자차카타파하 ").repeated(7)
        << "서울특별시 강남구 고객 명단 2024년 상반기 최종 확정본 (영업팀 배포용).xlsx"
        << "대한민국 서울특별시 강남구 테헤란로 고객관리팀 담당자 홍길동 <hong@example.com>"
        << "대한민국 서울특별시 강남구 테헤란로 고객관리팀 담당자 홍길동";
    // Characters outside the Basic Multilingual Plane take four bytes in UTF-8 and must not be cut
    // in half between two encoded pieces.
    QTest::addRow("four-byte characters")
        << QStringLiteral("결산😀🎉보고서").repeated(6) << "보고서🎉.csv"
        << "김😀철수 <kim@example.com>"
        << "김😀철수";
    QTest::addRow("long ASCII")
        << "Customer list for the third quarter with every region and every branch included, "
           "sorted by name"
        << "customer list.csv"
        << "\"Kim, Jae-won\" <kim@example.com>"
        << "Kim, Jae-won";
    // A subject that already looks like an encoded word must come back literally. The file name
    // holds a quote, a semicolon and an equals sign that must be quoted. The display name holds
    // escaped quotes.
    QTest::addRow("text that looks encoded") << "=?UTF-8?B?7ZWc?= is not a word"
                                             << "a\"b;c=d.txt"
                                             << "\"\\\"Quoted\\\" Name\" <q@example.com>"
                                             << "\"Quoted\" Name";
}

void TestReportMail::headerEncoding()
{
    QFETCH(QString, subject);
    QFETCH(QString, fileName);
    QFETCH(QString, to);
    QFETCH(QString, name);
    // The length is given because the literal holds a NUL: 4 + 1 + 2 + 1 + 2 + 5 + 1 = 16 bytes.
    // The bytes include CRLF, a line with only a dot and a 0xff byte, which the attachment must
    // carry through unchanged.
    const QByteArray attachment("%PDF\0\r\n.\r\nbytes\xff", 16);
    MailMessage m;
    QVERIFY(m.setFrom(QStringLiteral("reports@orvel.test")));
    QVERIFY2(m.setTo(to), qPrintable(m.errorString()));
    m.setSubject(subject);
    m.setBody(QStringLiteral("본문\n둘째 줄"));
    m.setAttachment(attachment, fileName);
    QVERIFY(m.isValid());
    const QString path = m_work.filePath(QStringLiteral("encoding.eml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(m.toBytes());
    f.close();

    const QString bytesPath = m_work.filePath(QStringLiteral("encoding.bin"));
    // Python's email package parses the file, writes the decoded attachment to bytesPath and
    // returns what it found as JSON.
    const QJsonObject mail = readMail(path, bytesPath);
    QVERIFY(!mail.isEmpty());
    QVERIFY2(mail["defects"].toArray().isEmpty(),
             QJsonDocument(mail["defects"].toArray()).toJson().constData());
    // Every line end in the message must be CRLF; a bare line feed fails here.
    QCOMPARE(mail["bareLineFeeds"].toInt(), 0);
    // The repeated Korean subject ends in a space, which is not expected back.
    QCOMPARE(mail["subject"].toString(), subject.trimmed());
    QCOMPARE(mail["to"].toArray()[0].toArray()[0].toString(), name);
    QCOMPARE(mail["filename"].toString(), fileName);
    QCOMPARE(mail["nameFallback"].toString(), fileName);
    QCOMPARE(mail["body"].toString(), QStringLiteral("본문\n둘째 줄"));
    QCOMPARE(readFile(bytesPath), attachment);
    // Each encoded word may be at most 75 characters, the RFC 2047 limit, and each line of the
    // folded subject at most 76.
    for (const QJsonValue& length : mail["words"].toArray())
        QVERIFY2(length.toInt() <= 75, qPrintable(QString::number(length.toInt())));
    for (const QJsonValue& length : mail["subjectLines"].toArray())
        QVERIFY2(length.toInt() <= 76, qPrintable(QString::number(length.toInt())));
}

void TestReportMail::sendThroughSink_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("format");

    // Each security mode sends a different attachment format, so three exporters are covered by
    // the three rows.
    QTest::addRow("plain") << "plain" << int(MailSecurity::None) << ""
                           << "csv";
    QTest::addRow("STARTTLS and login") << "starttls" << int(MailSecurity::StartTls) << "mailer"
                                        << "png";
    QTest::addRow("TLS and login") << "tls" << int(MailSecurity::Tls) << "mailer"
                                   << "html";
}

void TestReportMail::sendThroughSink()
{
    QFETCH(QString, mode);
    QFETCH(int, security);
    QFETCH(QString, user);
    QFETCH(QString, format);
    // The third argument names the login the sink asks for; it is empty for the plain row.
    Sink sink(m_certs.path(), mode, user);
    QVERIFY(sink.port() > 0);

    ReportMailer mailer;
    QVERIFY2(mailer.prepare(m_report, format, letter()), qPrintable(mailer.errorString()));
    SmtpSender sender(settingsFor(sink, MailSecurity(security), user));
    QVERIFY2(mailer.send(sender), qPrintable(mailer.errorString()));

    const QStringList messages = sink.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject envelope = Sink::envelope(messages[0]);
    QCOMPARE(envelope["from"].toString(), QStringLiteral("reports@orvel.test"));
    // The envelope holds the bare addresses of To and Cc in order, without display names.
    QCOMPARE(strings(envelope["to"]),
             (QStringList{"hong@example.com", "kim@example.com", "lee@example.com"}));
    // The login the sink saw must equal the user, or be empty when none was given.
    QCOMPARE(envelope["login"].toString(), user);

    const QString bytesPath = m_work.filePath(QStringLiteral("sent.") + format);
    const QJsonObject mail = readMail(messages[0] + QStringLiteral(".eml"), bytesPath);
    QVERIFY(!mail.isEmpty());
    QVERIFY2(mail["defects"].toArray().isEmpty(),
             QJsonDocument(mail["defects"].toArray()).toJson().constData());
    QCOMPARE(mail["subject"].toString(), letter().subject);
    QCOMPARE(mail["from"].toArray()[0].toArray()[0].toString(), QStringLiteral("보고서 발송"));
    QCOMPARE(mail["to"].toArray()[0].toArray()[0].toString(), QStringLiteral("홍길동"));
    QCOMPARE(mail["cc"].toArray()[0].toArray()[0].toString(), QStringLiteral("Lee, Su"));
    QCOMPARE(mail["body"].toString(), letter().body);
    QCOMPARE(mail["attachments"].toInt(), 1);
    // The attachment is named from the report title plus the format's extension.
    QCOMPARE(mail["filename"].toString(), QStringLiteral("고객 목록.") + format);
    QCOMPARE(mail["type"].toString(), MailMessage::mimeTypeFor(format));
    const QByteArray sent = readFile(bytesPath);
    QVERIFY(!sent.isEmpty());
    // The attachment must equal a fresh export in the same format, so the mailer attaches exactly
    // the exporter's output.
    QCOMPARE(sent, exported(m_report, format));
}

void TestReportMail::sendFails_data()
{
    QTest::addColumn<QString>("mode"); // empty: no server at all
    QTest::addColumn<bool>("login");   // the server wants a login
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trust"); // the test's certificate is trusted
    QTest::addColumn<int>("code");   // the SMTP reply expected, 0: none checked

    // In SMTP, 535 is a failed authentication and 530 is a server that requires authentication.
    QTest::addRow("wrong password") << "starttls" << true << int(MailSecurity::StartTls) << "mailer"
                                    << "wrong" << true << 535;
    QTest::addRow("no login given") << "starttls" << true << int(MailSecurity::StartTls) << ""
                                    << "" << true << 530;
    QTest::addRow("no server") << "" << false << int(MailSecurity::None) << ""
                               << "" << true << 0;
    QTest::addRow("certificate not trusted") << "tls" << false << int(MailSecurity::Tls) << ""
                                             << "" << false << 0;
    QTest::addRow("server without STARTTLS")
        << "plain" << false << int(MailSecurity::StartTls) << ""
        << "" << true << 0;
}

void TestReportMail::sendFails()
{
    QFETCH(QString, mode);
    QFETCH(bool, login);
    QFETCH(int, security);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, trust);
    QFETCH(int, code);
    std::unique_ptr<Sink> sink;
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    // The port starts as one nothing listens on, and the sink's port replaces it only when a sink
    // runs. The "no server" row therefore meets a refused connection.
    settings.port = closedPort();
    if (!mode.isEmpty()) {
        sink = std::make_unique<Sink>(m_certs.path(), mode,
                                      login ? QStringLiteral("mailer") : QString());
        QVERIFY(sink->port() > 0);
        settings.port = sink->port();
    }
    settings.security = MailSecurity(security);
    settings.user = user;
    settings.password = password;
    // An empty caFile leaves the sink's self-made certificate untrusted.
    settings.caFile = trust ? certFile() : QString();
    settings.timeoutSeconds = 20;

    ReportMailer mailer;
    QVERIFY(mailer.prepare(m_report, QStringLiteral("csv"), letter()));
    SmtpSender sender(settings);
    QVERIFY(!mailer.send(sender));
    QVERIFY(!mailer.wasCancelled());
    QVERIFY(!mailer.errorString().isEmpty());
    // A code of 0 skips this check. Otherwise the sender's last reply must be that code, and the
    // mailer's error text must show it.
    if (code) {
        QCOMPARE(sender.responseCode(), long(code));
        QVERIFY2(mailer.errorString().contains(QString::number(code)),
                 qPrintable(mailer.errorString()));
    }
    if (sink) {
        // The sink must have been contacted, so the failure came from the exchange and not from
        // before it. It must also have delivered no message.
        QVERIFY(sink->connections() > 0 || mode.isEmpty());
        QCOMPARE(sink->messages().size(), 0);
    }
}

void TestReportMail::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");

    const QString from = QStringLiteral("reports@orvel.test"), to = QStringLiteral("k@example.com");
    QTest::addRow("one bad recipient") << from << "kim@example.com, 김철수"
                                       << "";
    QTest::addRow("line break in recipient") << from << "a@b.kr\r\nBcc: evil@example.com"
                                             << "";
    QTest::addRow("line break in sender")
        << "reports@orvel.test\nBcc: evil@example.com" << to << "";
    QTest::addRow("line break in a name") << from << to << "\"홍\r길동\" <h@example.com>";
    // A Cc alone is not enough: the To field holds only separators, so there is no main recipient.
    QTest::addRow("no recipient") << from << " , "
                                  << "lee@example.com";
    QTest::addRow("no sender") << "" << to << "";
}

void TestReportMail::refusedBeforeSending()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, cc);
    Sink sink(m_certs.path(), QStringLiteral("plain"));
    QVERIFY(sink.port() > 0);
    ReportMailer mailer;
    // prepare refuses the letter. The send() below must then fail without a prepared message, and
    // the sink must never be contacted.
    QVERIFY(!mailer.prepare(m_report, QStringLiteral("csv"),
                            {from, to, cc, QStringLiteral("제목"), QString()}));
    QVERIFY(!mailer.errorString().isEmpty());
    SmtpSender sender(settingsFor(sink, MailSecurity::None));
    QVERIFY(!mailer.send(sender));
    QCOMPARE(sink.connections(), 0);
}

void TestReportMail::subjectCannotAddHeaders()
{
    Sink sink(m_certs.path(), QStringLiteral("plain"));
    QVERIFY(sink.port() > 0);
    MailLetter l = letter();
    l.cc.clear();
    l.subject = QStringLiteral("보고서\r\nBcc: evil@example.com\r\nX-Injected: yes\n\nbody");
    ReportMailer mailer;
    QVERIFY(mailer.prepare(m_report, QStringLiteral("csv"), l));
    SmtpSender sender(settingsFor(sink, MailSecurity::None));
    QVERIFY2(mailer.send(sender), qPrintable(mailer.errorString()));
    QCOMPARE(sink.messages().size(), 1);
    const QString message = sink.messages()[0];
    // The Bcc text in the subject adds no recipient; the envelope keeps the two To addresses.
    QCOMPARE(strings(Sink::envelope(message)["to"]),
             (QStringList{"hong@example.com", "kim@example.com"}));
    const QJsonObject mail =
        readMail(message + QStringLiteral(".eml"), m_work.filePath(QStringLiteral("x.csv")));
    const QStringList headers = strings(mail["headers"]);
    QVERIFY(!headers.isEmpty());
    QVERIFY(!headers.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    QVERIFY(!headers.contains(QStringLiteral("X-Injected"), Qt::CaseInsensitive));
    QCOMPARE(mail["subject"].toString(),
             QStringLiteral("보고서 Bcc: evil@example.com X-Injected: yes body"));
    QCOMPARE(mail["attachments"].toInt(), 1);
}

void TestReportMail::cancelStopsTransfer()
{
    // The fourth argument makes the sink stop taking data once it holds the message and print
    // "stalled".
    Sink sink(m_certs.path(), QStringLiteral("plain"), {}, true);
    QVERIFY(sink.port() > 0);
    ReportMailer mailer;
    QVERIFY(mailer.prepare(m_report, QStringLiteral("pdf"), letter()));
    SmtpSettings settings = settingsFor(sink, MailSecurity::None);
    // With a 120-second timeout, only cancel() can end the send within the 10-second wait below.
    settings.timeoutSeconds = 120;
    SmtpSender sender(settings);
    bool sent = true;
    // send() blocks, so it runs on a worker thread while this thread calls cancel(). sent starts
    // as true, so the later check proves that send returned false.
    std::unique_ptr<QThread> worker(QThread::create([&] { sent = mailer.send(sender); }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(sink.output().contains(QStringLiteral("stalled")), 30000);
    sender.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    QVERIFY(!sent);
    QVERIFY(mailer.wasCancelled());
    QVERIFY(sender.wasCancelled());
}

void TestReportMail::settingsKeepNoPassword()
{
    const QString path = m_work.filePath(QStringLiteral("settings/OrvelMail.ini"));
    MailSettings settings(path);
    const MailChoices fresh = settings.load();
    // A fresh settings file loads port 25, no security and pdf.
    QCOMPARE(fresh.server.port, 25);
    QCOMPARE(fresh.server.security, MailSecurity::None);
    QCOMPARE(fresh.format, QStringLiteral("pdf"));

    MailChoices c;
    c.server.host = QStringLiteral("mail.example.com");
    c.server.port = 587;
    c.server.security = MailSecurity::StartTls;
    c.server.user = QStringLiteral("영업팀");
    c.server.password = QStringLiteral("never-on-disk");
    c.from = QStringLiteral("보고서 <reports@orvel.test>");
    c.to = QStringLiteral("a@example.com, b@example.com");
    c.cc = QStringLiteral("c@example.com");
    c.format = QStringLiteral("csv");
    QVERIFY(settings.save(c));
    // The password must appear neither in the file nor in what is loaded back from it.
    QVERIFY(!readFile(path).contains("never-on-disk"));
    const MailChoices back = MailSettings(path).load();
    QCOMPARE(back.server.host, c.server.host);
    QCOMPARE(back.server.port, 587);
    QCOMPARE(back.server.security, MailSecurity::StartTls);
    QCOMPARE(back.server.user, c.server.user);
    QVERIFY(back.server.password.isEmpty());
    QCOMPARE(back.from, c.from);
    QCOMPARE(back.to, c.to);
    QCOMPARE(back.cc, c.cc);
    QCOMPARE(back.format, c.format);

    // Remembered passwords are kept per host and user. The same user on another host gets an empty
    // one.
    MailSettings::rememberPassword(c.server.host, c.server.user, QStringLiteral("pw"));
    QCOMPARE(MailSettings::rememberedPassword(c.server.host, c.server.user), QStringLiteral("pw"));
    QVERIFY(MailSettings::rememberedPassword(QStringLiteral("other.example.com"), c.server.user)
                .isEmpty());
}

void TestReportMail::dialogSendsAndRemembers()
{
    Sink sink(m_certs.path(), QStringLiteral("starttls"), QStringLiteral("mailer"));
    QVERIFY(sink.port() > 0);
    const QString path = m_work.filePath(QStringLiteral("dialog/OrvelMail.ini"));
    MailDialog dialog(m_report, MailSettings(path));
    auto* subject = dialog.findChild<QLineEdit*>(QStringLiteral("mailSubject"));
    auto* format = dialog.findChild<QComboBox*>(QStringLiteral("mailFormat"));
    auto* security = dialog.findChild<QComboBox*>(QStringLiteral("mailSecurity"));
    auto* port = dialog.findChild<QSpinBox*>(QStringLiteral("mailPort"));
    QVERIFY(subject && format && security && port);
    // A new dialog takes its subject from the report title and starts with pdf and port 25.
    QCOMPARE(subject->text(), m_report.title);
    QCOMPARE(format->currentData().toString(), QStringLiteral("pdf"));
    QCOMPARE(port->value(), 25);

    // Each security proposes its port until the user types another one.
    const QList<std::pair<MailSecurity, int>> steps{
        {MailSecurity::StartTls, 587}, {MailSecurity::Tls, 465}, {MailSecurity::None, 25}};
    // Each security choice sets its usual port, as long as the user has not typed one.
    for (const auto& [chosen, expected] : steps) {
        security->setCurrentIndex(security->findData(int(chosen)));
        QCOMPARE(port->value(), expected);
    }
    // After the user types 2525, a change of security leaves the port alone.
    port->setValue(2525);
    security->setCurrentIndex(security->findData(int(MailSecurity::StartTls)));
    QCOMPARE(port->value(), 2525);

    const auto set = [&dialog](const char* name, const QString& text) {
        dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    set("mailTo", QStringLiteral("홍길동 <hong@example.com>"));
    set("mailFrom", QStringLiteral("reports@orvel.test"));
    set("mailHost", QStringLiteral("127.0.0.1"));
    set("mailUser", QStringLiteral("mailer"));
    set("mailPassword", Password);
    port->setValue(sink.port());
    format->setCurrentIndex(format->findData(QStringLiteral("csv")));
    // The test server's certificate is self-signed.
    dialog.findChild<QCheckBox*>(QStringLiteral("mailAnyCertificate"))->setChecked(true);
    dialog.findChild<QCheckBox*>(QStringLiteral("mailRemember"))->setChecked(true);
    // Sending succeeds and no message box is shown.
    QVERIFY(dialog.send());
    QCOMPARE(m_shown, QStringList());

    QCOMPARE(sink.messages().size(), 1);
    const QString bytesPath = m_work.filePath(QStringLiteral("dialog.csv"));
    const QJsonObject mail = readMail(sink.messages()[0] + QStringLiteral(".eml"), bytesPath);
    QCOMPARE(mail["subject"].toString(), m_report.title);
    QCOMPARE(mail["filename"].toString(), QStringLiteral("고객 목록.csv"));
    QCOMPARE(readFile(bytesPath), exported(m_report, QStringLiteral("csv")));

    // Remembered: the form's choices on disk, the password in memory only.
    const QByteArray ini = readFile(path);
    // The settings file holds the host but not the password. The password is remembered in memory
    // for this host and user.
    QVERIFY(ini.contains("127.0.0.1"));
    QVERIFY(!ini.contains(Password.toUtf8()));
    QCOMPARE(
        MailSettings::rememberedPassword(QStringLiteral("127.0.0.1"), QStringLiteral("mailer")),
        Password);
    // A second dialog fills in the address, port and format from the file, and the password from
    // memory.
    MailDialog again(m_report, MailSettings(path));
    QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("mailTo"))->text(),
             QStringLiteral("홍길동 <hong@example.com>"));
    QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("mailPassword"))->text(), Password);
    QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("mailPort"))->value(), sink.port());
    QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("mailFormat"))->currentData().toString(),
             QStringLiteral("csv"));
}

void TestReportMail::previewMenuOpensDialog()
{
    Report report;
    QVERIFY(report.loadTemplate(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3")));
    auto data = customers();
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    report.prepare();
    PreviewWindow window(report, nullptr, false);
    auto* action = window.findChild<QAction*>(QStringLiteral("export_mail"));
    QVERIFY(action);
    bool seen = false;
    QString subject;
    // The callback reads the subject field when the mail dialog opens, and seen must be set. Both
    // are checked once the menu action has run.
    orvel::test::onModal<MailDialog>(
        &window,
        [&subject](MailDialog* d) {
            subject = d->findChild<QLineEdit*>(QStringLiteral("mailSubject"))->text();
        },
        &seen);
    action->trigger();
    QVERIFY(seen);
    QCOMPARE(subject, QStringLiteral("고객 목록"));
}

void TestReportMail::dialogFailureAndStop_data()
{
    QTest::addColumn<bool>("stop"); // false: no server listens

    QTest::addRow("no server") << false;
    QTest::addRow("stopped by the user") << true;
}

void TestReportMail::dialogFailureAndStop()
{
    QFETCH(bool, stop);
    std::unique_ptr<Sink> sink;
    // Without a sink the port is one nothing listens on. The stop row uses a sink that stalls once
    // it holds the message.
    int port = closedPort();
    if (stop) {
        sink = std::make_unique<Sink>(m_certs.path(), QStringLiteral("plain"), QString(), true);
        QVERIFY(sink->port() > 0);
        port = sink->port();
    }
    // Presses 취소 once the server holds the message, so the transfer is under way.
    QTimer presser;
    // Polls every 20 ms. Once the sink reports "stalled", it finds the visible progress dialog and
    // clicks its button. It stops itself first so the button is clicked only once.
    connect(&presser, &QTimer::timeout, &presser, [&presser, s = sink.get()] {
        if (!s->output().contains(QStringLiteral("stalled")))
            return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(top); p && p->isVisible()) {
                presser.stop();
                QTest::mouseClick(p->findChild<QPushButton*>(), Qt::LeftButton);
                return;
            }
    });
    // The timer starts only in the stop row; only that row has a sink for the poll to read.
    if (stop)
        presser.start(20);
    const QString path = m_work.filePath(QStringLiteral("failing/OrvelMail.ini"));
    MailDialog dialog(m_report, MailSettings(path));
    const auto set = [&dialog](const char* name, const QString& text) {
        dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    set("mailTo", QStringLiteral("hong@example.com"));
    set("mailFrom", QStringLiteral("reports@orvel.test"));
    set("mailHost", QStringLiteral("127.0.0.1"));
    dialog.findChild<QSpinBox*>(QStringLiteral("mailPort"))->setValue(port);
    // send() must return false both when no server listens and when the user stops it.
    QVERIFY(!dialog.send());
    if (stop) {
        QVERIFY(m_shown.isEmpty()); // stopping is no error
        QCOMPARE(sink->messages().size(), 0);
    } else {
        // A failure shows exactly one box, saying the mail could not be sent and naming the host.
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown[0].contains(QStringLiteral("메일을 보내지 못했습니다")),
                 qPrintable(m_shown[0]));
        QVERIFY2(m_shown[0].contains(QStringLiteral("127.0.0.1")), qPrintable(m_shown[0]));
    }
    // Neither a failed nor a stopped send writes the settings file.
    QVERIFY(!QFile::exists(path));
}

void TestReportMail::toolMails_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");

    QTest::addRow("sent") << Password << 0;
    QTest::addRow("wrong password") << "wrong" << 1;
}

// Runs the command-line program to render the shipped template from CSV data into a PDF and mail
// it over implicit TLS. The password reaches it only through the ORVEL_SMTP_PASSWORD environment
// variable, never on the command line.
void TestReportMail::toolMails()
{
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    Sink sink(m_certs.path(), QStringLiteral("tls"), QStringLiteral("mailer"));
    QVERIFY(sink.port() > 0);
    const QString out = m_work.filePath(QStringLiteral("목록.pdf"));
    // Any earlier output is removed, so the bytes checked below come from this run.
    QFile::remove(out);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_SMTP_PASSWORD"), password);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(ORVEL_REPORT_EXE),
               {QStringLiteral("render"),
                QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"),
                QStringLiteral("--csv"),
                QStringLiteral(REPORT_TEST_DATA "/customers.csv"),
                QStringLiteral("--out"),
                out,
                QStringLiteral("--mail-to"),
                QStringLiteral("hong@example.com,kim@example.com"),
                QStringLiteral("--mail-from"),
                QStringLiteral("reports@orvel.test"),
                QStringLiteral("--subject"),
                QStringLiteral("고객 목록 (자동 발송)"),
                QStringLiteral("--smtp"),
                QStringLiteral("127.0.0.1:%1").arg(sink.port()),
                QStringLiteral("--smtp-security"),
                QStringLiteral("tls"),
                QStringLiteral("--smtp-user"),
                QStringLiteral("mailer"),
                QStringLiteral("--smtp-cafile"),
                certFile()});
    QVERIFY(tool.waitForFinished(120000));
    const QByteArray err = tool.readAllStandardError();
    QVERIFY2(tool.exitCode() == exitCode, err.constData());
    if (exitCode != 0) {
        // A rejected login must end with exit code 1 and a stderr that names the unsent mail and
        // the 535 reply. No message may reach the sink.
        QVERIFY2(err.contains("mail not sent") && err.contains("535"), err.constData());
        QCOMPARE(sink.messages().size(), 0);
        return;
    }
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(strings(Sink::envelope(sink.messages()[0])["to"]),
             (QStringList{"hong@example.com", "kim@example.com"}));
    const QString bytesPath = m_work.filePath(QStringLiteral("tool.pdf"));
    const QJsonObject mail = readMail(sink.messages()[0] + QStringLiteral(".eml"), bytesPath);
    QCOMPARE(mail["subject"].toString(), QStringLiteral("고객 목록 (자동 발송)"));
    // Here the attachment takes the output file's name, not the report title used by the mailer
    // tests.
    QCOMPARE(mail["filename"].toString(), QStringLiteral("목록.pdf"));
    QCOMPARE(mail["type"].toString(), QStringLiteral("application/pdf"));
    const QByteArray written = readFile(out);
    QVERIFY(written.startsWith("%PDF-"));
    // The mailed attachment must equal the PDF the tool wrote to disk.
    QCOMPARE(readFile(bytesPath), written);
}

QTEST_MAIN(TestReportMail)
#include "tst_report_mail.moc"
