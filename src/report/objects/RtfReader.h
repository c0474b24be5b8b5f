#pragma once

// Reads RTF documents (as Windows editors write them) into rich documents.

#include "report/objects/RichDocument.h"

#include <QByteArrayView>
#include <QStringList>

namespace orvel::report::objects
{

/// Reads RTF into a RichDocument: groups, control words and symbols, text in the
/// document's code page or its font's charset (\ansicpg, \fcharset, \'hh), \uN with \ucN
/// fallbacks, the font and colour tables, character formatting (\f \fs \b \i \ul \strike
/// \cf \highlight \cb \plain) and paragraphs (\pard \par \line \tab \ql \qr \qc \qj \li \ri
/// \fi \sb \sa), and PNG and JPEG pictures (\pict in hex or \bin, see RtfPicture) as
/// picture runs. Destinations it does not print (\*\... but \shppict, other pictures,
/// \info, style sheets, headers ...) are skipped.
///
/// Damaged input never makes it crash, hang or grow without bound: each byte is read once,
/// nesting deeper than MaxDepth is skipped, numbers saturate, and input, text, runs and
/// paragraphs are capped (what fits is kept, and a warning says so).
class RtfReader
{
public:
    static constexpr qsizetype MaxInput = 16 * 1024 * 1024;
    static constexpr int MaxDepth = 256;
    static constexpr int MaxTableEntries = 4096;
    static constexpr qsizetype MaxChars = 4 * 1024 * 1024;
    static constexpr int MaxRuns = 200'000;
    static constexpr int MaxParagraphs = 100'000;

    /// Whether bytes hold an RTF document: "{\rtf" after leading blanks.
    static bool isRtf(QByteArrayView bytes);
    static bool isRtfText(const QString& text);

    /// Reads RTF bytes; bytes above 0x7F outside \'hh are in the document's code page.
    /// Answers false (errorString() says why) when the bytes are no RTF or too large;
    /// doc then holds nothing.
    bool read(QByteArrayView rtf, RichDocument* doc);
    /// Reads RTF held as text: characters beyond ASCII are taken as they are.
    bool readText(const QString& rtf, RichDocument* doc);

    QString errorString() const { return m_error; }
    /// Damage found in a document that was still read (unclosed groups, limits reached).
    QStringList warnings() const { return m_warnings; }

private:
    bool parse(QByteArrayView rtf, bool rawUtf8, RichDocument* doc);

    QString m_error;
    QStringList m_warnings;
};

} // namespace orvel::report::objects
