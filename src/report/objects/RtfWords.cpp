/*
 * Maps RTF control words to what the reader does with them, applies the character and paragraph
 * formatting words to the running state, finds where an RTF document begins in raw bytes, and
 * picks text codecs for \ansicpg code page numbers and \fcharset values. A reader looks each word
 * up with findWord, passes formatting words to applyFormatting, and handles the rest by their Word
 * kind. The word table is built once, on the first lookup, and shared by every later call.
 */
#include "report/objects/RtfWords.h"

#include "report/model/ReportModel.h"
#include "report/template/CodePages.h"

#include <QByteArray>
#include <QTextCodec>
#include <algorithm>
#include <unordered_map>

namespace orvel::report::objects::rtf
{

QTextCodec* namedCodec(const char* name)
{
    // QTextCodec::codecForName answers nullptr when the system has no codec of that name, so each
    // case below may still yield nullptr.
    return QTextCodec::codecForName(name);
}

QTextCodec* codePageCodec(int cp)
{
    // Code pages 949 and 1252 come from LegacyCodePages; the other listed numbers are looked up by
    // codec name.
    switch (cp) {
    case 949:
        return LegacyCodePages::korean();
    case 1252:
        return LegacyCodePages::western();
    case 65001:
        return namedCodec("UTF-8");
    case 932:
        return namedCodec("Shift_JIS");
    case 936:
        return namedCodec("GBK");
    case 950:
        return namedCodec("Big5");
    case 874:
        return namedCodec("windows-874");
    case 850:
        return namedCodec("IBM850");
    case 866:
        return namedCodec("IBM866");
    case 10000:
        return namedCodec("macintosh");
    default:
        break;
    }
    // The Windows code pages not matched above are found by name, e.g. 1251 becomes
    // "windows-1251"; 1252 never reaches here because the switch already answered it.
    if (cp >= 1250 && cp <= 1258)
        return namedCodec(QByteArray("windows-" + QByteArray::number(cp)).constData());
    // Any other number, including 0 and negatives, has no codec here.
    return nullptr;
}

QTextCodec* charsetCodec(int charset)
{
    // Charset 0 takes the western codec directly; every other value is left to
    // LegacyCodePages::forCharset.
    if (charset == 0)
        return LegacyCodePages::western();
    return LegacyCodePages::forCharset(charset);
}

namespace
{

// A function-local static, so the table is built on the first call, with thread-safe
// initialization, and lives until exit. Its keys are views of string literals, so they never
// dangle. Lookups are exact and case-sensitive. Several words share an action, e.g. \nestcell acts
// as \cell, \highlight as \cb, \qd as \qj and \lin as \li.
const std::unordered_map<std::string_view, WordInfo>& words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = {
        {"par", {Word::Par}},
        {"sect", {Word::Sect}},
        {"line", {Word::Line}},
        {"tab", {Word::Tab}},
        {"cell", {Word::Cell}},
        {"nestcell", {Word::Cell}},
        {"row", {Word::Row}},
        {"nestrow", {Word::Row}},
        {"emdash", {Word::Char, 0x2014}},
        {"endash", {Word::Char, 0x2013}},
        {"bullet", {Word::Char, 0x2022}},
        {"lquote", {Word::Char, 0x2018}},
        {"rquote", {Word::Char, 0x2019}},
        {"ldblquote", {Word::Char, 0x201C}},
        {"rdblquote", {Word::Char, 0x201D}},
        {"emspace", {Word::Char, 0x2003}},
        {"enspace", {Word::Char, 0x2002}},
        {"qmspace", {Word::Char, 0x2005}},
        {"u", {Word::U}},
        {"uc", {Word::Uc}},
        {"plain", {Word::Plain}},
        {"f", {Word::F}},
        {"fs", {Word::Fs}},
        {"b", {Word::B}},
        {"i", {Word::I}},
        {"ul", {Word::Ul}},
        {"ulnone", {Word::UlNone}},
        {"strike", {Word::Strike}},
        {"striked", {Word::Strike}},
        {"v", {Word::Hidden}},
        {"cf", {Word::Cf}},
        {"cb", {Word::Cb}},
        {"highlight", {Word::Cb}},
        {"pard", {Word::Pard}},
        {"ql", {Word::Align, int(HAlign::Left)}},
        {"qr", {Word::Align, int(HAlign::Right)}},
        {"qc", {Word::Align, int(HAlign::Center)}},
        {"qj", {Word::Align, int(HAlign::Justify)}},
        {"qd", {Word::Align, int(HAlign::Justify)}},
        {"li", {Word::Li}},
        {"lin", {Word::Li}},
        {"ri", {Word::Ri}},
        {"rin", {Word::Ri}},
        {"fi", {Word::Fi}},
        {"sb", {Word::Sb}},
        {"sa", {Word::Sa}},
        {"ansi", {Word::CodePage, 1252}},
        {"mac", {Word::CodePage, 10000}},
        {"pc", {Word::CodePage, 850}},
        {"pca", {Word::CodePage, 850}},
        {"ansicpg", {Word::AnsiCpg}},
        {"deff", {Word::Deff}},
        {"fcharset", {Word::FCharset}},
        {"red", {Word::Red}},
        {"green", {Word::Green}},
        {"blue", {Word::Blue}},
        {"bin", {Word::Bin}},
        {"fonttbl", {Word::FontTable}},
        {"colortbl", {Word::ColorTable}},
        {"pict", {Word::Pict}},
        {"shppict", {Word::ShpPict}},
        {"picw", {Word::PictProp, int(PictProp::Width)}},
        {"pich", {Word::PictProp, int(PictProp::Height)}},
        {"picwgoal", {Word::PictProp, int(PictProp::GoalWidth)}},
        {"pichgoal", {Word::PictProp, int(PictProp::GoalHeight)}},
        {"picscalex", {Word::PictProp, int(PictProp::ScaleX)}},
        {"picscaley", {Word::PictProp, int(PictProp::ScaleY)}},
        {"pngblip", {Word::PictProp, int(PictProp::Png)}},
        {"jpegblip", {Word::PictProp, int(PictProp::Jpeg)}},
        // Pictures in other formats (metafiles, device bitmaps) are left out.
        {"emfblip", {Word::PictProp, int(PictProp::Other)}},
        {"wmetafile", {Word::PictProp, int(PictProp::Other)}},
        {"pmmetafile", {Word::PictProp, int(PictProp::Other)}},
        {"macpict", {Word::PictProp, int(PictProp::Other)}},
        {"dibitmap", {Word::PictProp, int(PictProp::Other)}},
        {"wbitmap", {Word::PictProp, int(PictProp::Other)}},
        // Destinations that print nothing here.
        {"info", {Word::Skip}},
        {"stylesheet", {Word::Skip}},
        {"nonshppict", {Word::Skip}},
        {"header", {Word::Skip}},
        {"headerl", {Word::Skip}},
        {"headerr", {Word::Skip}},
        {"headerf", {Word::Skip}},
        {"footer", {Word::Skip}},
        {"footerl", {Word::Skip}},
        {"footerr", {Word::Skip}},
        {"footerf", {Word::Skip}},
        {"footnote", {Word::Skip}},
        {"annotation", {Word::Skip}},
        {"fldinst", {Word::Skip}},
        {"xe", {Word::Skip}},
        {"tc", {Word::Skip}},
        {"txe", {Word::Skip}},
        {"rxe", {Word::Skip}},
        {"objdata", {Word::Skip}},
        {"objclass", {Word::Skip}},
        {"listtable", {Word::Skip}},
        {"listoverridetable", {Word::Skip}},
        {"revtbl", {Word::Skip}},
        {"rsidtbl", {Word::Skip}},
        {"filetbl", {Word::Skip}},
        {"generator", {Word::Skip}},
        {"themedata", {Word::Skip}},
        {"colorschememapping", {Word::Skip}},
        {"latentstyles", {Word::Skip}},
        {"datastore", {Word::Skip}},
        {"template", {Word::Skip}},
        {"docvar", {Word::Skip}},
    };
    return table;
}

} // namespace

// The on flag is true when the word has no number or a nonzero one: \b turns bold on and \b0 turns
// it off. A false answer tells the caller the word is not a formatting word, so it can handle the
// word itself.
bool applyFormatting(const WordInfo& info, bool hasParam, int param, CharState* chState,
                     ParaState* paraState)
{
    CharState& ch = *chState;
    ParaState& para = *paraState;
    const bool on = !hasParam || param != 0;
    switch (info.word) {
    case Word::Plain:
        // Resets all character formatting to the CharState defaults: default font (-1), 24
        // half-points, no styles and no colours.
        ch = CharState();
        return true;
    case Word::F:
        // \f with no number leaves the current font as it is.
        if (hasParam)
            ch.font = param;
        return true;
    case Word::Fs:
        // Positive sizes are clamped to 2..2000 half-points (1 to 1000 pt); zero or negative sizes
        // fall back to 24. For example, \fs5000 gives 2000 and \fs0 gives 24.
        ch.halfPoints = param > 0 ? std::clamp(param, 2, 2000) : DefaultHalfPoints;
        return true;
    case Word::B:
        ch.bold = on;
        return true;
    case Word::I:
        ch.italic = on;
        return true;
    case Word::Ul:
        ch.underline = on;
        return true;
    case Word::UlNone:
        ch.underline = false;
        return true;
    case Word::Strike:
        ch.strike = on;
        return true;
    case Word::Hidden:
        ch.hidden = on;
        return true;
    case Word::Cf:
        ch.color = param;
        return true;
    case Word::Cb:
        ch.background = param;
        return true;
    case Word::Pard:
        // Resets paragraph formatting to left alignment with zero indents and spacing.
        para = ParaState();
        return true;
    case Word::Align:
        // Alignment comes from the table's arg, not from the word's number: \qc gives
        // HAlign::Center.
        para.align = HAlign(info.arg);
        return true;
    case Word::Li:
        para.left = param;
        return true;
    case Word::Ri:
        para.right = param;
        return true;
    case Word::Fi:
        para.first = param;
        return true;
    case Word::Sb:
        para.before = param;
        return true;
    case Word::Sa:
        para.after = param;
        return true;
    default:
        return false;
    }
}

// Skips a UTF-8 byte order mark, then only spaces, tabs, CR and LF. For example, "\xEF\xBB\xBF
// {\rtf1" answers 5.
qsizetype documentStart(QByteArrayView bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    // When only blanks remain, i equals the size and the slice is empty, so the answer is -1.
    // Empty input also answers -1.
    return bytes.sliced(i).startsWith("{\\rtf") ? i : -1;
}

const WordInfo* findWord(std::string_view name)
{
    // An empty name, such as that of a lone backslash, is never looked up.
    if (name.empty())
        return nullptr;
    const auto& table = words();
    const auto it = table.find(name);
    if (it != table.end())
        return &it->second;
    // The kinds of underline (\uld, \uldb, \ulwave ...) print as one; \ulc is its colour.
    static const WordInfo underline{Word::Ul};
    if (name.size() > 2 && name.substr(0, 2) == "ul" && name != "ulc")
        return &underline;
    return nullptr;
}

} // namespace orvel::report::objects::rtf
