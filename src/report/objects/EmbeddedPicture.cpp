#include "report/objects/EmbeddedPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <vector>

namespace orvel::report::objects
{

namespace
{

// Candidates tried per signature: a blob full of "BM" pairs must not make this slow.
constexpr int MaxCandidates = 32;

/// Whether a "BM" at offset starts a plausible bitmap file header: a size that is no
/// smaller than the headers, zero reserved fields and pixels after the headers.
bool plausibleBitmap(const QByteArray& blob, qsizetype at)
{
    if (blob.size() - at < 26)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(blob.constData() + at);
    const quint32 size = qFromLittleEndian<quint32>(h + 2);
    const quint32 reserved = qFromLittleEndian<quint32>(h + 6);
    const quint32 offset = qFromLittleEndian<quint32>(h + 10);
    return size >= 26 && reserved == 0 && offset >= 26 && offset < size;
}

QImage readAt(const QByteArray& blob, qsizetype at)
{
    QByteArray bytes = QByteArray::fromRawData(blob.constData() + at, blob.size() - at);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace

QImage findEmbeddedPicture(const QByteArray& blob)
{
    static const QByteArray signatures[] = {QByteArray("\x89PNG\r\n\x1a\n", 8),
                                            QByteArray("\xFF\xD8\xFF", 3), QByteArray("BM"),
                                            QByteArray("GIF87a"), QByteArray("GIF89a")};
    std::vector<qsizetype> starts;
    for (const QByteArray& sig : signatures) {
        qsizetype at = blob.indexOf(sig);
        for (int n = 0; at >= 0 && n < MaxCandidates; ++n) {
            if (sig != "BM" || plausibleBitmap(blob, at))
                starts.push_back(at);
            at = blob.indexOf(sig, at + 1);
        }
    }
    std::sort(starts.begin(), starts.end());
    for (qsizetype at : starts) {
        QImage img = readAt(blob, at);
        if (!img.isNull())
            return img;
    }
    return {};
}

QImage pictureFromHex(const QString& hex)
{
    const QString t = hex.trimmed();
    if (t.isEmpty())
        return {};
    return findEmbeddedPicture(QByteArray::fromHex(t.toLatin1()));
}

} // namespace orvel::report::objects
