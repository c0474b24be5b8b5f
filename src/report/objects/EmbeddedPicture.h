#pragma once

// Internal to report/objects: pictures found inside stored binary blobs.

#include <QByteArray>
#include <QImage>

namespace orvel::report::objects
{

/// The first picture file (PNG, JPEG, BMP or GIF) inside a blob such as a stored OLE
/// object or metafile, found by its file signature wherever it starts and accepted only
/// when it reads; a null image when there is none.
QImage findEmbeddedPicture(const QByteArray& blob);

/// The picture in a hex-encoded template value; a null image when there is none.
QImage pictureFromHex(const QString& hex);

} // namespace orvel::report::objects
