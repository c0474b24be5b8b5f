/*
 * Recognises PNG and JPEG bytes by their leading signature and decodes them only within the limits
 * set in RichPicture.h. Both check and decode go through read, which tests the byte count and the
 * pixel count the header declares before it decodes anything.
 */
#include "report/objects/RichPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace orvel::report::objects::richpicture
{

namespace
{

const char* formatName(Format f)
{
    return f == Format::Png ? "png" : "jpeg";
}

/// Reads the picture after checking its declared size, so a damaged header cannot make
/// the decoder allocate without bound.
QImage read(const QByteArray& bytes, Format format)
{
    // Refused before any reader exists: no known format, or more than MaxBytes.
    if (format == Format::None || bytes.size() > MaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatName(format));
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    // size() reads only the header. Its area is computed in 64 bits, so large sides cannot
    // overflow before they are compared with MaxPixels.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MaxPixels)
        return {};
    QImage image;
    // A picture that decodes to a size other than the header declared is treated as damaged.
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

} // namespace

Format formatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return Format::Png;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return Format::Jpeg;
    return Format::None;
}

QSize check(const QByteArray& bytes, Format format)
{
    if (formatOf(bytes) != format)
        return {};
    return read(bytes, format).size();
}

QImage decode(const QByteArray& bytes)
{
    return read(bytes, formatOf(bytes));
}

} // namespace orvel::report::objects::richpicture
