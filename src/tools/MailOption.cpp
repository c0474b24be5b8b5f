/*
 * Reads the mail options of render, checks that they fit together and that the addresses parse
 * before anything is rendered, and later sends the output through an SMTP server. read fills in
 * the recipients, sender, subject, format and server settings that send uses. Without --mail-to it
 * leaves m_to empty, so wanted reports false. The attachment is either the bytes of the --out file
 * or the report exported in the --format's format.
 */
#include "tools/MailOption.h"

#include "report/export/ReportExport.h"
#include "report/mail/MailMessage.h"
#include "report/mail/MailSettings.h"
#include "report/mail/ReportMailer.h"
#include "report/prepared/PreparedReport.h"
#include "tools/CommandOptions.h"

#include <QFile>
#include <QFileInfo>

namespace orvel::tools
{

using namespace orvel::report;

QStringList MailOption::names()
{
    // The list serves two purposes: render declares these as single options, and read rejects any
    // of them given without --mail-to.
    return {QStringLiteral("mail-to"),       QStringLiteral("mail-from"),
            QStringLiteral("subject"),       QStringLiteral("smtp"),
            QStringLiteral("smtp-security"), QStringLiteral("smtp-user"),
            QStringLiteral("smtp-cafile"),   QStringLiteral("format")};
}

QString MailOption::usage()
{
    return QStringLiteral(
        "Sending the report by e-mail (render):\n"
        "  --mail-to ADDR[,ADDR]  send the output as an attachment to these addresses\n"
        "  --mail-from ADDR       the sender (needed with --mail-to)\n"
        "  --subject TEXT         the subject (default: the report's title)\n"
        "  --smtp HOST[:PORT]     the mail server (port 25, 587 with starttls, 465 with tls)\n"
        "  --smtp-security none|starttls|tls\n"
        "  --smtp-user USER       log in as USER with the password in ORVEL_SMTP_PASSWORD\n"
        "  --smtp-cafile FILE     trust the certificates in FILE (PEM)\n"
        "  --format EXT           the attachment's format when there is no --out (pdf ...;\n"
        "                         page images hold the first page)\n");
}

static bool splitServer(const QString& text, QString* host, int* port, QString* error)
{
    QString h = text.trimmed(), p;
    // A bracketed host carries colons of its own, so the port is whatever follows "]:":
    // "[::1]:2525" gives host "::1" and port 2525.
    if (h.startsWith(QLatin1Char('['))) {
        const qsizetype end = h.indexOf(QLatin1Char(']'));
        p = end > 0 && h.mid(end + 1).startsWith(QLatin1Char(':')) ? h.mid(end + 2) : QString();
        h = end > 0 ? h.mid(1, end - 1) : QString();
    } else if (h.count(QLatin1Char(':')) == 1) {
        p = h.section(QLatin1Char(':'), 1);
        h = h.section(QLatin1Char(':'), 0, 0);
    }
    bool ok = true;
    // A port that is not a number, as in "host:abc", clears ok and fails below.
    if (!p.isEmpty())
        *port = p.toInt(&ok);
    if (h.isEmpty() || !ok || *port < 1 || *port > 65535) {
        *error = QStringLiteral("--smtp needs HOST or HOST:PORT, not %1").arg(text);
        return false;
    }
    *host = h;
    return true;
}

bool MailOption::read(const CommandOptions& o, bool hasOut, QString* error)
{
    m_to = o.value(QStringLiteral("mail-to"));
    // Without --mail-to, m_to is empty from the line above, so wanted() is false.
    if (!o.has(QStringLiteral("mail-to"))) {
        for (const QString& name : names())
            if (o.has(name)) {
                *error = QStringLiteral("--%1 needs --mail-to").arg(name);
                return false;
            }
        return true;
    }
    if (m_to.trimmed().isEmpty() || !o.has(QStringLiteral("mail-from")) ||
        !o.has(QStringLiteral("smtp"))) {
        *error = QStringLiteral("--mail-to needs addresses, --mail-from and --smtp");
        return false;
    }
    m_from = o.value(QStringLiteral("mail-from"));
    // Wrong addresses stop the command before anything is rendered or sent.
    std::vector<MailAddress> addresses;
    MailAddress sender;
    // The parsed lists are only checked here; send passes the raw m_to and m_from text on.
    if (!MailMessage::parseAddressList(m_to, &addresses, error) ||
        !MailMessage::parseAddress(m_from, &sender, error))
        return false;
    // m_hasSubject keeps an explicitly empty --subject apart from a missing one, which falls back
    // to the report's title in send.
    m_hasSubject = o.has(QStringLiteral("subject"));
    m_subject = o.value(QStringLiteral("subject"));
    // Lower-cased, so "PDF" and "pdf" name the same format to forExtension.
    m_format = o.value(QStringLiteral("format"), QStringLiteral("pdf")).toLower();
    // With --out the attachment is that file, so a separate format would have nothing to apply to.
    if (hasOut && o.has(QStringLiteral("format"))) {
        *error = QStringLiteral("--format is for mail without --out (the attachment is the "
                                "--out file)");
        return false;
    }
    if (!hasOut && !ReportExport::forExtension(m_format)) {
        *error = QStringLiteral("unknown --format %1").arg(m_format);
        return false;
    }
    bool ok = true;
    int port = 0;
    const QString security = o.value(QStringLiteral("smtp-security"));
    if (!splitServer(o.value(QStringLiteral("smtp")), &m_server.host, &port, error))
        return false;
    // An explicit --smtp-security wins. Otherwise port 465 means TLS and port 587 means STARTTLS,
    // and any other port keeps the security that m_server already holds.
    if (!security.isEmpty())
        m_server.security = MailSettings::securityFromName(security, &ok);
    else if (port == 465)
        m_server.security = MailSecurity::Tls;
    else if (port == 587)
        m_server.security = MailSecurity::StartTls;
    if (!ok) {
        *error = QStringLiteral("--smtp-security is none, starttls or tls, not %1").arg(security);
        return false;
    }
    // A port given in --smtp is kept; otherwise the chosen security picks the default port.
    m_server.port = port > 0 ? port : SmtpSettings::defaultPort(m_server.security);
    m_server.user = o.value(QStringLiteral("smtp-user"));
    m_server.password = qEnvironmentVariable("ORVEL_SMTP_PASSWORD");
    m_server.caFile = o.value(QStringLiteral("smtp-cafile"));
    // A user without a password fails here rather than at login.
    if (!m_server.user.isEmpty() && m_server.password.isEmpty()) {
        *error = QStringLiteral("--smtp-user needs the password in ORVEL_SMTP_PASSWORD");
        return false;
    }
    if (!m_server.caFile.isEmpty() && !QFileInfo(m_server.caFile).isReadable()) {
        *error = QStringLiteral("cannot read --smtp-cafile %1").arg(m_server.caFile);
        return false;
    }
    return true;
}

bool MailOption::send(const PreparedReport& report, const QString& outPath, QString* error)
{
    // The subject is the report's title unless --subject was given, even if it was given empty.
    const MailLetter letter{m_from, m_to, {}, m_hasSubject ? m_subject : report.title, {}};
    ReportMailer mailer;
    bool prepared = false;
    if (outPath.isEmpty()) {
        // Without an --out file, the mailer exports the report itself in m_format.
        prepared = mailer.prepare(report, m_format, letter);
    } else {
        QFile file(outPath);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1: %2").arg(outPath, file.errorString());
            return false;
        }
        // Only the file name, not its directory, names the attachment.
        prepared = mailer.prepare(file.readAll(), QFileInfo(outPath).fileName(), letter);
    }
    SmtpSender sender(m_server);
    // A failed prepare skips sending; either failure is described by mailer.errorString().
    if (!prepared || !mailer.send(sender)) {
        *error = QStringLiteral("mail not sent: ") + mailer.errorString();
        return false;
    }
    return true;
}

} // namespace orvel::tools
