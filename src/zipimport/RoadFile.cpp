/*
 * Opens a road-name address file, decides once whether it is UTF-8 or CP949, then streams its
 * lines as CP949 bytes for the importer. open() judges the encoding from a byte-order mark or from
 * a 64 KiB sample that it peeks without consuming. Only the mark itself is read past. next() reads
 * one line at a time and reports a problem per line instead of failing the whole file.
 * lineNumber() and progress() both follow that read position.
 */
#include "zipimport/RoadFile.h"

#include "data/Cp949.h"

#include <QStringDecoder>

namespace orvel::zipimport
{

namespace
{

bool validUtf8(const QByteArray& bytes)
{
    // A stateless decoder judges each sample on its own, with nothing carried between calls.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is taken.
    const QString text = decoder(bytes);
    return !text.isNull() && !decoder.hasError();
}

bool hasNonAscii(const QByteArray& bytes)
{
    // Bytes below 0x80 are ASCII, which reads the same in both encodings.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// The first character of the text that CP949 cannot hold, for the message.
QString firstUnencodable(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A high surrogate with a following unit is tested as one two-unit character. A lone one
        // at the end is tested alone.
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (!cp949::canEncode(c))
            return c;
        // Skips the low surrogate that was just tested with its pair.
        i += n - 1;
    }
    return {};
}

} // namespace

bool RoadFile::open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    // error must point to a string; it is written only when the file fails to open.
    if (!m_file.open(QIODevice::ReadOnly)) {
        *error = m_file.errorString();
        return false;
    }
    QByteArray head = m_file.peek(64 * 1024);
    m_bom = head.startsWith("\xEF\xBB\xBF");
    if (m_bom) {
        m_encoding = Encoding::Utf8;
        // The three mark bytes are consumed so that the first line starts with its own text, which
        // matters for header detection.
        m_file.read(3);
        return true;
    }
    // A cut multi-byte character at the end of the sample must not count against UTF-8.
    if (head.size() == 64 * 1024 && head.lastIndexOf('\n') > 0)
        head.truncate(head.lastIndexOf('\n'));
    // A sample with no non-ASCII bytes is taken as CP949. Since ASCII lines pass through
    // unchanged, this matters only for non-ASCII lines later in the file.
    m_encoding = hasNonAscii(head) && validUtf8(head) ? Encoding::Utf8 : Encoding::Cp949;
    return true;
}

bool RoadFile::next(QByteArray* cp949, QString* problem)
{
    problem->clear();
    cp949->clear();
    if (m_file.atEnd())
        return false;
    QByteArray line = m_file.readLine();
    ++m_line;
    // Strips any run of trailing CR and LF bytes, so both Windows and Unix line ends are removed.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Pure ASCII lines are returned as they are, with no conversion.
    if (!hasNonAscii(line)) {
        *cp949 = line;
        return true;
    }
    if (m_encoding == Encoding::Cp949) {
        // CP949 bytes are checked by decoding them; any replacement character means a bad byte,
        // and cp949 stays empty.
        if (cp949::decode(line).contains(QChar::ReplacementCharacter)) {
            *problem = QStringLiteral("bytes that are not CP949");
            return true;
        }
        *cp949 = line;
        return true;
    }
    // Each line of a UTF-8 file is decoded and then encoded to CP949.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
    if (decoder.hasError()) {
        *problem = QStringLiteral("bytes that are not UTF-8");
        return true;
    }
    QByteArray encoded = cp949::encode(text);
    // The codec writes "?" for a character it has no form for.
    if (encoded.count('?') != text.count(QLatin1Char('?'))) {
        *problem = QStringLiteral("text CP949 cannot hold: '%1'").arg(firstUnencodable(text));
        return true;
    }
    *cp949 = std::move(encoded);
    return true;
}

double RoadFile::progress() const
{
    const qint64 size = m_file.size();
    // An empty file reports 1.0, as if fully read.
    return size > 0 ? double(m_file.pos()) / double(size) : 1.0;
}

} // namespace orvel::zipimport
