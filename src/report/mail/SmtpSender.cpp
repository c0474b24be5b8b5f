/*
 * Sends one finished message over SMTP through libcurl's easy interface. send() checks the host,
 * port and recipients, builds the URL and envelope, points curl's read and progress callbacks at
 * this object and runs one blocking transfer. During curl_easy_perform the message is copied into
 * m_message, and m_offset walks through it as readMessage() feeds curl; the copy is dropped
 * afterwards. transferInfo() reports progress and turns the atomic cancel flag into curl's abort.
 * After a failure the socket is shut down before the handle is cleaned up, and the error text and
 * last reply code are kept for the caller.
 */
#include "report/mail/SmtpSender.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>

namespace orvel::report
{

namespace
{

// curl_global_init must run before any easy handle exists and is not thread-safe, so call_once
// makes the first send() on any thread run it exactly once per process.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool plainHostName(const QString& host)
{
    // Accepts names made only of letters, digits, dots and hyphens, such as smtp-1.local. When a
    // colon is present it also accepts an IPv6 literal of hex digits, colons and dots, such as
    // ::1. Anything with spaces, slashes or other characters is refused before it can reach the
    // URL.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9.-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return name.match(host).hasMatch() ||
           (host.contains(QLatin1Char(':')) && ipv6.match(host).hasMatch());
}

// These deleters let unique_ptr free the curl handle and the recipient list on every early return
// from send().
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

int SmtpSettings::defaultPort(MailSecurity security)
{
    // A value outside the enum falls through like None and gets the plain SMTP port.
    switch (security) {
    case MailSecurity::StartTls:
        return 587;
    case MailSecurity::Tls:
        return 465;
    case MailSecurity::None:
        break;
    }
    return 25;
}

QByteArray SmtpSender::url() const
{
    QByteArray host = m_settings.host.trimmed().toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    QByteArray u = (m_settings.security == MailSecurity::Tls ? "smtps://" : "smtp://") + host +
                   ':' + QByteArray::number(m_settings.port) + '/';
    // The path is the name this computer gives in EHLO.
    const QString self = QSysInfo::machineHostName();
    // The machine name is appended only when it passes the same check as the server name;
    // otherwise the path stays empty.
    if (!self.isEmpty() && !self.contains(QLatin1Char(':')) && plainHostName(self))
        u += self.toLatin1();
    return u;
}

size_t SmtpSender::readMessage(char* buffer, size_t size, size_t count, void* self)
{
    auto* s = static_cast<SmtpSender*>(self);
    // Copies at most size*count bytes from the current offset, and returns 0 once the whole
    // message has gone, which ends the upload. Example: with a 10000-byte message, offset 8192 and
    // a 16384-byte buffer, 1808 bytes are copied.
    const qint64 n = std::min<qint64>(qint64(size * count), s->m_message.size() - s->m_offset);
    std::memcpy(buffer, s->m_message.constData() + s->m_offset, size_t(n));
    s->m_offset += n;
    return size_t(n);
}

int SmtpSender::transferInfo(void* self, long long, long long, long long, long long uploaded)
{
    auto* s = static_cast<SmtpSender*>(self);
    // Runs on the thread inside send(), and curl calls it repeatedly during the transfer, so a
    // cancel flag set from another thread is noticed here.
    if (s->m_progress)
        s->m_progress(uploaded, s->m_message.size());
    return s->m_cancel ? 1 : 0; // nonzero makes curl stop with CURLE_ABORTED_BY_CALLBACK
}

bool SmtpSender::send(const QString& from, const QStringList& recipients, const QByteArray& message)
{
    // The previous call's results are reset first, so errorString(), wasCancelled() and
    // responseCode() describe this call on every return path.
    m_error.clear();
    m_cancelled = false;
    m_responseCode = 0;
    const QString host = m_settings.host.trimmed();
    // These checks run before libcurl is touched, so a bad setting fails at once with a message
    // naming the value.
    if (host.isEmpty() || !plainHostName(host)) {
        m_error = QStringLiteral("메일 서버 이름이 올바르지 않습니다: %1").arg(host);
        return false;
    }
    if (m_settings.port < 1 || m_settings.port > 65535) {
        m_error = QStringLiteral("포트 번호가 올바르지 않습니다: %1").arg(m_settings.port);
        return false;
    }
    if (recipients.isEmpty()) {
        m_error = QStringLiteral("받는 사람이 없습니다");
        return false;
    }
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        m_error = QStringLiteral("libcurl을 시작할 수 없습니다");
        return false;
    }
    CURL* c = curl.get();
    // The buffer is zero-filled so that, after a failure, an empty buffer shows that curl wrote no
    // detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray u = url();
    const QByteArray mailFrom = '<' + from.toLatin1() + '>';
    std::unique_ptr<curl_slist, ListDeleter> rcpt;
    for (const QString& r : recipients) {
        // curl_slist_append returns the list head, which after the first item is the pointer rcpt
        // already holds. release() comes before reset() because reset() with that same pointer
        // would free the list still in use.
        curl_slist* grown = curl_slist_append(rcpt.get(), ('<' + r.toLatin1() + '>').constData());
        if (!grown) {
            m_error = QStringLiteral("메모리가 부족합니다");
            return false;
        }
        (void)rcpt.release();
        rcpt.reset(grown);
    }
    // The read callback works from this copy and its own offset, not from the caller's array.
    m_message = message;
    m_offset = 0;
    const QByteArray user = m_settings.user.toUtf8(), password = m_settings.password.toUtf8();
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    // A zero or negative setting still gives a one-second limit, so no timeout option is ever set
    // to 0.
    const long timeout = std::max(1, m_settings.timeoutSeconds);

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // NOSIGNAL stops curl from using signals for its timeouts, which is needed when send() runs on
    // a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // A server that stops answering for the timeout ends the transfer; a big attachment on a
    // slow but moving line does not.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // CURLUSESSL_ALL makes the transfer fail when STARTTLS cannot be set up, rather than carrying
    // on in plain text.
    if (m_settings.security == MailSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (m_settings.acceptAnyCertificate) {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // curl keeps these pointers until curl_easy_perform returns; the URL, strings, error buffer
    // and list all live in this function's scope.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_message.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &SmtpSender::readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, this);
    // Progress callbacks are off by default; without this line transferInfo never runs and
    // cancel() has no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &SmtpSender::transferInfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

    const CURLcode result = curl_easy_perform(c);
    // The reply code is read even on failure, so the error text can name the server's reply, such
    // as a 535.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &m_responseCode);
    m_message.clear();
    if (result == CURLE_OK)
        return true;
    // Cleaning up says QUIT and waits for the reply; after a stop or a failure the server
    // may not answer any more, so the connection is cut instead.
    curl_socket_t socket = CURL_SOCKET_BAD;
    // ACTIVESOCKET gives the connection if it is still open. Shutting it down makes the QUIT at
    // cleanup fail at once instead of waiting on a silent server.
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        m_cancelled = true;
        m_error = QStringLiteral("전송을 취소했습니다");
        return false;
    }
    // curl's detailed message is preferred; the generic text for the result code is used when the
    // buffer stayed empty.
    m_error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    if (m_responseCode > 0)
        m_error += QStringLiteral(" (SMTP %1)").arg(m_responseCode);
    return false;
}

} // namespace orvel::report
