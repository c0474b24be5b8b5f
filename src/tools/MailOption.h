#pragma once

// The --mail-to options of orvel-report: send the rendered report by e-mail.

#include "report/mail/SmtpSender.h"

#include <QStringList>

namespace orvel::report
{
struct PreparedReport;
} // namespace orvel::report

namespace orvel::tools
{

class CommandOptions;

/// Reads --mail-to, --mail-from, --subject, --smtp, --smtp-security, --smtp-user,
/// --smtp-cafile and --format, and sends the report as an attachment. The password comes
/// from the environment variable ORVEL_SMTP_PASSWORD, never from the command line.
class MailOption
{
public:
    /// The option names, all given at most once with a value.
    static QStringList names();
    static QString usage();

    /// False (with the reason) when the options do not fit together; hasOut tells whether
    /// --out was given.
    bool read(const CommandOptions& options, bool hasOut, QString* error);
    bool wanted() const { return !m_to.isEmpty(); }
    /// Sends outPath's bytes as the attachment, or, without one, the report exported in the
    /// --format's format (page images: the first page).
    bool send(const report::PreparedReport& report, const QString& outPath, QString* error);

private:
    report::SmtpSettings m_server;
    QString m_to, m_from, m_subject, m_format;
    bool m_hasSubject = false;
};

} // namespace orvel::tools
