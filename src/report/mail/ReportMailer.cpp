/*
 * Turns a prepared report into an e-mail and sends it. prepare parses the letter's addresses into
 * a fresh MailMessage, exports the report into memory through the exporter chosen by extension,
 * and builds the final MIME bytes once. send hands those stored bytes to an SmtpSender. Each
 * failure sets m_error, and m_cancelled records a stop reported by the exporter or the sender.
 */
#include "report/mail/ReportMailer.h"

#include "report/export/ReportExport.h"
#include "report/mail/SmtpSender.h"
#include "report/prepared/PreparedReport.h"

#include <QBuffer>

namespace orvel::report
{

QString ReportMailer::attachmentName(const QString& title, const QString& extension)
{
    // Characters Windows refuses in file names, and controls, become '_', so "Sales: Q1/Q2" with
    // "PDF" gives "Sales_ Q1_Q2.pdf".
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (QChar c : title.simplified())
        name += (c.unicode() < 0x20 || refused.contains(c)) ? QLatin1Char('_') : c;
    if (name.isEmpty())
        name = QStringLiteral("report");
    return name + QLatin1Char('.') + extension.toLower();
}

bool ReportMailer::readLetter(const MailLetter& letter)
{
    m_message = MailMessage();
    m_cancelled = false;
    m_error.clear();
    // The setters run in order and stop at the first failure, whose message is kept.
    const bool ok =
        m_message.setFrom(letter.from) && m_message.setTo(letter.to) && m_message.setCc(letter.cc);
    // An empty To list parses without error, so it is refused here.
    if (ok && m_message.to().empty()) {
        m_error = QStringLiteral("받는 사람을 입력하십시오");
        return false;
    }
    if (!ok) {
        m_error = m_message.errorString();
        return false;
    }
    m_message.setSubject(letter.subject);
    m_message.setBody(letter.body);
    return true;
}

bool ReportMailer::prepare(const PreparedReport& report, const QString& extension,
                           const MailLetter& letter, std::function<bool(int)> progress)
{
    if (!readLetter(letter))
        return false;
    auto exporter = ReportExport::forExtension(extension);
    if (!exporter) {
        m_error = QStringLiteral("알 수 없는 형식: %1").arg(extension);
        return false;
    }
    if (progress)
        exporter->setProgress(std::move(progress));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!exporter->write(report, &buffer)) {
        m_cancelled = exporter->wasCancelled();
        m_error = exporter->errorString();
        return false;
    }
    // The file name uses the exporter's own extension; the byte overload parses the letter again,
    // starting from a fresh message.
    return prepare(bytes, attachmentName(report.title, exporter->extension()), letter);
}

bool ReportMailer::prepare(const QByteArray& bytes, const QString& fileName,
                           const MailLetter& letter)
{
    if (!readLetter(letter))
        return false;
    m_attachment = bytes;
    m_message.setAttachment(bytes, fileName);
    // The bytes, including their Date and Message-ID, are fixed here, and send reuses them
    // unchanged.
    m_bytes = m_message.toBytes();
    return true;
}

bool ReportMailer::send(SmtpSender& sender)
{
    // send needs a successful prepare first.
    if (m_bytes.isEmpty()) {
        m_error = QStringLiteral("보낼 메일이 준비되지 않았습니다");
        return false;
    }
    if (!sender.send(m_message.from().address, m_message.recipients(), m_bytes)) {
        m_cancelled = sender.wasCancelled();
        m_error = sender.errorString();
        return false;
    }
    return true;
}

} // namespace orvel::report
