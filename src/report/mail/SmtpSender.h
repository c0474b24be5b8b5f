#pragma once

// Hands a finished message to an SMTP server through libcurl.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace orvel::report
{

/// How the connection to the mail server is protected.
enum class MailSecurity {
    None,     ///< plain SMTP (port 25)
    StartTls, ///< plain connection upgraded by STARTTLS, which must succeed (port 587)
    Tls,      ///< TLS from the first byte (smtps, port 465)
};

/// Where and how to deliver mail.
struct SmtpSettings {
    QString host;
    int port = 25;
    MailSecurity security = MailSecurity::None;
    QString user;     ///< empty: no AUTH
    QString password; ///< only used with a user
    int timeoutSeconds = 30;
    /// A PEM file of certificates to trust instead of the system's (a private server's).
    QString caFile;
    /// Accepts any certificate, a self-signed one included (off: certificates are checked).
    bool acceptAnyCertificate = false;

    static int defaultPort(MailSecurity security);
};

/// Sends one message per send() call. send() blocks; cancel() may be called from another
/// thread and stops the transfer within about a second.
class SmtpSender
{
public:
    explicit SmtpSender(SmtpSettings settings) : m_settings(std::move(settings)) {}

    /// Delivers message (CR LF lines) from the envelope sender to every recipient; false
    /// with errorString() when the server refused it, could not be reached or was stopped.
    bool send(const QString& from, const QStringList& recipients, const QByteArray& message);
    void cancel() { m_cancel = true; }
    /// Told the bytes uploaded so far and the message size while sending (sender's thread).
    void setProgress(std::function<void(qint64 sent, qint64 total)> progress)
    {
        m_progress = std::move(progress);
    }

    bool wasCancelled() const { return m_cancelled; }
    QString errorString() const { return m_error; }
    /// The last SMTP reply code (0 when the server never answered).
    long responseCode() const { return m_responseCode; }

private:
    static size_t readMessage(char* buffer, size_t size, size_t count, void* self);
    static int transferInfo(void* self, long long, long long, long long, long long uploaded);
    QByteArray url() const;

    SmtpSettings m_settings;
    QByteArray m_message;
    qint64 m_offset = 0;
    std::function<void(qint64, qint64)> m_progress;
    std::atomic<bool> m_cancel{false};
    bool m_cancelled = false;
    long m_responseCode = 0;
    QString m_error;
};

} // namespace orvel::report
