#include "data/Connection.h"

#include "data/Cp949.h"
#include "data/DbError.h"

#include <QFile>
#include <QFileInfo>

#include <errmsg.h>
#include <mysql.h>

namespace orvel
{

namespace
{

// The client library keeps process-wide state; initialise it once.
void ensureLibrary()
{
    static const bool initialised = [] {
        mysql_library_init(0, nullptr, nullptr);
        return true;
    }();
    (void)initialised;
}

bool isConnectionLost(unsigned int code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR ||
           code == CR_CONN_HOST_ERROR || code == 4031 /* ER_CLIENT_INTERACTION_TIMEOUT */;
}

QString lostConnectionText()
{
    return QStringLiteral(
        "서버와의 연결이 끊겼습니다. 방금 저장하거나 지운 자료가 반영되었는지 알 수 "
        "없으니 목록을 다시 읽어 확인해 주세요.\n(%1)");
}

QString endpoint(const ConnectionSettings& s)
{
    if (!s.socket.isEmpty())
        return QStringLiteral("socket %1").arg(s.socket);
    return QStringLiteral("%1:%2").arg(s.host).arg(s.port);
}

// Off leaves TLS alone. Preferred encrypts whenever the server offers TLS and falls back
// to plain text otherwise, without checking the certificate: it keeps out listeners,
// not a server in the middle. Required insists on TLS and on a certificate that chains
// to TlsCa (the system's authorities when empty) and names the host connected to.
void applyTls(MYSQL* mysql, const ConnectionSettings& s, const QString& name)
{
    switch (s.tls) {
    case TlsMode::Off:
        break;
    case TlsMode::Preferred:
        mysql_ssl_set(mysql, nullptr, nullptr, nullptr, nullptr, nullptr);
        break;
    case TlsMode::Required: {
        if (!s.tlsCa.isEmpty()) {
            // The client library's own report of a missing file names no file.
            const QFileInfo caFile(s.tlsCa);
            if (!caFile.isFile() || !caFile.isReadable())
                throw DbError(QStringLiteral("%1: the TlsCa certificate file %2 cannot be read")
                                  .arg(name, s.tlsCa),
                              CR_SSL_CONNECTION_ERROR);
            const QByteArray ca = QFile::encodeName(s.tlsCa);
            mysql_options(mysql, MYSQL_OPT_SSL_CA, ca.constData());
        }
        // Enforcing alone would still accept any certificate; verification adds the
        // chain and host name checks.
        const my_bool on = 1;
        mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        break;
    }
    }
}

} // namespace

QString tlsModeName(TlsMode mode)
{
    switch (mode) {
    case TlsMode::Off:
        return QStringLiteral("off");
    case TlsMode::Preferred:
        return QStringLiteral("preferred");
    case TlsMode::Required:
        return QStringLiteral("required");
    }
    return QStringLiteral("off");
}

Connection::Connection(QString name, ConnectionSettings settings)
    : m_name(std::move(name)), m_settings(std::move(settings))
{
    ensureLibrary();
}

Connection::~Connection()
{
    close();
}

void Connection::requireClosed(const char* what) const
{
    if (isOpen())
        throw DbError(QStringLiteral("%1: cannot change %2 while the connection is open")
                          .arg(m_name, QLatin1String(what)));
}

void Connection::setSettings(const ConnectionSettings& settings)
{
    requireClosed("settings");
    m_settings = settings;
}

void Connection::setHost(const QString& host)
{
    requireClosed("host");
    m_settings.host = host;
}

void Connection::setPort(int port)
{
    requireClosed("port");
    m_settings.port = port;
}

void Connection::setDatabase(const QString& database)
{
    requireClosed("database");
    m_settings.database = database;
}

void Connection::setUser(const QString& user)
{
    requireClosed("user");
    m_settings.user = user;
}

void Connection::setPassword(const QString& password)
{
    requireClosed("password");
    m_settings.password = password;
}

void Connection::open()
{
    if (isOpen())
        return;
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql)
        throw DbError(QStringLiteral("%1: out of memory").arg(m_name));

    const QByteArray charset =
        m_settings.charset.isEmpty() ? QByteArray("latin1") : m_settings.charset.toLatin1();
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, charset.constData());
    const unsigned int timeout =
        m_settings.connectTimeout > 0 ? unsigned(m_settings.connectTimeout) : 15;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // A server that accepts the connection and then stops answering would otherwise keep
    // a statement, and the window with it, waiting for ever.
    if (m_settings.readTimeout > 0) {
        const unsigned int read = unsigned(m_settings.readTimeout);
        mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &read);
    }
    if (m_settings.writeTimeout > 0) {
        const unsigned int write = unsigned(m_settings.writeTimeout);
        mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &write);
    }
    const my_bool off = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &off);

    try {
        applyTls(mysql, m_settings, m_name);
    } catch (...) {
        mysql_close(mysql);
        throw;
    }

    // Names and passwords travel in the connection's code page, like all other text.
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray user = cp949::encode(m_settings.user);
    const QByteArray password = cp949::encode(m_settings.password);
    const QByteArray database = cp949::encode(m_settings.database);
    const QByteArray socket = m_settings.socket.toLocal8Bit();
    const bool useSocket = !socket.isEmpty();

    if (!mysql_real_connect(mysql, useSocket ? "localhost" : host.constData(), user.constData(),
                            password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            static_cast<unsigned int>(m_settings.port),
                            useSocket ? socket.constData() : nullptr, CLIENT_MULTI_RESULTS)) {
        QString message = cp949::decode(QByteArray(mysql_error(mysql)));
        const unsigned int code = mysql_errno(mysql);
        mysql_close(mysql);
        if (code == CR_SSL_CONNECTION_ERROR)
            message = QStringLiteral("%1: the secure connection (TlsMode=%2) to %3 was refused: %4")
                          .arg(m_name, tlsModeName(m_settings.tls), endpoint(m_settings), message);
        throw DbError(message, code);
    }
    m_mysql = mysql;
    ++m_openCount;
}

void Connection::close()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

st_mysql* Connection::handle()
{
    if (!isOpen())
        open();
    return m_mysql;
}

QByteArray Connection::escape(const QByteArray& bytes)
{
    MYSQL* mysql = handle();
    QByteArray out(bytes.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n =
        mysql_real_escape_string(mysql, out.data(), bytes.constData(), bytes.size());
    out.truncate(qsizetype(n));
    return out;
}

QString Connection::quoteLiteral(const QString& text)
{
    return QLatin1Char('\'') + cp949::decode(escape(cp949::encode(text))) + QLatin1Char('\'');
}

void Connection::run(const QByteArray& statement)
{
    MYSQL* mysql = handle();
    if (mysql_real_query(mysql, statement.constData(), statement.size()) != 0)
        fail();
}

qint64 Connection::execRaw(const QByteArray& statement)
{
    run(statement);
    MYSQL* mysql = m_mysql;
    qint64 affected = 0;
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(mysql))
            mysql_free_result(result);
        else if (mysql_field_count(mysql) != 0)
            fail();
        else
            affected = qint64(mysql_affected_rows(mysql));
        if (!mysql_more_results(mysql))
            break;
        if (mysql_next_result(mysql) > 0)
            fail();
    }
    return affected;
}

void Connection::fail()
{
    if (!m_mysql)
        throw DbError(QStringLiteral("%1: not connected").arg(m_name));
    const unsigned int code = mysql_errno(m_mysql);
    QString message = cp949::decode(QByteArray(mysql_error(m_mysql)));
    // A lost server leaves the handle unusable; closing it lets the next statement
    // reconnect with the current settings.
    if (isConnectionLost(code)) {
        close();
        // The server may still carry out a statement the client gave up waiting for (a
        // frozen server that wakes up), so a change is reported as unknown, not failed.
        message = lostConnectionText().arg(message);
    }
    throw DbError(message, code);
}

} // namespace orvel
