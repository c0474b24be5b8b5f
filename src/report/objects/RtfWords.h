#pragma once

// Internal to the RTF reader: the control words it acts on, the formatting state they
// change, and the code pages of \ansicpg and \fcharset.

#include "report/model/ReportModel.h"

#include <QByteArrayView>
#include <string_view>

class QTextCodec;

namespace orvel::report::objects::rtf
{

enum class Word {
    Par,
    Sect,
    Line,
    Tab,
    Cell,
    Row,
    Char, // a named character: emdash, bullet ...
    U,
    Uc,
    Plain,
    F,
    Fs,
    B,
    I,
    Ul,
    UlNone,
    Strike,
    Hidden,
    Cf,
    Cb,
    Pard,
    Align, // arg: an HAlign
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    CodePage, // \ansi, \mac, \pc, \pca; arg: the code page
    AnsiCpg,
    Deff,
    FCharset,
    Red,
    Green,
    Blue,
    Bin,
    Pict,
    ShpPict,  // the picture group Word writes inside \*
    PictProp, // arg: an rtf::PictProp
    FontTable,
    ColorTable,
    Skip
};

/// What a word inside a picture tells.
enum class PictProp { Width, Height, GoalWidth, GoalHeight, ScaleX, ScaleY, Png, Jpeg, Other };

struct WordInfo {
    Word word;
    int arg = 0; // Word::Char: the character; Word::Align, CodePage, PictProp: see above
};

inline constexpr int DefaultHalfPoints = 24;

/// Character formatting of the text being read.
struct CharState {
    int font = -1; // -1: the default font (\deff)
    int halfPoints = DefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int color = -1, background = -1; // colour table indexes; -1: none
};
/// Paragraph formatting of the text being read.
struct ParaState {
    HAlign align = HAlign::Left;
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
};

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
/// The value of a hex digit; -1 for other characters.
inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Where "{\rtf" starts after a byte order mark and blanks; -1 when the bytes hold none.
qsizetype documentStart(QByteArrayView bytes);

/// What a control word does; nullptr for words the reader passes over.
const WordInfo* findWord(std::string_view name);

/// Applies a formatting word (\b, \fs, \cf, \pard, \li ...) to the state; false for
/// other words.
bool applyFormatting(const WordInfo& info, bool hasParam, int param, CharState* ch,
                     ParaState* para);

/// The codec of a Windows code page number (\ansicpg); nullptr for unknown ones.
QTextCodec* codePageCodec(int cp);
/// The codec of a font's \fcharset; nullptr when it follows the document's code page.
QTextCodec* charsetCodec(int charset);
/// A codec by name; nullptr when the system has none.
QTextCodec* namedCodec(const char* name);

} // namespace orvel::report::objects::rtf
