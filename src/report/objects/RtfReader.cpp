/*
 * Reads RTF bytes into a RichDocument in one pass: run() dispatches braces, control words and
 * plain bytes, with a stack of State that groups push and pop, so formatting and destination
 * (text, font table, color table, picture, skipped) return to their outer value when a group
 * closes. Text bytes are buffered per codec and decoded in flushText(), which is called before
 * each change of state, so every piece is decoded with the codec in force when its bytes came.
 * Limits on depth, characters, runs and paragraphs end reading with a warning rather than failing;
 * RtfReader::parse checks size and the document start, then hands the rest to RtfParser.
 */
#include "report/objects/RtfReader.h"

#include "report/objects/RtfPicture.h"
#include "report/objects/RtfWords.h"
#include "report/template/CodePages.h"

#include <QHash>
#include <QTextCodec>
#include <algorithm>

namespace orvel::report::objects
{

namespace
{

using namespace rtf;

constexpr int MaxWordLength = 32;
// Numeric parameters saturate at this value while their digits are read, so a long digit string
// cannot overflow the int they end up in.
constexpr int MaxParam = 1'000'000'000;
constexpr int MaxTwips = 31680; // 22 inches: indents and spacing beyond any paper

double twipsToPixels(int twips)
{
    // E.g. 720 twips (half an inch) is 48 pixels; anything beyond ±31680 twips counts as ±2112
    // pixels.
    return std::clamp(twips, -MaxTwips, MaxTwips) / 15.0; // 1440 twips an inch, 96 px an inch
}

/// One pass over the bytes of a document.
class RtfParser
{
public:
    // With rawUtf8 the input came from a QString, so bytes at or above 0x80 outside \'hh escapes
    // are UTF-8 and decode with m_rawCodec instead of the document's code page.
    RtfParser(QByteArrayView in, bool rawUtf8, RichDocument* doc, QStringList* warnings)
        : m_in(in), m_doc(doc), m_warnings(warnings),
          m_rawCodec(rawUtf8 ? namedCodec("UTF-8") : nullptr)
    {
    }

    void run();

private:
    enum class Dest : quint8 { Text, FontTable, ColorTable, Picture, Skip };
    struct State {
        CharState ch;
        ParaState para;
        Dest dest = Dest::Text;
        int uc = 1;
    };
    struct Font {
        QString name;
        int charset = -1;
    };

    // Both a group beyond the depth limit and a skipped destination drop text and words, except
    // that \bin and \' still consume their data.
    bool ignoring() const { return m_lostDepth > 0 || m_st.dest == Dest::Skip; }
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(char c);
    void word(std::string_view name, bool hasParam, int param);
    void textWord(const WordInfo& info, bool hasParam, int param);
    void textByte(uchar b, bool fromHex);
    void emitText(const QString& s);
    void emitChar(char16_t c);
    void flushText();
    void endParagraph();
    void finishFont();
    void finishPicture();
    void stop(const QString& why);
    void warn(const QString& what);
    QTextCodec* codecNow() const;
    RichRun look() const;
    QColor colorAt(int index) const;

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    RichDocument* m_doc;
    QStringList* m_warnings;
    QTextCodec* m_rawCodec;
    QTextCodec* m_docCodec = LegacyCodePages::western();

    State m_st;
    std::vector<State> m_stack;
    int m_lostDepth = 0; // groups opened beyond MaxDepth: skipped whole
    bool m_done = false;
    int m_ucSkip = 0;         // fallback characters still to skip after \uN
    qsizetype m_starEnd = -1; // where the last \* ended: a word right after it may be known
    Dest m_beforeStar = Dest::Text;

    QByteArray m_pending; // text bytes not yet decoded, all in m_pendingCodec
    QTextCodec* m_pendingCodec = nullptr;

    QHash<int, Font> m_fonts;
    int m_deff = 0;
    int m_fontNumber = -1; // the font table entry being read
    int m_fontCharset = -1;
    QByteArray m_fontName;
    bool m_fontNameRaw = false; // the name holds characters of text read as text

    RtfPicture m_picture;
    size_t m_pictureLevel = 0; // stack depth of the group that holds \pict
    qsizetype m_pictureBudget = richpicture::MaxDocumentBytes;

    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    RichParagraph m_para;
    // Characters emitted so far across the document, checked against RtfReader::MaxChars; a
    // picture counts as one.
    qsizetype m_chars = 0;
    int m_runs = 0;
};

void RtfParser::run()
{
    const qsizetype n = m_in.size();
    while (m_pos < n && !m_done) {
        const char c = m_in[m_pos++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            controlWord();
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (!ignoring())
                textByte(uchar(c), false);
            break;
        }
    }
    // Text still buffered at the end of input is decoded before the last paragraph is kept.
    flushText();
    if (!m_done && (!m_stack.empty() || m_lostDepth > 0))
        warn(QStringLiteral("the document ends inside a group"));
    // An unfinished last paragraph is kept only when there is room, so a full document ends
    // without the extra warning endParagraph() would give.
    if (!m_para.runs.empty() && m_doc->paragraphs.size() < size_t(RtfReader::MaxParagraphs))
        endParagraph();
}

void RtfParser::warn(const QString& what)
{
    if (!m_warnings->contains(what))
        m_warnings->append(what);
}

void RtfParser::stop(const QString& why)
{
    warn(why);
    // Dropping the buffered bytes keeps the final flushText() in run() from adding text after the
    // stop.
    m_pending.clear();
    m_done = true;
}

void RtfParser::openGroup()
{
    flushText();
    m_ucSkip = 0;
    if (m_lostDepth > 0 || m_stack.size() >= size_t(RtfReader::MaxDepth)) {
        // Only the first group past the limit warns; groups inside it just raise the count, and
        // their closing braces lower it again.
        if (m_lostDepth++ == 0)
            warn(QStringLiteral("groups nested too deeply were skipped"));
        return;
    }
    // The pushed copy is what the group restores on close; m_st itself carries on unchanged into
    // the group.
    m_stack.push_back(m_st);
}

void RtfParser::closeGroup()
{
    flushText();
    m_ucSkip = 0;
    if (m_lostDepth > 0) {
        --m_lostDepth;
        return;
    }
    // A font entry without a closing ';' is still stored when its group ends.
    if (m_st.dest == Dest::FontTable)
        finishFont();
    // Only the group that held \pict finishes the picture: groups nested inside it have a deeper
    // stack and just pop.
    if (m_st.dest == Dest::Picture && m_stack.size() == m_pictureLevel)
        finishPicture();
    if (m_stack.empty()) {
        m_done = true; // a stray brace ends the document too
        return;
    }
    m_st = m_stack.back();
    m_stack.pop_back();
    if (m_stack.empty())
        m_done = true; // the document's group closed; anything after it is no RTF
}

void RtfParser::controlWord()
{
    const qsizetype n = m_in.size();
    const qsizetype start = m_pos;
    if (m_pos >= n)
        return;
    // A backslash not followed by a letter is a control symbol of one character.
    if (!isLetter(m_in[m_pos])) {
        controlSymbol(m_in[m_pos++]);
        return;
    }
    char name[MaxWordLength];
    int length = 0;
    bool overlong = false;
    while (m_pos < n && isLetter(m_in[m_pos])) {
        // Letters beyond MaxWordLength are consumed but mark the word overlong, and such a word is
        // passed on with an empty name.
        if (length < MaxWordLength)
            name[length++] = m_in[m_pos];
        else
            overlong = true;
        ++m_pos;
    }
    bool negative = false;
    if (m_pos + 1 < n && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    qint64 value = 0;
    while (m_pos < n && isDigit(m_in[m_pos])) {
        hasParam = true;
        value = std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), MaxParam);
        ++m_pos;
    }
    if (m_pos < n && m_in[m_pos] == ' ')
        ++m_pos;
    const int param = int(negative ? -value : value);
    // Word's pictures come in {\*\shppict{\pict ...}}: the one known word after \*.
    if (start - 1 == m_starEnd && length == 7 && std::string_view(name, 7) == "shppict") {
        m_st.dest = m_beforeStar;
        return;
    }
    word(overlong ? std::string_view() : std::string_view(name, size_t(length)), hasParam, param);
}

void RtfParser::controlSymbol(char c)
{
    if (c == '\'') {
        // A byte in the current code page, even inside skipped text (it takes two digits).
        const qsizetype n = m_in.size();
        // When either of the two digits is missing, nothing is consumed and the characters are
        // read again as ordinary input.
        int hi = m_pos < n ? hexDigit(m_in[m_pos]) : -1;
        int lo = m_pos + 1 < n ? hexDigit(m_in[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0)
            return;
        m_pos += 2;
        if (!ignoring())
            textByte(uchar(hi * 16 + lo), true);
        return;
    }
    if (ignoring())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        textByte(uchar(c), false);
        return;
    case '*':
        // The destination after \* is skipped unless the next word is shppict, so the current one
        // is saved for that case.
        flushText();
        m_beforeStar = m_st.dest;
        m_starEnd = m_pos;
        m_st.dest = Dest::Skip;
        return;
    default:
        break;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    flushText();
    if (m_st.dest != Dest::Text)
        return;
    switch (c) {
    case '~':
        emitChar(0x00A0);
        break;
    case '_':
        emitChar(0x2011);
        break;
    case '\r':
    case '\n':
        endParagraph();
        break;
    case '\t':
        emitChar(u'\t');
        break;
    default: // \- optional hyphen, \: index entries, \| formulas ...
        break;
    }
}

void RtfParser::word(std::string_view name, bool hasParam, int param)
{
    const WordInfo* found = findWord(name);
    // \bin is handled before the ignoring test because its bytes must be stepped over even in
    // skipped groups, or they would be read as RTF.
    if (found && found->word == Word::Bin) {
        // Binary data: its bytes are taken whole, whatever they look like.
        flushText();
        const qsizetype count =
            hasParam && param > 0 ? std::min<qsizetype>(param, m_in.size() - m_pos) : 0;
        if (m_lostDepth == 0 && m_st.dest == Dest::Picture)
            m_picture.binary(m_in.sliced(m_pos, count), count == param);
        m_pos += count;
        return;
    }
    if (ignoring())
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    flushText();
    if (!found)
        return;
    const WordInfo& info = *found;
    switch (info.word) {
    case Word::FontTable:
        m_st.dest = Dest::FontTable;
        return;
    case Word::ColorTable:
        m_st.dest = Dest::ColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return;
    case Word::Skip:
        m_st.dest = Dest::Skip;
        return;
    case Word::Pict:
        // Pictures show in the text only; elsewhere (lists, tables of styles) they are
        // skipped.
        if (m_st.dest != Dest::Text) {
            m_st.dest = Dest::Skip;
            return;
        }
        m_st.dest = Dest::Picture;
        m_picture.start();
        // The stack depth now is that of the group holding \pict, which closeGroup() matches.
        m_pictureLevel = m_stack.size();
        return;
    case Word::CodePage:
    case Word::AnsiCpg:
        // \ansicpgN gives the code page as its parameter; the other code page words carry it in
        // the table's arg. An unknown page keeps the current codec.
        if (QTextCodec* c = codePageCodec(info.word == Word::AnsiCpg ? param : info.arg))
            m_docCodec = c;
        return;
    case Word::Deff:
        m_deff = param;
        return;
    case Word::Uc:
        m_st.uc = std::clamp(param, 0, 16);
        return;
    default:
        break;
    }
    if (m_st.dest == Dest::FontTable) {
        // In the font table, \fN starts a new entry and stores the one before it.
        if (info.word == Word::F && hasParam) {
            finishFont();
            m_fontNumber = param;
            m_fontCharset = -1;
        } else if (info.word == Word::FCharset) {
            m_fontCharset = param;
        } else if (info.word == Word::U) {
            m_ucSkip = m_st.uc;
        }
        return;
    }
    if (m_st.dest == Dest::Picture) {
        if (info.word == Word::PictProp)
            m_picture.property(PictProp(info.arg), hasParam, param);
        return;
    }
    if (m_st.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (info.word == Word::Red)
            m_red = v, m_colorSet = true;
        else if (info.word == Word::Green)
            m_green = v, m_colorSet = true;
        else if (info.word == Word::Blue)
            m_blue = v, m_colorSet = true;
        return;
    }
    textWord(info, hasParam, param);
}

void RtfParser::textWord(const WordInfo& info, bool hasParam, int param)
{
    // Character and paragraph formatting words change the current State and end here.
    if (applyFormatting(info, hasParam, param, &m_st.ch, &m_st.para))
        return;
    switch (info.word) {
    case Word::Par:
    case Word::Row:
        endParagraph();
        break;
    case Word::Sect:
        // \sect ends a paragraph only when it has runs, so no empty paragraph is added.
        if (!m_para.runs.empty())
            endParagraph();
        break;
    case Word::Line:
        emitChar(0x2028);
        break;
    case Word::Tab:
    case Word::Cell:
        emitChar(u'\t');
        break;
    case Word::Char:
        emitChar(char16_t(info.arg));
        break;
    case Word::U: {
        const int v = param < 0 ? param + 65536 : param;
        if (v >= 0x20 && v <= 0xFFFF)
            emitChar(char16_t(v));
        m_ucSkip = m_st.uc;
        break;
    }
    default:
        break;
    }
}

void RtfParser::textByte(uchar b, bool fromHex)
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (m_st.dest == Dest::FontTable) {
        // ';' closes a font entry; names are capped at 256 bytes.
        if (b == ';') {
            finishFont();
        } else if (m_fontName.size() < 256) {
            m_fontName.append(char(b));
            // Records whether the name holds UTF-8 text bytes, so finishFont() decodes it with
            // m_rawCodec.
            m_fontNameRaw |= b >= 0x80 && !fromHex && m_rawCodec;
        }
        return;
    }
    if (m_st.dest == Dest::Picture) {
        m_picture.hexByte(b);
        return;
    }
    if (m_st.dest == Dest::ColorTable) {
        if (b == ';' && m_colors.size() < size_t(RtfReader::MaxTableEntries)) {
            // An entry with no \red, \green or \blue is stored as an invalid QColor, so an index
            // pointing to it gives no color, just like an index out of range.
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_colorSet = false;
            m_red = m_green = m_blue = 0;
        }
        return;
    }
    if (m_st.dest != Dest::Text)
        return;
    if (b == '\t') {
        flushText();
        emitChar(u'\t');
        return;
    }
    if (b < 0x20)
        return;
    // Bytes outside \'hh above ASCII come in the text's own encoding when it was text.
    QTextCodec* codec = b >= 0x80 && !fromHex && m_rawCodec ? m_rawCodec : codecNow();
    // A change of codec flushes the bytes buffered so far, so each buffer holds bytes of one
    // encoding only.
    if (codec != m_pendingCodec && !m_pending.isEmpty())
        flushText();
    m_pendingCodec = codec;
    m_pending.append(char(b));
    // Long text is decoded in pieces of about 4096 bytes, cut only after an ASCII byte so no
    // multi-byte character is split.
    if (m_pending.size() >= 4096 && uchar(m_pending.back()) < 0x80)
        flushText();
}

void RtfParser::flushText()
{
    if (m_pending.isEmpty())
        return;
    const QString text = LegacyCodePages::decode(m_pendingCodec, m_pending);
    m_pending.clear();
    emitText(text);
}

void RtfParser::emitChar(char16_t c)
{
    emitText(QString(QChar(c)));
}

void RtfParser::emitText(const QString& s)
{
    // Hidden text, text outside the Text destination and text after a stop are dropped here, after
    // decoding.
    if (s.isEmpty() || m_st.ch.hidden || m_st.dest != Dest::Text || m_done)
        return;
    if (m_chars + s.size() > RtfReader::MaxChars) {
        stop(QStringLiteral("the text is too long; the rest was left out"));
        return;
    }
    const RichRun l = look();
    // A new run begins only when the look differs from the last run's, and only new runs count
    // toward MaxRuns.
    const bool newRun = m_para.runs.empty() || !m_para.runs.back().sameLook(l);
    if (newRun && ++m_runs > RtfReader::MaxRuns) {
        stop(QStringLiteral("the text changes its look too often; the rest was left out"));
        return;
    }
    m_chars += s.size();
    m_para.append(s, l);
}

void RtfParser::endParagraph()
{
    if (m_doc->paragraphs.size() >= size_t(RtfReader::MaxParagraphs)) {
        stop(QStringLiteral("too many paragraphs; the rest were left out"));
        return;
    }
    // The paragraph takes the paragraph formatting in force when it ends, not when it began.
    RichParagraph p = std::move(m_para);
    m_para = RichParagraph();
    const ParaState& s = m_st.para;
    p.align = s.align;
    p.leftIndent = std::max(0.0, twipsToPixels(s.left));
    p.rightIndent = std::max(0.0, twipsToPixels(s.right));
    // Only the first-line indent may stay negative.
    p.firstIndent = twipsToPixels(s.first);
    p.spaceBefore = std::max(0.0, twipsToPixels(s.before));
    p.spaceAfter = std::max(0.0, twipsToPixels(s.after));
    if (p.runs.empty())
        p.append(QString(), look());
    m_doc->paragraphs.push_back(std::move(p));
}

void RtfParser::finishPicture()
{
    RichRun run = look();
    // A picture in hidden text, or one finish() rejects, adds nothing and takes none of the
    // budget.
    if (m_st.ch.hidden || m_done || !m_picture.finish(&run, &m_pictureBudget))
        return;
    if (++m_runs > RtfReader::MaxRuns) {
        stop(QStringLiteral("the text changes its look too often; the rest was left out"));
        return;
    }
    ++m_chars;
    // The picture counts as one character and always as a new run.
    m_para.append(run.text, run);
}

void RtfParser::finishFont()
{
    if (m_fontNumber < 0)
        return;
    QTextCodec* codec = m_fontNameRaw ? m_rawCodec : charsetCodec(m_fontCharset);
    const QString name = LegacyCodePages::decode(codec ? codec : m_docCodec, m_fontName).trimmed();
    // A font number already in the table is replaced even when the table is full.
    if (m_fonts.contains(m_fontNumber) || m_fonts.size() < RtfReader::MaxTableEntries)
        m_fonts.insert(m_fontNumber, Font{name, m_fontCharset});
    m_fontNumber = -1;
    m_fontCharset = -1;
    m_fontName.clear();
    m_fontNameRaw = false;
}

QTextCodec* RtfParser::codecNow() const
{
    // A negative font number falls back to the default font from \deffN.
    const auto it = m_fonts.constFind(m_st.ch.font >= 0 ? m_st.ch.font : m_deff);
    if (it != m_fonts.constEnd())
        if (QTextCodec* c = charsetCodec(it->charset))
            return c;
    return m_docCodec;
}

QColor RtfParser::colorAt(int index) const
{
    return index >= 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : QColor();
}

RichRun RtfParser::look() const
{
    const CharState& ch = m_st.ch;
    RichRun r;
    const auto it = m_fonts.constFind(ch.font >= 0 ? ch.font : m_deff);
    if (it != m_fonts.constEnd())
        r.font = it->name;
    r.pointSize = ch.halfPoints / 2.0;
    r.bold = ch.bold;
    r.italic = ch.italic;
    r.underline = ch.underline;
    r.strike = ch.strike;
    r.color = colorAt(ch.color);
    r.background = colorAt(ch.background);
    return r;
}

} // namespace

bool RtfReader::isRtf(QByteArrayView bytes)
{
    return documentStart(bytes) >= 0;
}

bool RtfReader::isRtfText(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("{\\rtf")) ||
           (t.startsWith(QChar(0xFEFF)) && t.mid(1).trimmed().startsWith(QLatin1String("{\\rtf")));
}

bool RtfReader::read(QByteArrayView rtf, RichDocument* doc)
{
    return parse(rtf, false, doc);
}

bool RtfReader::readText(const QString& rtf, RichDocument* doc)
{
    // The QString becomes UTF-8 bytes, and rawUtf8 makes its non-ASCII characters decode back from
    // them.
    const QByteArray bytes = rtf.toUtf8();
    return parse(bytes, true, doc);
}

bool RtfReader::parse(QByteArrayView rtf, bool rawUtf8, RichDocument* doc)
{
    m_error.clear();
    // The document and messages are reset first, so a failed read leaves an empty document.
    m_warnings.clear();
    *doc = RichDocument();
    if (rtf.size() > MaxInput) {
        m_error = QStringLiteral("the rich text is too large (%1 bytes)").arg(rtf.size());
        return false;
    }
    const qsizetype start = documentStart(rtf);
    if (start < 0) {
        m_error = QStringLiteral("the text is no RTF document");
        return false;
    }
    RtfParser parser(rtf.sliced(start), rawUtf8, doc, &m_warnings);
    parser.run();
    // Reading past the document start always succeeds; limits reached on the way show only as
    // warnings.
    return true;
}

} // namespace orvel::report::objects
