// TLS to the database server: what each TlsMode accepts and refuses, against private
// servers with throwaway certificates (scripts/testtls.sh), and the deployment file's
// TLS settings.
#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/Deployment.h"
#include "data/Query.h"
#include "data/TMainDB.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <errmsg.h>

using namespace orvel;
using orvel::test::ScratchDatabase;

Q_DECLARE_METATYPE(orvel::TlsMode)

namespace
{

// The servers started for this test, by name; each has a certificate of the same name
// (see scripts/testtls.sh) except "plain", which offers no TLS.
const QStringList kServers = {QStringLiteral("plain"), QStringLiteral("good"),
                              QStringLiteral("wronghost"), QStringLiteral("untrusted")};

/// Private MariaDB servers in a temporary folder, started and stopped by the script.
class TlsServers
{
public:
    // Stops the servers on destruction, so they are shut down even when initTestCase fails partway
    // or cleanupTestCase never runs.
    ~TlsServers() { stop(); }

    /// Makes the certificates and starts every server; returns the failure, or "".
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
        // default base port applies then; the servers take consecutive ports in kServers order,
        // e.g. 33071 for plain up to 33074 for untrusted.
        m_basePort = qEnvironmentVariableIntValue("ORVEL_TESTTLS_PORT");
        if (m_basePort == 0)
            m_basePort = 33071;
        // Certificates come first because every TLS server needs them; the loop stops at the first
        // failing script call and returns its message.
        QString error = run({QStringLiteral("certs"), m_dir.path()});
        for (int i = 0; error.isEmpty() && i < kServers.size(); ++i) {
            QStringList args{QStringLiteral("start"), m_dir.path(), kServers[i],
                             QString::number(m_basePort + i)};
            // The certificate argument has the server's own name, and "plain" gets none, which is
            // what leaves it without TLS.
            if (kServers[i] != QLatin1String("plain"))
                args << kServers[i];
            error = run(args);
            // Set after every attempt, failed or not, so stop() still runs the script's stop for
            // whatever was started before the failure.
            m_started = true;
        }
        return error;
    }

    void stop()
    {
        if (m_started)
            run({QStringLiteral("stop"), m_dir.path()});
        // Cleared so the destructor does not run the script's stop a second time after
        // cleanupTestCase already did.
        m_started = false;
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString socket(const QString& server) const { return file(server + QStringLiteral(".sock")); }
    // The port follows the server's position in kServers, e.g. "good" at index 1 gets base + 1.
    int port(const QString& server) const { return m_basePort + int(kServers.indexOf(server)); }

    /// root over TCP to 127.0.0.1, no TLS yet.
    ConnectionSettings tcp(const QString& server) const
    {
        ConnectionSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port(server);
        s.user = QStringLiteral("root");
        return s;
    }

private:
    // Runs the script under bash and waits up to 120 seconds; a timeout, crash or nonzero exit
    // yields a message with the arguments and the script's stderr, and success yields an empty
    // string.
    static QString run(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(ORVEL_SOURCE_DIR "/scripts/testtls.sh")} + args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            return QStringLiteral("testtls.sh %1 failed: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }

    QTemporaryDir m_dir;
    int m_basePort = 0;
    bool m_started = false;
};

// The cipher of the connection's session, "" when it is plain text.
QString sessionCipher(Connection& c)
{
    Query q(c);
    q.addLine(QStringLiteral("show session status like 'Ssl_cipher'"));
    q.open();
    // Reads the Value column of the status row; Ssl_cipher is empty on an unencrypted session,
    // which is what the tests compare against.
    return q.fieldAsString(QStringLiteral("Value"));
}

// Points the scratch-database fixture at another server for the life of the guard.
class TestServerOverride
{
public:
    // Saves the five variables before overwriting them, in kNames order, so the destructor can put
    // each back by index.
    TestServerOverride(const QString& socket, int port)
    {
        for (const char* name : kNames)
            m_saved.append(qgetenv(name));
        qputenv("ORVEL_TEST_DB_SOCKET", socket.toLocal8Bit());
        qputenv("ORVEL_TEST_DB_HOST", "127.0.0.1");
        qputenv("ORVEL_TEST_DB_PORT", QByteArray::number(port));
        qputenv("ORVEL_TEST_DB_USER", "root");
        qputenv("ORVEL_TEST_DB_PASSWORD", "");
    }
    ~TestServerOverride()
    {
        for (int i = 0; i < int(std::size(kNames)); ++i)
            qputenv(kNames[i], m_saved[i]);
    }

private:
    // The order here fixes the indices of m_saved, so the constructor and destructor must both
    // walk this same array.
    static constexpr const char* kNames[] = {"ORVEL_TEST_DB_SOCKET", "ORVEL_TEST_DB_HOST",
                                             "ORVEL_TEST_DB_PORT", "ORVEL_TEST_DB_USER",
                                             "ORVEL_TEST_DB_PASSWORD"};
    QList<QByteArray> m_saved;
};

} // namespace

class TestTls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void modesAcceptAndRefuseServers_data();
    void modesAcceptAndRefuseServers();
    void loginAndCustomerRowsTravelOverVerifiedTls();
    void deploymentReadsTlsSettings_data();
    void deploymentReadsTlsSettings();

private:
    TlsServers m_servers;
};

void TestTls::initTestCase()
{
    const QString error = m_servers.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestTls::cleanupTestCase()
{
    m_servers.stop();
}

void TestTls::modesAcceptAndRefuseServers_data()
{
    QTest::addColumn<TlsMode>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("ca");      // file in the certificate folder, "" for none
    QTest::addColumn<bool>("viaSocket");  // else TCP to 127.0.0.1
    QTest::addColumn<QString>("refusal"); // text the refusal must hold; "" = connects
    QTest::addColumn<bool>("encrypted");

    const QString ca = QStringLiteral("ca.pem");
    // Each refusal under Required must mention the setting by name; only the missing-CA-file row
    // expects the file name instead.
    const QString required = QStringLiteral("TlsMode=required");
    using M = TlsMode;
    QTest::addRow("required: server without TLS")
        << M::Required << "plain" << ca << false << required << false;
    QTest::addRow("required: certificate of an unknown CA")
        << M::Required << "untrusted" << ca << false << required << false;
    QTest::addRow("required: certificate for another host")
        << M::Required << "wronghost" << ca << false << required << false;
    QTest::addRow("required: no TlsCa, CA not among the system's")
        << M::Required << "good" << QString() << false << required << false;
    QTest::addRow("required: TlsCa file missing")
        << M::Required << "good"
        << "no-such-ca.pem" << false << "no-such-ca.pem" << false;
    QTest::addRow("required: verified certificate")
        << M::Required << "good" << ca << false << QString() << true;
    // Socket rows check that Required is enforced on a local socket as well, not only over TCP.
    QTest::addRow("required: socket, server without TLS")
        << M::Required << "plain" << ca << true << required << false;
    QTest::addRow("required: socket, verified certificate")
        << M::Required << "good" << ca << true << QString() << true;
    // Preferred encrypts when it can and checks nothing.
    QTest::addRow("preferred: server without TLS")
        << M::Preferred << "plain" << ca << false << QString() << false;
    QTest::addRow("preferred: TLS server, no TlsCa")
        << M::Preferred << "good" << QString() << false << QString() << true;
    QTest::addRow("preferred: certificate of an unknown CA")
        << M::Preferred << "untrusted" << ca << false << QString() << true;
    QTest::addRow("off: TLS server") << M::Off << "good" << ca << false << QString() << false;
    QTest::addRow("off: server without TLS")
        << M::Off << "plain" << ca << false << QString() << false;
}

void TestTls::modesAcceptAndRefuseServers()
{
    QFETCH(TlsMode, mode);
    QFETCH(QString, server);
    QFETCH(QString, ca);
    QFETCH(bool, viaSocket);
    QFETCH(QString, refusal);
    QFETCH(bool, encrypted);

    // The TCP host and port stay set when a socket is added, so these rows differ from the TCP
    // ones only by the socket path.
    ConnectionSettings s = m_servers.tcp(server);
    if (viaSocket)
        s.socket = m_servers.socket(server);
    s.tls = mode;
    // A CA named in the data is resolved inside the certificate folder; an empty one stays empty
    // so the connection has no TlsCa at all.
    s.tlsCa = ca.isEmpty() ? QString() : m_servers.file(ca);
    Connection c(QStringLiteral("SDBConnect"), s);

    // A refusal row must throw DbError from open(); if it connects instead, the failure message
    // reports the negotiated cipher.
    if (!refusal.isEmpty()) {
        try {
            c.open();
            QFAIL(qPrintable(QStringLiteral("connected, cipher %1").arg(sessionCipher(c))));
        } catch (const DbError& e) {
            QVERIFY(!c.isOpen());
            // The failed connection must stay closed and report the client library's TLS
            // connection error code, with a message led by the connection's name.
            QCOMPARE(e.code(), unsigned(CR_SSL_CONNECTION_ERROR));
            QVERIFY2(e.message().startsWith(QLatin1String("SDBConnect: ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
        }
        return;
    }
    c.open();
    // Encryption is judged only by whether the session has a cipher, so Preferred and Off rows
    // check the outcome rather than the certificate.
    QCOMPARE(!sessionCipher(c).isEmpty(), encrypted);
}

void TestTls::loginAndCustomerRowsTravelOverVerifiedTls()
{
    // The member directory and the customer database on the server with the good
    // certificate, set up over its socket like any scratch database.
    TestServerOverride onTlsServer(m_servers.socket(QStringLiteral("good")),
                                   m_servers.port(QStringLiteral("good")));
    ScratchDatabase members(QStringLiteral("latin1"), QStringLiteral("m"));
    ScratchDatabase customers(QStringLiteral("latin1"), QStringLiteral("c"));
    members.load(QStringLiteral("sql/member_directory.sql"));
    members.exec(QStringLiteral("insert into zetyx_member_table (user_id, password, name, level) "
                                "values ('kim', password('kim1234'), '홍길동', 8)"));
    customers.exec(QStringLiteral("create table customers_kim (no int auto_increment primary key, "
                                  "name varchar(40), address varchar(200))"));

    auto verified = [&](const ScratchDatabase& db) {
        ConnectionSettings s = m_servers.tcp(QStringLiteral("good"));
        s.database = db.name();
        s.tls = TlsMode::Required;
        s.tlsCa = m_servers.file(QStringLiteral("ca.pem"));
        return s;
    };
    // Both TMainDB connections get Required TLS with the test CA; each must show a cipher before
    // the queries run.
    TMainDB db(verified(customers), verified(members));
    db.open();
    QVERIFY(!sessionCipher(db.SDBConnect).isEmpty());
    QVERIFY(!sessionCipher(db.DBConnect).isEmpty());

    // The login check: the member row found by id and the server's password hash.
    Query& login = db.STemp_Data;
    login.addLine(QStringLiteral("select user_id, name, level from zetyx_member_table"));
    // The password is hashed by the server's password() and compared there, so the plain password
    // only travels as a bound parameter.
    login.addLine(QStringLiteral("where user_id = :a1 and password = password(:a2)"));
    login.setParam(QStringLiteral("a1"), QStringLiteral("kim"));
    login.setParam(QStringLiteral("a2"), QStringLiteral("kim1234"));
    login.open();
    QCOMPARE(login.rowCount(), 1);
    QCOMPARE(login.fieldAsString(QStringLiteral("name")), QStringLiteral("홍길동"));
    // Reopening with only a2 changed reuses the same statement lines; a wrong password must give
    // zero rows.
    login.setParam(QStringLiteral("a2"), QStringLiteral("wrong"));
    login.open();
    QCOMPARE(login.rowCount(), 0);

    // A customer saved and listed again, Korean text intact both ways.
    Query& save = db.Temp_Data;
    save.addLine(QStringLiteral("insert into customers_kim (name, address) values (:a1, :a2)"));
    save.setParam(QStringLiteral("a1"), QStringLiteral("김철수"));
    save.setParam(QStringLiteral("a2"), QStringLiteral("서울시 종로구 '세종로' 1"));
    // exec() returns the affected row count; the address holds single quotes, which must reach the
    // table unchanged through the parameters.
    QCOMPARE(save.exec(), 1);
    Query& list = db.GoDB;
    list.addLine(QStringLiteral("select name, address from customers_kim order by no"));
    list.open();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.fieldAsString(QStringLiteral("name")), QStringLiteral("김철수"));
    QCOMPARE(list.fieldAsString(QStringLiteral("address")),
             QStringLiteral("서울시 종로구 '세종로' 1"));
    // Read back over the fixture's own connection, independent of TMainDB, to confirm the row was
    // stored as sent.
    QCOMPARE(customers.scalar(QStringLiteral("select name from customers_kim")),
             QStringLiteral("김철수"));
}

void TestTls::deploymentReadsTlsSettings_data()
{
    QTest::addColumn<QString>("section"); // the [Security] lines
    QTest::addColumn<TlsMode>("mode");
    QTest::addColumn<QString>("ca"); // "@/" stands for the deployment file's folder

    QTest::addRow("no section") << QString() << TlsMode::Off << QString();
    QTest::addRow("off") << "TlsMode=off\nTlsCa=" << TlsMode::Off << QString();
    // Whitespace and letter case around the mode value are accepted, and an absolute CA path is
    // kept as written.
    QTest::addRow("preferred, any case") << "TlsMode= Preferred \nTlsCa=/etc/ssl/db-ca.pem"
                                         << TlsMode::Preferred << "/etc/ssl/db-ca.pem";
    QTest::addRow("required, CA beside the file")
        << "TlsMode=required\nTlsCa=certs/ca.pem" << TlsMode::Required << "@/certs/ca.pem";
    // An unrecognised mode value falls back to Required rather than Off.
    QTest::addRow("mistyped mode fails closed")
        << "TlsMode=requierd\nTlsCa=ca.pem" << TlsMode::Required << "@/ca.pem";
}

void TestTls::deploymentReadsTlsSettings()
{
    QFETCH(QString, section);
    QFETCH(TlsMode, mode);
    QFETCH(QString, ca);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("deployment.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A host is written for the member directory, but loading only parses the file, so the host is
    // never contacted.
    f.write("[MemberDirectory]\nHost=db.example.invalid\n");
    if (!section.isEmpty())
        f.write("[Security]\n" + section.toUtf8() + '\n');
    f.close();

    // Turns the "@/" marker into the temporary folder, e.g. "@/certs/ca.pem" becomes dir +
    // "/certs/ca.pem"; an empty or absolute value is unchanged.
    const QString expectedCa = QString(ca).replace(QStringLiteral("@/"), dir.path() + '/');
    const Deployment d = Deployment::load(path);
    // The Security section applies to both the member directory and the startup database, so each
    // must carry the same mode and CA.
    for (const ConnectionSettings* c : {&d.memberDirectory, &d.startupDatabase}) {
        QCOMPARE(c->tls, mode);
        QCOMPARE(c->tlsCa, expectedCa);
    }

    // What is saved reads back the same.
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    // Saving to a second file and loading it again must keep the mode and the resolved CA path;
    // only the startup database is checked after the round trip.
    d.save(copy);
    const Deployment again = Deployment::load(copy);
    QCOMPARE(again.startupDatabase.tls, mode);
    QCOMPARE(again.startupDatabase.tlsCa, expectedCa);
}

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
