#pragma once

// The mail server and addresses used last, kept between runs; the password only in memory.

#include "report/mail/SmtpSender.h"

#include <QString>

namespace orvel::report
{

/// What the mail dialog fills in from the last successful send.
struct MailChoices {
    SmtpSettings server; ///< password left empty: it is never stored
    QString from, to, cc;
    QString format = QStringLiteral("pdf");
};

/// Reads and writes MailChoices in an ini file (OrvelMail.ini in the user's configuration
/// folder unless a path is given). The password is never written to disk: when the user
/// asks, it is kept in this process's memory until the program ends.
class MailSettings
{
public:
    explicit MailSettings(QString path = {});
    QString path() const { return m_path; }

    MailChoices load() const;
    /// Writes everything but the password; false when the file cannot be written.
    bool save(const MailChoices& choices) const;

    /// The password remembered for host and user during this run (empty if none).
    static QString rememberedPassword(const QString& host, const QString& user);
    /// Keeps password in memory for the rest of this run (never on disk).
    static void rememberPassword(const QString& host, const QString& user, const QString& password);
    static void forgetPassword();

    static QString securityName(MailSecurity security);
    static MailSecurity securityFromName(const QString& name, bool* ok = nullptr);

private:
    QString m_path;
};

} // namespace orvel::report
