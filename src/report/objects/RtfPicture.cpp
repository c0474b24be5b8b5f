/*
 * Collects one RTF picture: start() resets all state, property() records format, goal size and
 * scale, hexByte() and binary() gather the data, and finish() checks it and writes it into a
 * picture run. Bad input only sets m_damaged, which makes later bytes be dropped and finish() give
 * false, so reading goes on without the picture.
 */
#include "report/objects/RtfPicture.h"

namespace orvel::report::objects::rtf
{

namespace
{

constexpr int MaxScale = 1000;       // percent
// E.g. a goal width of 1440 twips is 96 pixels.
constexpr double TwipsPerPixel = 15; // 1440 twips an inch, 96 template pixels an inch

} // namespace

void RtfPicture::start()
{
    *this = RtfPicture();
}

void RtfPicture::property(PictProp prop, bool hasParam, int param)
{
    switch (prop) {
    case PictProp::Png:
        m_format = richpicture::Format::Png;
        break;
    case PictProp::Jpeg:
        m_format = richpicture::Format::Jpeg;
        break;
    case PictProp::Other:
        m_damaged = true; // a format not drawn here: nothing to collect
        m_bytes.clear();
        break;
    case PictProp::GoalWidth:
        m_goalWidth = param;
        break;
    case PictProp::GoalHeight:
        m_goalHeight = param;
        break;
    case PictProp::ScaleX:
        // A \picscalex without a number falls back to 100 percent.
        m_scaleX = hasParam ? param : 100;
        break;
    case PictProp::ScaleY:
        m_scaleY = hasParam ? param : 100;
        break;
    case PictProp::Width:
    case PictProp::Height:
        // The picture's own extent, in units that depend on its format: its size is
        // taken from its data instead.
        break;
    }
}

void RtfPicture::append(char byte)
{
    if (m_damaged)
        return;
    // Past the size limit the whole picture is dropped and its buffer freed, not kept cut short.
    if (m_bytes.size() >= richpicture::MaxBytes) {
        m_damaged = true;
        m_bytes = QByteArray();
        return;
    }
    m_bytes.append(byte);
}

void RtfPicture::hexByte(uchar b)
{
    // Blanks between hex digits are allowed and do not break a pair.
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n')
        return;
    const int digit = hexDigit(char(b));
    if (digit < 0) {
        m_damaged = true;
        return;
    }
    if (m_high < 0) {
        m_high = digit;
        return;
    }
    append(char(m_high * 16 + digit));
    m_high = -1;
}

void RtfPicture::binary(QByteArrayView bytes, bool complete)
{
    // Binary data in the middle of a hex pair, or cut short, damages the picture; the size test
    // compares against the room left rather than adding the two sizes.
    if (!complete || m_high >= 0 || bytes.size() > richpicture::MaxBytes - m_bytes.size()) {
        m_damaged = true;
        return;
    }
    if (!m_damaged)
        m_bytes.append(bytes);
}

bool RtfPicture::finish(RichRun* look, qsizetype* budget)
{
    // The bytes are taken out first, so the buffer is empty whatever the outcome.
    const QByteArray bytes = std::exchange(m_bytes, QByteArray());
    if (m_damaged || m_high >= 0 || bytes.isEmpty() || bytes.size() > *budget ||
        m_format == richpicture::Format::None)
        return false;
    if (m_scaleX <= 0 || m_scaleY <= 0 || m_scaleX > MaxScale || m_scaleY > MaxScale ||
        m_goalWidth < 0 || m_goalHeight < 0)
        return false;
    const QSize pixels = richpicture::check(bytes, m_format);
    if (pixels.isEmpty())
        return false;
    // Without a goal size the picture shows one pixel per template pixel.
    const double w =
        (m_goalWidth > 0 ? m_goalWidth / TwipsPerPixel : pixels.width()) * m_scaleX / 100.0;
    const double h =
        (m_goalHeight > 0 ? m_goalHeight / TwipsPerPixel : pixels.height()) * m_scaleY / 100.0;
    // E.g. a goal width of 2880 twips at scale 50 gives 192 * 0.5 = 96 pixels; a side under half a
    // pixel is rejected.
    if (w > richpicture::MaxSide || h > richpicture::MaxSide || w < 0.5 || h < 0.5)
        return false;
    look->image = bytes;
    look->imageWidth = w;
    look->imageHeight = h;
    // The run's text is one object replacement character standing for the picture.
    look->text = QString(QChar(0xFFFC));
    *budget -= bytes.size();
    return true;
}

} // namespace orvel::report::objects::rtf
