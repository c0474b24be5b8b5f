#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace orvel::report
{

/// A ZIP archive written in one pass to a device: entries stored or deflated (zlib),
/// names in UTF-8, then the central directory. The packaging of the office formats.
class ZipWriter
{
public:
    explicit ZipWriter(QIODevice* device) : m_device(device) {}

    /// Appends one entry; false on a write error (see errorString()).
    bool addFile(const QString& name, const QByteArray& data, bool compress = true);
    /// Writes the central directory; the archive is complete when this answers true.
    bool finish();
    QString errorString() const { return m_error; }

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressedSize = 0, size = 0;
        quint32 offset = 0;
        quint16 method = 0;
    };
    bool put(const QByteArray& bytes);

    QIODevice* m_device;
    std::vector<Entry> m_entries;
    quint32 m_offset = 0;
    QString m_error;
};

/// The meta part (meta.xml) of an OpenDocument package: the generator and the title.
QByteArray odfMetaXml(const QString& title);

/// An OpenDocument package: the uncompressed mimetype entry first, then the manifest and
/// the given XML parts. False on a write error, with the reason in *error.
bool writeOdfPackage(QIODevice* device, const QString& mimeType, const QByteArray& contentXml,
                     const QByteArray& stylesXml, const QByteArray& metaXml, QString* error);

/// A further file of an OpenDocument package (a picture ...), listed in the manifest.
struct OdfEntry {
    QString path;
    QByteArray data;
    QString mediaType;
    bool compress = true;
};

/// The same package with further files after the XML parts.
bool writeOdfPackage(QIODevice* device, const QString& mimeType, const QByteArray& contentXml,
                     const QByteArray& stylesXml, const QByteArray& metaXml,
                     const std::vector<OdfEntry>& extra, QString* error);

} // namespace orvel::report
