#pragma once

// Internal to the RTF reader: one {\pict ...} group collected into a picture run.

#include "report/objects/RichDocument.h"
#include "report/objects/RichPicture.h"
#include "report/objects/RtfWords.h"

#include <QByteArrayView>

namespace orvel::report::objects::rtf
{

/// The data and sizes of the picture being read. PNG and JPEG pictures become picture runs
/// at their goal size (\picwgoal, \pichgoal in twips, scaled by \picscalex, \picscaley);
/// other formats, damaged data (odd or stray hex digits, data cut short) and pictures
/// beyond the limits of RichPicture give nothing.
class RtfPicture
{
public:
    /// Starts a new picture, forgetting the one before.
    void start();
    void property(PictProp prop, bool hasParam, int param);
    /// A byte of the picture's text: hex digits and blanks.
    void hexByte(uchar b);
    /// Bytes of \binN; complete is false when the document ended before N bytes.
    void binary(QByteArrayView bytes, bool complete);
    /// Makes the picture run in the look; false when there is no usable picture. budget is
    /// what the document's pictures may still take, and shrinks by what this one takes.
    bool finish(RichRun* look, qsizetype* budget);

private:
    void append(char byte);

    QByteArray m_bytes;
    richpicture::Format m_format = richpicture::Format::None;
    int m_high = -1; // the first hex digit of a byte, waiting for its second
    bool m_damaged = false;
    int m_goalWidth = 0, m_goalHeight = 0; // twips
    int m_scaleX = 100, m_scaleY = 100;    // percent
};

} // namespace orvel::report::objects::rtf
