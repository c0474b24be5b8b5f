/*
 * Reduces a page image to at most 256 colours and streams it as a GIF through giflib's write
 * callback. toPalette counts colours in runs, orders them by frequency and either keeps them all
 * exactly or builds a table of a 216-colour cube plus the most frequent colours the cube lacks.
 * Pixels whose colour is not in the table go to the nearest entry, cached in the same hash as the
 * exact ones. encode checks the size, pads the table to a power of two and writes the screen
 * descriptor, the image descriptor and every line, then closes. A device failure caught by the
 * callback is reported ahead of giflib's own error code.
 */
#include "report/export/GifExport.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace orvel::report
{

namespace
{

constexpr int PaletteSize = 256;

/// Where giflib's output goes: the device, remembering its first failure.
struct DeviceSink {
    QIODevice* device = nullptr;
    QString error;
};

// Once a write has failed, every later call returns 0 without touching the device, so the sink
// keeps the first failure; a short count tells giflib the write failed.
int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* sink = static_cast<DeviceSink*>(gif->UserData);
    if (!sink->error.isEmpty())
        return 0;
    if (sink->device->write(reinterpret_cast<const char*>(bytes), length) != length) {
        sink->error = sink->device->errorString();
        if (sink->error.isEmpty())
            sink->error = QStringLiteral("the device refused the data");
        return 0;
    }
    return length;
}

/// How many pixels have each colour (alpha ignored: page images are opaque).
QHash<QRgb, qint64> colourCounts(const QImage& rgb)
{
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            const QRgb c = line[x];
            int run = 1;
            while (x + run < rgb.width() && line[x + run] == c)
                ++run;
            // Alpha is forced to opaque so the keys match the lookups in toPalette, which force it
            // the same way.
            counts[c | 0xff000000u] += run;
            x += run;
        }
    }
    return counts;
}

/// The colours by how often they occur, most frequent first (ties by value, so the
/// table does not depend on hash order).
std::vector<QRgb> byFrequency(const QHash<QRgb, qint64>& counts)
{
    std::vector<std::pair<qint64, QRgb>> order;
    order.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<QRgb> colours;
    colours.reserve(order.size());
    for (const auto& [count, colour] : order)
        colours.push_back(colour);
    return colours;
}

/// A 6x6x6 colour cube, then the most frequent colours the cube lacks.
QList<QRgb> mixedTable(const std::vector<QRgb>& frequent)
{
    QList<QRgb> table;
    // Six levels a channel in steps of 51 (0, 51 ... 255) give 216 entries, leaving 40 places for
    // frequent colours.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.append(qRgb(r * 51, g * 51, b * 51));
    for (QRgb c : frequent) {
        if (table.size() == PaletteSize)
            break;
        if (!table.contains(c))
            table.append(c);
    }
    return table;
}

// Squared RGB distance, at most 3 * 255 * 255 = 195075, so it fits an int; on a tie the lower
// index wins.
int nearest(const QList<QRgb>& table, QRgb c)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < table.size(); ++i) {
        const int dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]),
                  db = qBlue(c) - qBlue(table[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

QString gifErrorText(int code)
{
    // GifErrorString can give null for a code it does not know, hence the numeric text.
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("giflib error %1").arg(code);
}

} // namespace

QImage GifExport::toPalette(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::vector<QRgb> frequent = byFrequency(colourCounts(rgb));
    // With 256 colours or fewer the table is exactly the colours found, so every pixel has an
    // exact entry and nearest() is never needed.
    const QList<QRgb> table = frequent.size() <= PaletteSize
                                  ? QList<QRgb>(frequent.begin(), frequent.end())
                                  : mixedTable(frequent);
    // index first holds the table's own colours; below it also caches the nearest entry of each
    // colour seen that the table lacks, so each such colour is searched once.
    QHash<QRgb, uchar> index;
    for (int i = 0; i < table.size(); ++i)
        index.insert(table[i], uchar(i));

    // An Indexed8 image of the full size can fail to allocate, giving a null image that encode
    // reports as lack of memory.
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(table);
    out.setDotsPerMeterX(rgb.dotsPerMeterX());
    out.setDotsPerMeterY(rgb.dotsPerMeterY());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = in[x] | 0xff000000u;
            auto it = index.constFind(c);
            if (it == index.cend())
                it = index.insert(c, uchar(nearest(table, c)));
            to[x] = it.value();
        }
    }
    return out;
}

bool GifExport::encode(const QImage& image, QIODevice* device)
{
    // Checked before the palette work, since GIF stores width and height in 16 bits.
    if (image.width() > MaxSide || image.height() > MaxSide) {
        m_error = QStringLiteral("the page image is too large for GIF (at most %1 pixels a side)")
                      .arg(MaxSide);
        return false;
    }
    const QImage indexed = toPalette(image);
    if (indexed.isNull()) {
        m_error = QStringLiteral("not enough memory for the page image");
        return false;
    }
    // giflib wants a power of two table entries; the unused ones stay black.
    const QList<QRgb> table = indexed.colorTable();
    // Starts at 2, so a one-colour page still gets a table of two entries; 40 colours give 64, and
    // 256 stay 256.
    int entries = 2;
    while (entries < table.size())
        entries *= 2;
    std::vector<GifColorType> colours(entries, GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colours[i] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                  GifByteType(qBlue(table[i]))};

    DeviceSink sink{device, {}};
    int error = 0;
    // The sink is giflib's user data, read back by writeToDevice; on failure error holds giflib's
    // code.
    GifFileType* gif = EGifOpen(&sink, writeToDevice, &error);
    if (!gif) {
        m_error = QStringLiteral("cannot start the GIF image: %1").arg(gifErrorText(error));
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    // Asks giflib to write the GIF89a header.
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) ==
                         GIF_OK; // the file keeps its own copy of the table
    GifFreeMapObject(map);
    ok = ok &&
         EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(indexed.width()); // giflib may change the line it is given
    for (int y = 0; ok && y < indexed.height(); ++y) {
        std::memcpy(line.data(), indexed.constScanLine(y), line.size());
        ok = EGifPutLine(gif, line.data(), int(line.size())) == GIF_OK;
    }
    // Read before closing, because EGifCloseFile frees gif.
    const int gifError = gif->Error;
    int closeError = 0;
    const bool closed = EGifCloseFile(gif, &closeError) == GIF_OK; // frees gif in any case
    // A device failure recorded by the callback fails the export even when giflib reported
    // success.
    if (ok && closed && sink.error.isEmpty())
        return true;
    // The device's message is preferred; otherwise the code of the step that failed: the write
    // steps' if they failed, else the close's.
    QString reason = sink.error;
    if (reason.isEmpty())
        reason = gifErrorText(!ok ? gifError : closeError);
    m_error = QStringLiteral("cannot write the GIF image: %1").arg(reason);
    return false;
}

} // namespace orvel::report
