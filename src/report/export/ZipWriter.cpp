/*
 * Writes a ZIP archive front to back: addFile writes an entry's local header and data at once and
 * records the entry, and finish then writes the central directory and the end record. Every byte
 * goes through put, so m_offset always equals the bytes written; it supplies each entry's offset
 * and the directory's start. A fixed date makes equal input give equal archives. On top of this,
 * odfMetaXml builds meta.xml, and writeOdfPackage assembles an OpenDocument package with its
 * manifest.
 */
#include "report/export/ZipWriter.h"

#include <QXmlStreamWriter>
#include <QtEndian>
#include <zlib.h>

namespace orvel::report
{

namespace
{

// 1980-01-01 00:00 in DOS date and time: archives come out the same for the same input.
constexpr quint16 DosTime = 0;
// DOS dates keep the year since 1980 in bits 9–15, the month in bits 5–8 and the day in bits 0–4.
// This one is year 0, month 1, day 1.
constexpr quint16 DosDate = (0 << 9) | (1 << 5) | 1;
// General purpose flag: names and comments are UTF-8.
constexpr quint16 Utf8Names = 1 << 11;

void le16(QByteArray* out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out->append(b, 2);
}

void le32(QByteArray* out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out->append(b, 4);
}

// Raw deflate (no zlib header), what ZIP's method 8 holds.
bool deflateRaw(const QByteArray& in, QByteArray* out)
{
    z_stream z{};
    // Negative window bits select a raw deflate stream without the zlib header and checksum.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    // deflateBound sizes the output so a single Z_FINISH call can finish the stream.
    out->resize(qsizetype(deflateBound(&z, uLong(in.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    const int rc = deflate(&z, Z_FINISH);
    // The buffer shrinks to the bytes actually produced, even on failure.
    out->resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Z_STREAM_END means all input was consumed and the stream is complete.
    return rc == Z_STREAM_END;
}

} // namespace

bool ZipWriter::put(const QByteArray& bytes)
{
    if (m_device->write(bytes) != bytes.size()) {
        m_error = QStringLiteral("cannot write the archive: %1").arg(m_device->errorString());
        return false;
    }
    // This running total supplies every entry's header offset and the central directory's start.
    m_offset += quint32(bytes.size());
    return true;
}

bool ZipWriter::addFile(const QString& name, const QByteArray& data, bool compress)
{
    // Without the 64-bit extensions an archive stays under 4 GiB.
    if (quint64(m_offset) + quint64(data.size()) * 2 + 65536 > 0xFFFFFFFFull) {
        m_error = QStringLiteral("the archive would exceed 4 GiB");
        return false;
    }
    Entry e;
    e.name = name.toUtf8();
    // The CRC covers the uncompressed data. crc32(0, nullptr, 0) gives zlib's starting value.
    e.crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                          uInt(data.size())));
    e.size = quint32(data.size());
    e.offset = m_offset;
    QByteArray packed;
    // Deflate is kept only when asked for, when the data is non-empty and when it actually shrinks
    // the data. Otherwise the data is stored with method 0 and equal sizes.
    if (compress && !data.isEmpty() && deflateRaw(data, &packed) && packed.size() < data.size()) {
        e.method = 8;
    } else {
        packed = data;
        e.method = 0;
    }
    e.compressedSize = quint32(packed.size());

    QByteArray header;
    // This is the local file header signature. 20 is the version needed, 2.0, and the extra field
    // length is 0.
    le32(&header, 0x04034b50);
    le16(&header, 20);
    le16(&header, Utf8Names);
    le16(&header, e.method);
    le16(&header, DosTime);
    le16(&header, DosDate);
    le32(&header, e.crc);
    le32(&header, e.compressedSize);
    le32(&header, e.size);
    le16(&header, quint16(e.name.size()));
    le16(&header, 0);
    header += e.name;
    if (!put(header) || !put(packed))
        return false;
    // The entry is recorded only after its bytes were written, so the directory lists only
    // complete entries.
    m_entries.push_back(std::move(e));
    return true;
}

bool ZipWriter::finish()
{
    // The central directory starts right after the last entry's data.
    const quint32 start = m_offset;
    QByteArray dir;
    for (const Entry& e : m_entries) {
        le32(&dir, 0x02014b50);
        le16(&dir, 20); // made by: MS-DOS compatible, 2.0
        le16(&dir, 20);
        le16(&dir, Utf8Names);
        le16(&dir, e.method);
        le16(&dir, DosTime);
        le16(&dir, DosDate);
        le32(&dir, e.crc);
        le32(&dir, e.compressedSize);
        le32(&dir, e.size);
        le16(&dir, quint16(e.name.size()));
        le16(&dir, 0); // extra
        le16(&dir, 0); // comment
        le16(&dir, 0); // disk
        le16(&dir, 0); // internal attributes
        le32(&dir, 0); // external attributes
        // This points back at the entry's local header.
        le32(&dir, e.offset);
        dir += e.name;
    }
    QByteArray end;
    le32(&end, 0x06054b50);
    le16(&end, 0);
    le16(&end, 0);
    le16(&end, quint16(m_entries.size()));
    le16(&end, quint16(m_entries.size()));
    le32(&end, quint32(dir.size()));
    // The end record gives the directory's size and start, and the archive comment length is 0.
    le32(&end, start);
    le16(&end, 0);
    return put(dir) && put(end);
}

QByteArray odfMetaXml(const QString& title)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("office:document-meta"));
    w.writeAttribute(QStringLiteral("xmlns:office"),
                     QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0"));
    w.writeAttribute(QStringLiteral("xmlns:meta"),
                     QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"));
    w.writeAttribute(QStringLiteral("xmlns:dc"),
                     QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
    w.writeStartElement(QStringLiteral("office:meta"));
    w.writeTextElement(QStringLiteral("meta:generator"), QStringLiteral("Orvel"));
    // Characters XML 1.0 forbids are dropped: a title is data, not markup.
    QString clean;
    // Control characters below 0x20 are dropped, except tab and newline, so "A\x01B" becomes "AB"
    // and a carriage return is removed too.
    for (const QChar c : title)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            clean += c;
    // No dc:title is written when nothing is left of the title.
    if (!clean.isEmpty())
        w.writeTextElement(QStringLiteral("dc:title"), clean);
    // Ending the document also closes office:meta and the root element.
    w.writeEndDocument();
    return bytes;
}

bool writeOdfPackage(QIODevice* device, const QString& mimeType, const QByteArray& contentXml,
                     const QByteArray& stylesXml, const QByteArray& metaXml, QString* error)
{
    // This is the same package with no further files.
    return writeOdfPackage(device, mimeType, contentXml, stylesXml, metaXml, {}, error);
}

bool writeOdfPackage(QIODevice* device, const QString& mimeType, const QByteArray& contentXml,
                     const QByteArray& stylesXml, const QByteArray& metaXml,
                     const std::vector<OdfEntry>& extra, QString* error)
{
    QByteArray extraManifest;
    // Paths and media types are escaped because they sit inside quoted attribute values.
    for (const OdfEntry& e : extra)
        extraManifest += " <manifest:file-entry manifest:full-path=\"" +
                         e.path.toHtmlEscaped().toUtf8() + "\" manifest:media-type=\"" +
                         e.mediaType.toHtmlEscaped().toUtf8() + "\"/>\n";
    const QByteArray manifest =
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest "
                          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                          "manifest:version=\"1.2\">\n"
                          " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
                          "manifest:media-type=\"") +
        mimeType.toUtf8() +
        QByteArrayLiteral("\"/>\n"
                          " <manifest:file-entry manifest:full-path=\"content.xml\" "
                          "manifest:media-type=\"text/xml\"/>\n"
                          " <manifest:file-entry manifest:full-path=\"styles.xml\" "
                          "manifest:media-type=\"text/xml\"/>\n"
                          " <manifest:file-entry manifest:full-path=\"meta.xml\" "
                          "manifest:media-type=\"text/xml\"/>\n") +
        extraManifest + QByteArrayLiteral("</manifest:manifest>\n");
    ZipWriter zip(device);
    // The mimetype entry goes first and stored, as OpenDocument readers expect to find it at the
    // archive's start. The && chain stops at the first failing entry.
    bool ok = zip.addFile(QStringLiteral("mimetype"), mimeType.toUtf8(), false) &&
              zip.addFile(QStringLiteral("META-INF/manifest.xml"), manifest) &&
              zip.addFile(QStringLiteral("content.xml"), contentXml) &&
              zip.addFile(QStringLiteral("styles.xml"), stylesXml) &&
              zip.addFile(QStringLiteral("meta.xml"), metaXml);
    // Further files follow the XML parts, with each one's own compress choice, until one fails.
    for (size_t i = 0; ok && i < extra.size(); ++i)
        ok = zip.addFile(extra[i].path, extra[i].data, extra[i].compress);
    // The central directory is written only when every entry succeeded.
    ok = ok && zip.finish();
    if (!ok && error)
        *error = zip.errorString();
    return ok;
}

} // namespace orvel::report
