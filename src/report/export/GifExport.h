#pragma once

#include "report/export/ImageExport.h"

namespace orvel::report
{

/// GIF page image: the page reduced to a palette of at most 256 colours, written as a
/// GIF89a through giflib (Qt reads GIF but cannot write it).
class GifExport : public ImageExport
{
public:
    GifExport() : ImageExport("GIF", QStringLiteral("gif"), QStringLiteral("GIF")) {}

    /// The largest width or height a GIF can hold.
    static constexpr int MaxSide = 65535;

    /// The image as 8-bit indexes into a colour table of at most 256 entries. Colours
    /// are kept exactly when there are few enough (a page of black text on white and a
    /// few filled shapes); otherwise the most frequent ones stay exact and the rest go
    /// to the nearest entry of an even colour cube, so text keeps its crisp black.
    static QImage toPalette(const QImage& image);

protected:
    bool encode(const QImage& image, QIODevice* device) override;
};

} // namespace orvel::report
