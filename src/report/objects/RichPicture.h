#pragma once

// Pictures inside rich text: the limits they keep and how their bytes are checked and
// decoded.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace orvel::report::objects::richpicture
{

enum class Format { None, Png, Jpeg };

/// Encoded bytes one picture may take, and all pictures of one document together.
inline constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
inline constexpr qsizetype MaxDocumentBytes = 12 * 1024 * 1024;
/// Largest side a picture is shown at, in template pixels (22 inches at 96 dpi).
inline constexpr double MaxSide = 2112;
/// Largest decoded picture, in pixels.
inline constexpr qint64 MaxPixels = 25'000'000;

/// The format the bytes start like (PNG or JPEG signature).
Format formatOf(const QByteArray& bytes);
/// The picture's size in pixels when the bytes hold a whole PNG or JPEG picture of the
/// format within the limits; an empty size otherwise.
QSize check(const QByteArray& bytes, Format format);
/// The picture decoded; a null image for bytes that hold no picture within the limits.
QImage decode(const QByteArray& bytes);

} // namespace orvel::report::objects::richpicture
