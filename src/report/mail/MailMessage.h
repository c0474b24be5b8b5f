#pragma once

// An e-mail with one attached file, written as the MIME bytes an SMTP server takes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvel::report
{

/// One mailbox: an optional display name and the address.
struct MailAddress {
    QString name;
    QString address;
};

/// A mail with a text body and one attachment, as multipart/mixed MIME with CR LF line
/// ends. Korean subjects and names travel as RFC 2047 encoded-words, Korean file names as
/// RFC 2231 parameters. Line breaks typed into the subject become spaces, and addresses or
/// names holding one are refused, so no value can start a header of its own.
class MailMessage
{
public:
    /// Reads "name <a@b.c>" or "a@b.c"; false (with a Korean reason) when it is no address.
    static bool parseAddress(const QString& text, MailAddress* address, QString* error);
    /// Reads a comma-separated list (commas inside quoted names do not split); every entry
    /// must be an address. An empty list is allowed here.
    static bool parseAddressList(const QString& text, std::vector<MailAddress>* list,
                                 QString* error);
    /// The MIME type of an export format's extension (application/octet-stream if unknown).
    static QString mimeTypeFor(const QString& extension);

    /// Each setter answers false (and keeps the error) when the value is not acceptable.
    bool setFrom(const QString& text);
    bool setTo(const QString& list);
    bool setCc(const QString& list);
    void setSubject(const QString& subject);
    void setBody(const QString& text) { m_body = text; }
    /// One attached file; an empty mimeType takes the file name's extension.
    void setAttachment(const QByteArray& bytes, const QString& fileName,
                       const QString& mimeType = {});

    const MailAddress& from() const { return m_from; }
    const std::vector<MailAddress>& to() const { return m_to; }
    const std::vector<MailAddress>& cc() const { return m_cc; }
    QString subject() const { return m_subject; }
    /// Every To and Cc address, for the envelope.
    QStringList recipients() const;

    /// True when the message can be sent: a sender and at least one recipient, and every
    /// setter accepted its value.
    bool isValid() const;
    QString errorString() const { return m_error; }

    /// The message as sent (Date and Message-ID made now).
    QByteArray toBytes() const;

    // The header encodings, public for their tests.
    /// value as header text: unchanged when plain ASCII, else RFC 2047 encoded-words of at
    /// most 75 characters folded onto lines of at most 76; used is the length of the
    /// line's start before the value ("Subject: " = 9).
    static QByteArray encodeHeaderText(const QString& value, int used);
    /// A mailbox for an address header: "a@b.c", "\"Name\" <a@b.c>" or encoded-words.
    static QByteArray encodeMailbox(const MailAddress& address, int used);
    /// The attachment's Content-Type and Content-Disposition lines (without the final
    /// CR LF) for a file name.
    static QByteArray attachmentHeaders(const QString& fileName, const QString& mimeType);

private:
    bool fail(const QString& error);
    QByteArray addressHeader(const char* name, const std::vector<MailAddress>& list) const;

    MailAddress m_from;
    std::vector<MailAddress> m_to, m_cc;
    QString m_subject, m_body;
    QByteArray m_attachment;
    QString m_fileName, m_mimeType;
    QString m_error;
};

} // namespace orvel::report
