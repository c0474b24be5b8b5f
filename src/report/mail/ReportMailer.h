#pragma once

// A prepared report exported into a mail attachment and sent.

#include "report/mail/MailMessage.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace orvel::report
{

struct PreparedReport;
class SmtpSender;

/// What the user writes: addresses (comma-separated lists), subject and text.
struct MailLetter {
    QString from, to, cc, subject, body;
};

/// Builds the message for a report (or a file's bytes) and hands it to a sender. The
/// addresses are checked before anything is exported or sent. prepare() runs where the
/// export may run (the GUI thread); send() may run on a worker thread.
class ReportMailer
{
public:
    /// Exports the report in the format of extension into memory and attaches it, named
    /// after the report's title. Page image formats (PNG, JPEG, BMP, GIF) hold the first
    /// page only. progress is the exporter's page callback (false stops).
    bool prepare(const PreparedReport& report, const QString& extension, const MailLetter& letter,
                 std::function<bool(int)> progress = {});
    /// Attaches bytes already exported as fileName (its extension gives the MIME type).
    bool prepare(const QByteArray& bytes, const QString& fileName, const MailLetter& letter);
    bool send(SmtpSender& sender);

    const MailMessage& message() const { return m_message; }
    const QByteArray& attachment() const { return m_attachment; }
    QString errorString() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }

    /// A file name from a report title: characters file systems refuse become "_";
    /// "report" when nothing is left.
    static QString attachmentName(const QString& title, const QString& extension);

private:
    bool readLetter(const MailLetter& letter);

    MailMessage m_message;
    QByteArray m_attachment;
    QByteArray m_bytes;
    QString m_error;
    bool m_cancelled = false;
};

} // namespace orvel::report
