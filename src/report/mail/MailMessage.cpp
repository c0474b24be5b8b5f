/*
 * Builds an outgoing e-mail as raw MIME bytes and checks the addresses and values that go into its
 * headers. setFrom, setTo and setCc parse through parseAddress and parseAddressList and record a
 * failure in m_error, which keeps isValid false. setSubject and setAttachment clean their values
 * instead of refusing them. toBytes then writes the headers, folding address lists through
 * addressHeader and encodeMailbox and non-ASCII text through encodeHeaderText, followed by a
 * base64 text body and, if one was set, a base64 attachment whose name attachmentHeaders writes.
 */
#include "report/mail/MailMessage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orvel::report
{

namespace
{

const QByteArray CrLf = "\r\n";
constexpr int MaxLine = 76;        // lines holding encoded-words stay within this
constexpr int MaxEncodedWord = 75; // "=?UTF-8?B?...?=" at most this long
const QByteArray WordStart = "=?UTF-8?B?";
const QByteArray WordEnd = "?=";

// Any C0 control, CR and LF among them, or DEL counts, so a value that passes cannot end a header
// line early.
bool hasLineBreakOrControl(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// Printable ASCII only: controls, tab included, and everything past '~' make the text need
// encoding.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

bool isAtext(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+/=?^_`{|}~-");
    // The letter test is limited to code points below 0x80 because isLetterOrNumber also accepts
    // Hangul and other scripts.
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || specials.contains(c);
}

bool validLocalPart(const QString& local)
{
    // Dot-atom form only: at most 64 characters, no dot at either end and no two dots together, so
    // "a..b" and ".a" are refused and quoted local parts are never accepted.
    if (local.isEmpty() || local.size() > 64 || local.startsWith(QLatin1Char('.')) ||
        local.endsWith(QLatin1Char('.')) || local.contains(QLatin1String("..")))
        return false;
    for (QChar c : local)
        if (!isAtext(c) && c != QLatin1Char('.'))
            return false;
    return true;
}

/// The domain in ASCII (Korean domains in their xn-- form), or empty when it is none.
QString asciiDomain(const QString& domain)
{
    const QString ace = QString::fromLatin1(QUrl::toAce(domain));
    if (ace.isEmpty() || ace.size() > 253)
        return {};
    for (const QString& label : ace.split(QLatin1Char('.'))) {
        // Each label must be 1 to 63 characters of ASCII letters, digits and inner hyphens; the
        // empty-label test also catches "a..b" and a trailing dot.
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return {};
        for (QChar c : label)
            if (c.unicode() >= 0x80 || (!c.isLetterOrNumber() && c != QLatin1Char('-')))
                return {};
    }
    // Lower case makes the same domain typed in different cases give the same address.
    return ace.toLower();
}

/// Splits at commas (or semicolons) outside quoted names and angle brackets.
QStringList splitList(const QString& text)
{
    QStringList parts;
    QString current;
    bool quoted = false, escaped = false;
    int angle = 0;
    for (QChar c : text) {
        // Inside a quoted name, a backslash escapes the next character, so an escaped quote does
        // not end the quotes; both characters stay in the part for unquote to handle.
        if (escaped) {
            escaped = false;
        } else if (quoted && c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('<')) {
            ++angle;
        } else if (!quoted && c == QLatin1Char('>')) {
            // Clamped at zero so a stray '>' cannot make later separators look bracketed.
            angle = std::max(0, angle - 1);
        } else if (!quoted && angle == 0 && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last part is always appended, so an empty text gives one empty part and a trailing comma
    // gives an empty last part.
    parts << current;
    return parts;
}

QString unquote(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        QString plain;
        bool escaped = false;
        // Drops the surrounding quotes, and each backslash keeps only the character after it.
        for (QChar c : QStringView(name).mid(1, name.size() - 2)) {
            if (!escaped && c == QLatin1Char('\\')) {
                escaped = true;
                continue;
            }
            escaped = false;
            plain += c;
        }
        return plain;
    }
    return name;
}

/// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    // Empty input gives empty output, with no CR LF at all.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + CrLf;
    return out;
}

/// Text with every line break as CR LF, as text/plain wants it on the wire.
QByteArray canonicalText(const QString& text)
{
    QString t = text;
    // Order matters: CR LF first becomes LF so the lone-CR step cannot turn it into two breaks,
    // then every LF becomes CR LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

/// ASCII text folded at spaces so lines stay short where the words allow.
QByteArray foldAscii(const QString& value, int used)
{
    QByteArray out;
    int line = used;
    const QStringList words = value.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        const QByteArray word = words[i].toLatin1();
        if (i > 0) {
            // A word that would pass column 76 starts a new line that begins with the separating
            // space. The line > 1 test stops a line holding only that space from folding again, so
            // a word longer than the limit stays whole on its own line.
            if (line + 1 + word.size() > MaxLine && line > 1) {
                out += CrLf;
                line = 0;
            }
            out += ' ';
            ++line;
        }
        out += word;
        line += int(word.size());
    }
    return out;
}

QByteArray lastLine(const QByteArray& text)
{
    const qsizetype at = text.lastIndexOf(CrLf);
    // Adding 2 skips the CR LF itself; text without one is all one line.
    return at < 0 ? text : text.mid(at + 2);
}

/// RFC 2231 percent-encoding of one character's UTF-8 bytes.
QByteArray percentEncoded(const QString& character)
{
    static const QByteArray attrChars = "!#$&+-.^_`|~";
    QByteArray out;
    for (char ch : character.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        // RFC 2231 attribute characters pass unchanged, and every other byte becomes %XX in
        // upper-case hex: a space becomes %20, and a Hangul syllable becomes three such triplets.
        if ((b < 0x80 && std::isalnum(b)) || attrChars.contains(ch))
            out += ch;
        else
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

/// The characters of text, a surrogate pair counting as one.
QStringList characters(const QString& text)
{
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Keeping a pair together means no encoded-word or filename section can end between its
        // halves, which would leave invalid UTF-8 on both sides.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            chars << text.mid(i, 2);
            ++i;
        } else {
            chars << text.mid(i, 1);
        }
    }
    return chars;
}

/// A file name without line breaks, controls or folder separators.
QString safeFileName(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        // "a/b\n.pdf" becomes "a_b.pdf"; a name that is blank after trimming becomes "report".
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\')) ? QLatin1Char('_') : c;
    }
    return safe.trimmed().isEmpty() ? QStringLiteral("report") : safe.trimmed();
}

QByteArray rfc5322Date(const QDateTime& now)
{
    // offsetFromUtc is in seconds; in minutes, 540 renders as +0900 and -210 as -0330.
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, whatever the user's language.
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone)
        .toLatin1();
}

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    // toHex doubles the length, so 12 random bytes give 24 hex characters.
    return raw.toHex();
}

} // namespace

bool MailMessage::parseAddress(const QString& text, MailAddress* address, QString* error)
{
    const auto bad = [&](const QString& why) {
        *error = QStringLiteral("전자우편 주소가 올바르지 않습니다: %1 (%2)").arg(text, why);
        return false;
    };
    if (hasLineBreakOrControl(text))
        return bad(QStringLiteral("줄바꿈이나 제어 문자가 있습니다"));
    const QString t = text.trimmed();
    QString name, addr = t;
    // The last '<' starts the address, so any earlier '<' stays part of the display name.
    const qsizetype open = t.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        if (!t.endsWith(QLatin1Char('>')))
            return bad(QStringLiteral("'>'가 없습니다"));
        name = unquote(t.left(open));
        addr = t.mid(open + 1, t.size() - open - 2).trimmed();
    }
    const qsizetype at = addr.lastIndexOf(QLatin1Char('@'));
    // The last '@' separates the local part from the domain, and each side must have at least one
    // character.
    if (at <= 0 || at == addr.size() - 1)
        return bad(QStringLiteral("'사용자@도메인' 형식이 아닙니다"));
    const QString local = addr.left(at);
    if (!validLocalPart(local))
        return bad(QStringLiteral("'@' 앞부분에 쓸 수 없는 문자가 있습니다"));
    const QString domain = asciiDomain(addr.mid(at + 1));
    if (domain.isEmpty())
        return bad(QStringLiteral("도메인이 올바르지 않습니다"));
    address->name = name;
    // The local part is kept as typed; only the domain is normalised.
    address->address = local + QLatin1Char('@') + domain;
    return true;
}

bool MailMessage::parseAddressList(const QString& text, std::vector<MailAddress>* list,
                                   QString* error)
{
    list->clear();
    for (const QString& part : splitList(text)) {
        // Empty entries, such as one after a trailing comma, are skipped, but a blank entry
        // holding a control character is passed on so parseAddress refuses it.
        if (part.trimmed().isEmpty() && !hasLineBreakOrControl(part))
            continue;
        MailAddress a;
        // The first bad entry stops the parse, and list keeps the entries accepted before it.
        if (!parseAddress(part, &a, error))
            return false;
        list->push_back(a);
    }
    return true;
}

QString MailMessage::mimeTypeFor(const QString& extension)
{
    static const QHash<QString, QString> types = {
        {"pdf", "application/pdf"},
        {"html", "text/html"},
        {"htm", "text/html"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
        {"rtf", "application/rtf"},
        {"xml", "application/vnd.ms-excel"}, // the Excel 2003 XML spreadsheet
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"bmp", "image/bmp"},
        {"gif", "image/gif"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
    };
    // toLower makes the lookup case-insensitive, so "PDF" and "pdf" both match.
    return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

bool MailMessage::fail(const QString& error)
{
    // No setter clears m_error, so after one failure isValid stays false for this message.
    m_error = error;
    return false;
}

bool MailMessage::setFrom(const QString& text)
{
    QString error;
    MailAddress a;
    if (!parseAddress(text, &a, &error))
        return fail(QStringLiteral("보내는 사람: ") + error);
    m_from = a;
    return true;
}

bool MailMessage::setTo(const QString& list)
{
    QString error;
    // parseAddressList fills the member directly, so on failure m_to holds what parsed before the
    // bad entry.
    if (!parseAddressList(list, &m_to, &error))
        return fail(QStringLiteral("받는 사람: ") + error);
    return true;
}

bool MailMessage::setCc(const QString& list)
{
    QString error;
    if (!parseAddressList(list, &m_cc, &error))
        return fail(QStringLiteral("참조: ") + error);
    return true;
}

void MailMessage::setSubject(const QString& subject)
{
    // A line break would end the Subject header and let the rest pose as another header.
    QString clean;
    for (QChar c : subject)
        clean += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QLatin1Char(' ') : c;
    // simplified collapses the runs of spaces the replacement can leave and trims both ends.
    m_subject = clean.simplified();
}

void MailMessage::setAttachment(const QByteArray& bytes, const QString& fileName,
                                const QString& mimeType)
{
    m_attachment = bytes;
    m_fileName = safeFileName(fileName);
    // The type comes from the cleaned name's suffix, so "Report.PDF" gets application/pdf.
    m_mimeType = mimeType.isEmpty() ? mimeTypeFor(QFileInfo(m_fileName).suffix()) : mimeType;
}

QStringList MailMessage::recipients() const
{
    QStringList all;
    // To addresses come before Cc addresses; an address listed in both appears twice.
    for (const auto* list : {&m_to, &m_cc})
        for (const MailAddress& a : *list)
            all << a.address;
    return all;
}

bool MailMessage::isValid() const
{
    return m_error.isEmpty() && !m_from.address.isEmpty() && !m_to.empty();
}

QByteArray MailMessage::encodeHeaderText(const QString& value, int used)
{
    // Plain ASCII is only folded, but text that already holds "=?" is encoded too, so a reader
    // cannot mistake it for an encoded-word.
    if (isPlainAscii(value) && !value.contains(QLatin1String("=?")))
        return foldAscii(value, used);
    QByteArray out, word;
    int lineUsed = used;
    const auto capacity = [&lineUsed] {
        // For "Subject: ", used is 9, so room is 67. That leaves 55 base64 characters, and 55 / 4
        // * 3 = 39 bytes, which is 13 Hangul syllables. Continuation lines start at 1, giving room
        // 75 and 45 bytes. The floor of 24 keeps a word usable after a long line start.
        const int room = std::min(MaxEncodedWord, std::max(MaxLine - lineUsed, 24));
        return (room - int(WordStart.size() + WordEnd.size())) / 4 * 3;
    };
    // Each encoded-word after the first goes on its own folded line that starts with a space,
    // which is why lineUsed becomes 1.
    const auto flush = [&] {
        if (!out.isEmpty())
            out += CrLf + ' ';
        out += WordStart + word.toBase64() + WordEnd;
        word.clear();
        lineUsed = 1;
    };
    for (const QString& c : characters(value)) {
        const QByteArray bytes = c.toUtf8();
        // Characters are added whole, and a new word starts only after a non-empty one, so a
        // single character that exceeds the capacity still goes out alone.
        if (!word.isEmpty() && word.size() + bytes.size() > capacity())
            flush();
        word += bytes;
    }
    if (!word.isEmpty() || out.isEmpty())
        flush();
    return out;
}

QByteArray MailMessage::encodeMailbox(const MailAddress& address, int used)
{
    const QByteArray addr = address.address.toLatin1();
    if (address.name.isEmpty())
        return addr;
    QByteArray out;
    if (isPlainAscii(address.name) && !address.name.contains(QLatin1String("=?"))) {
        QString quoted = address.name;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        out = '"' + quoted.toLatin1() + '"';
    } else {
        out = encodeHeaderText(address.name, used);
    }
    // If the name folded, only its last line counts; otherwise the columns used before the name
    // are added.
    const int line = int(lastLine(out).size()) + (out.contains(CrLf) ? 0 : used);
    // The 3 covers the space and the two angle brackets; if they would pass column 76, the address
    // moves to a continuation line.
    out += (line + addr.size() + 3 > MaxLine) ? CrLf + " <" : QByteArray(" <");
    return out + addr + '>';
}

QByteArray MailMessage::attachmentHeaders(const QString& fileName, const QString& mimeType)
{
    const QString name = safeFileName(fileName);
    QByteArray type = "Content-Type: " + mimeType.toLatin1() + ';';
    QByteArray disposition = "Content-Disposition: attachment;";
    // A plain ASCII name without a quote or backslash fits both parameters as a simple quoted
    // string.
    if (isPlainAscii(name) && !name.contains(QLatin1Char('"')) &&
        !name.contains(QLatin1Char('\\'))) {
        type += CrLf + " name=\"" + name.toLatin1() + '"';
        disposition += CrLf + " filename=\"" + name.toLatin1() + '"';
        return type + CrLf + disposition;
    }
    // Older readers take the RFC 2047 name of the Content-Type; the rest read RFC 2231.
    QByteArray words;
    if (isPlainAscii(name)) {
        // A plain name with a quote or backslash is escaped for the quoted Content-Type value and
        // still gets the RFC 2231 form below.
        words = name.toLatin1().replace('\\', "\\\\").replace('"', "\\\"");
    } else {
        words = encodeHeaderText(name, 1);
        // Removing the CR LFs leaves the encoded-words separated by single spaces inside one
        // quoted value.
        words.replace(CrLf, QByteArray());
    }
    type += CrLf + " name=\"" + words + '"';
    QList<QByteArray> sections{QByteArray()};
    for (const QString& c : characters(name)) {
        const QByteArray piece = percentEncoded(c);
        // Each section holds at most 54 encoded characters, adding whole characters only; a Hangul
        // syllable takes 9, so six fit.
        if (!sections.last().isEmpty() && sections.last().size() + piece.size() > 54)
            sections << QByteArray();
        sections.last() += piece;
    }
    // One section is written as filename*. Several are numbered filename*0*, filename*1* and so
    // on; only the first carries the UTF-8'' prefix, and every section but the last ends in ';'.
    if (sections.size() == 1) {
        disposition += CrLf + " filename*=UTF-8''" + sections[0];
    } else {
        for (int i = 0; i < sections.size(); ++i)
            disposition += CrLf + " filename*" + QByteArray::number(i) +
                           "*=" + (i == 0 ? "UTF-8''" : "") + sections[i] +
                           (i + 1 < sections.size() ? ";" : "");
    }
    return type + CrLf + disposition;
}

QByteArray MailMessage::addressHeader(const char* name, const std::vector<MailAddress>& list) const
{
    QByteArray header = QByteArray(name) + ": ";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            header += ',' + CrLf + ' ';
        // The first mailbox continues the "Name: " line; later ones start on a continuation line
        // after the comma, at column 1.
        header += encodeMailbox(list[i], i == 0 ? int(header.size()) : 1);
    }
    return header + CrLf;
}

QByteArray MailMessage::toBytes() const
{
    // Delimiter lines start with "--", and the base64 alphabet has no '-' or '_', so no line of a
    // base64 part can match one.
    const QByteArray boundary = "=_orvel_" + randomHex(12);
    const QByteArray domain = m_from.address.mid(m_from.address.indexOf('@') + 1).toLatin1();
    QByteArray m;
    // Date and Message-ID are made on each call, so two calls give different bytes.
    m += "Date: " + rfc5322Date(QDateTime::currentDateTime()) + CrLf;
    m += addressHeader("From", {m_from});
    m += addressHeader("To", m_to);
    if (!m_cc.empty())
        m += addressHeader("Cc", m_cc);
    // 9 is the length of "Subject: ", the column where the value starts.
    m += "Subject: " + encodeHeaderText(m_subject, 9) + CrLf;
    m += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' +
         randomHex(8) + '@' + domain + '>' + CrLf;
    m += "MIME-Version: 1.0" + CrLf;
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + CrLf;
    // Readers that understand MIME skip this text before the first boundary.
    m += CrLf + "This is a multi-part message in MIME format." + CrLf;

    m += CrLf + "--" + boundary + CrLf;
    m += "Content-Type: text/plain; charset=UTF-8" + CrLf;
    m += "Content-Transfer-Encoding: base64" + CrLf + CrLf;
    m += base64Lines(canonicalText(m_body));
    // Only setAttachment sets m_fileName, and it never leaves it empty, so this part appears
    // exactly when an attachment was given.
    if (!m_fileName.isEmpty()) {
        m += CrLf + "--" + boundary + CrLf;
        m += attachmentHeaders(m_fileName, m_mimeType) + CrLf;
        m += "Content-Transfer-Encoding: base64" + CrLf + CrLf;
        m += base64Lines(m_attachment);
    }
    // The boundary followed by "--" ends the multipart body.
    m += CrLf + "--" + boundary + "--" + CrLf;
    return m;
}

} // namespace orvel::report
