/*
 * Writes prepared pages as RTF. RtfTables numbers the fonts and colours of the report's styles,
 * and the header carrying those tables and the first page's paper goes out before any page. Each
 * page then opens a new section, or only a paragraph break when pageBreaks() is off, and holds the
 * strips DocumentLayout returns: each strip is one table row whose cells hold text paragraphs and
 * PNG pictures. Vertical gaps between strips become empty paragraphs of exact height, and each
 * page's bytes are written as soon as they are built.
 */
#include "report/export/RtfExport.h"

#include "report/export/DocumentLayout.h"

#include <QHash>
#include <QTextCodec>
#include <cmath>

namespace orvel::report
{

namespace
{

// RTF measures in twips: 15 to a pixel at 96 dpi.
int twips(double px)
{
    // 1440 twips per inch over 96 pixels per inch; 10 px gives 150 twips.
    return int(std::lround(px * 15));
}

int mmTwips(double mm)
{
    // 1440 twips per inch over 25.4 mm; an A4 width of 210 mm gives 302400 / 25.4 = 11905.5,
    // rounded to 11906.
    return int(std::lround(mm * 1440 / 25.4));
}

QByteArray num(int v)
{
    return QByteArray::number(v);
}

bool hasHangul(const QString& s)
{
    // Hangul syllables (U+AC00 to U+D7A3) and Hangul compatibility jamo (U+3131 to U+318E).
    for (QChar c : s)
        if ((c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) ||
            (c.unicode() >= 0x3131 && c.unicode() <= 0x318E))
            return true;
    return false;
}

/// The font and colour tables: every font and colour the report's styles use.
class RtfTables
{
public:
    explicit RtfTables(const PreparedReport& report)
    {
        // Registered first so the default font is number 0, the font \deff0 in the header names.
        font(FontSpec());
        for (const ItemStyle& s : report.styles) {
            font(s.font);
            colour(s.font.color);
            colour(s.fill);
            colour(s.frame.color);
        }
    }

    /// The font's number; Korean fonts (charset 129 or a Hangul name) get a table entry
    /// in charset 129, so readers pick Korean glyphs from them.
    int font(const FontSpec& f)
    {
        const bool korean = f.charset == 129 || hasHangul(f.name);
        // The marker lets one name hold two entries, one in charset 0 and one in charset 129.
        const QString key = f.name + (korean ? QLatin1String("|k") : QLatin1String("|"));
        auto found = m_fontIndex.constFind(key);
        if (found != m_fontIndex.constEnd())
            return *found;
        // Numbers run from 0 in the order fonts are first met.
        const int n = int(m_fontIndex.size());
        m_fontIndex.insert(key, n);
        m_fonts += "{\\f" + num(n) + (korean ? "\\fnil\\fcharset129 " : "\\fnil\\fcharset0 ") +
                   fontName(f.name, korean) + ";}";
        return n;
    }
    /// The colour's number (0, the reader's automatic colour, for an invalid one).
    int colour(const QColor& c)
    {
        // Nothing is added; 0 is the empty first entry the header writes as the leading ';' of
        // \colortbl.
        if (!c.isValid())
            return 0;
        // Alpha is dropped, so colours that differ only in alpha share one entry.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        auto found = m_colourIndex.constFind(rgb);
        if (found != m_colourIndex.constEnd())
            return *found;
        // Plus one because entry 0 is the automatic colour.
        const int n = int(m_colourIndex.size()) + 1;
        m_colourIndex.insert(rgb, n);
        m_colours +=
            "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ";";
        return n;
    }
    QByteArray header() const
    {
        return "{\\fonttbl" + m_fonts + "}\n{\\colortbl;" + m_colours + "}\n";
    }

private:
    // Korean font names as CP949 bytes, what the font's charset says they are; other
    // names (and anything CP949 cannot hold) as Unicode escapes.
    static QByteArray fontName(const QString& name, bool korean)
    {
        // Looked up once; when Qt has no CP949 codec, every name takes the escaped path below.
        static QTextCodec* const cp949 = QTextCodec::codecForName("CP949");
        if (!korean || !cp949 || !cp949->canEncode(name))
            return RtfExport::escape(name).replace(';', ' ');
        QByteArray out;
        for (const char b : cp949->fromUnicode(name)) {
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x80)
                out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
            else if (b == '\\' || b == '{' || b == '}')
                out += '\\' + QByteArray(1, b);
            else if (b != ';' && u >= 0x20)
                out += b;
        }
        return out;
    }

    QByteArray m_fonts, m_colours;
    QHash<QString, int> m_fontIndex;
    QHash<QRgb, int> m_colourIndex;
};

QByteArray sectionOf(const PreparedPage& page)
{
    // \sbkpage starts the section on a new page; size and margins are converted from millimetres
    // to twips.
    QByteArray s = "\\sectd\\sbkpage\\pgwsxn" + num(mmTwips(page.widthMm)) + "\\pghsxn" +
                   num(mmTwips(page.heightMm)) + "\\marglsxn" + num(mmTwips(page.leftMargin)) +
                   "\\margrsxn" + num(mmTwips(page.rightMargin)) + "\\margtsxn" +
                   num(mmTwips(page.topMargin)) + "\\margbsxn" + num(mmTwips(page.bottomMargin));
    if (page.landscape)
        s += "\\lndscpsxn";
    return s + "\n";
}

// An empty paragraph exactly height twips tall.
QByteArray spacer(int height, bool close = true)
{
    // A negative \sl gives an exact line height; \fs2 keeps the font at 1 pt so it cannot stretch
    // the line. Without close, the paragraph stays open for the \par that ends the document.
    return "\\pard\\plain\\sl-" + num(std::max(1, height)) + "\\slmult0\\fs2" +
           (close ? "\\par\n" : " ");
}

QByteArray border(const FrameSpec& f, int side, RtfTables* tables)
{
    // No border on a side the frame leaves out, nor for style 0.
    if (!(f.sides & side) || f.style == 0)
        return {};
    static const char* const lines[] = {"\\brdrs",   "\\brdrs",     "\\brdrdash",
                                        "\\brdrdot", "\\brdrdashd", "\\brdrdashdd"};
    // Styles outside 0 to 5 fall back to a solid line.
    const char* line = f.style >= 0 && f.style <= 5 ? lines[f.style] : "\\brdrs";
    const char* name = side == FrameSpec::Top      ? "\\clbrdrt"
                       : side == FrameSpec::Left   ? "\\clbrdrl"
                       : side == FrameSpec::Bottom ? "\\clbrdrb"
                                                   : "\\clbrdrr";
    // Width is clamped to 1 to 75 twips: 2 px gives 30, 6 px gives 90 and is cut to 75.
    return name + QByteArray(line) + "\\brdrw" + num(std::clamp(twips(f.width), 1, 75)) +
           "\\brdrcf" + num(tables->colour(f.color));
}

QByteArray paragraph(const DocPiece& piece, RtfTables* tables)
{
    static const char* const aligns[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    QByteArray p = "\\pard\\plain\\intbl" + QByteArray(aligns[int(piece.align)]);
    if (piece.spaceBefore > 0)
        p += "\\sb" + num(twips(piece.spaceBefore));
    if (piece.spaceAfter > 0)
        p += "\\sa" + num(twips(piece.spaceAfter));
    // A picture paragraph gets only alignment and spacing; it has no font run.
    if (piece.picture >= 0)
        return p + ' ';
    const ItemStyle& s = *piece.style;
    if (s.gapX > 0)
        p += "\\li" + num(twips(s.gapX)) + "\\ri" + num(twips(s.gapX));
    const int f = tables->font(s.font);
    // The font for every script, so readers show Korean in it too.
    p += "\\loch\\af" + num(f) + "\\hich\\af" + num(f) + "\\dbch\\af" + num(f) + "\\f" + num(f) +
         "\\fs" + num(std::max(2, int(std::lround(s.font.pixelHeight * 1.5))));
    if (s.font.style & FontSpec::Bold)
        p += "\\b";
    if (s.font.style & FontSpec::Italic)
        p += "\\i";
    if (s.font.style & FontSpec::Underline)
        p += "\\ul";
    if (s.font.style & FontSpec::StrikeOut)
        p += "\\strike";
    // The trailing space ends the last control word before the text.
    return p + "\\cf" + num(tables->colour(s.font.color)) + ' ';
}

QByteArray pictureOf(const DocPicture& pic, const QSizeF& size)
{
    // \picw and \pich give the bitmap's pixels; the goal sizes give the shown size in twips. The
    // hex data is split into lines of 128 characters.
    QByteArray out = "{\\pict\\pngblip\\picw" + num(pic.pixels.width()) + "\\pich" +
                     num(pic.pixels.height()) + "\\picwgoal" + num(twips(size.width())) +
                     "\\pichgoal" + num(twips(size.height())) + "\n";
    const QByteArray hex = pic.png.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        out += hex.mid(at, 128) + '\n';
    return out + "}";
}

QByteArray row(const DocStrip& strip, int top, int bottom, const DocumentLayout& layout,
               RtfTables* tables)
{
    // \trrh- fixes the row height at the strip's height; gaps and padding are zero, so cell
    // contents sit where the layout put them.
    QByteArray r = "\\trowd\\trgaph0\\trleft0\\trrh-" + num(std::max(1, bottom - top)) +
                   "\\trpaddl0\\trpaddt0\\trpaddb0\\trpaddr0\\trpaddfl3\\trpaddft3\\trpaddfb3"
                   "\\trpaddfr3\n";
    // Every cell is defined first and filled in the second loop, in the same order, as RTF
    // requires.
    for (const DocCell& cell : strip.cells) {
        if (cell.vAlign == VAlign::Center)
            r += "\\clvertalc";
        else if (cell.vAlign == VAlign::Bottom)
            r += "\\clvertalb";
        for (int side : {FrameSpec::Top, FrameSpec::Left, FrameSpec::Bottom, FrameSpec::Right})
            r += border(cell.frame, side, tables);
        if (cell.fill.isValid())
            r += "\\clcbpat" + num(tables->colour(cell.fill));
        // \cellx is the cell's right edge from the row's left.
        r += "\\cellx" + num(twips(cell.right)) + "\n";
    }
    for (const DocCell& cell : strip.cells) {
        // An empty cell still needs one paragraph and a \cell, so the number of \cell words
        // matches the cell definitions.
        if (cell.pieces.empty())
            r += "\\pard\\plain\\intbl\\fs2\\cell\n";
        for (size_t i = 0; i < cell.pieces.size(); ++i) {
            const DocPiece& piece = cell.pieces[i];
            r += paragraph(piece, tables);
            r += piece.picture >= 0 ? pictureOf(layout.picture(piece.picture), piece.size)
                                    : RtfExport::escape(piece.text);
            // The last piece closes the cell; earlier pieces only close their paragraph.
            r += i + 1 < cell.pieces.size() ? "\\par\n" : "\\cell\n";
        }
    }
    return r + "\\row\n";
}

} // namespace

QByteArray RtfExport::escape(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7F) {
            // Other control characters are left out.
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + num(int(qint16(u))) + '?';
        }
    }
    return out;
}

bool RtfExport::write(const PreparedReport& report, QIODevice* device)
{
    // Clears the error a previous write may have left.
    m_error.clear();
    RtfTables tables(report);
    DocumentLayout layout(report, pictures());
    // An empty report still gets a header, with a default page's paper.
    const PreparedPage first = report.pages.empty() ? PreparedPage() : report.pages.front();
    QByteArray head = "{\\rtf1\\ansi\\ansicpg949\\deff0\\uc1\n" + tables.header() +
                      "{\\info{\\title " + escape(report.title) + "}}\n\\paperw" +
                      num(mmTwips(first.widthMm)) + "\\paperh" + num(mmTwips(first.heightMm)) +
                      "\\margl" + num(mmTwips(first.leftMargin)) + "\\margr" +
                      num(mmTwips(first.rightMargin)) + "\\margt" + num(mmTwips(first.topMargin)) +
                      "\\margb" + num(mmTwips(first.bottomMargin)) + "\n" + sectionOf(first);
    if (!writeAll(device, head))
        return false;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // Stops before this page's bytes are built when progress cancels.
        if (!pageStarts(int(p)))
            return false;
        const DocPage page = layout.layPage(int(p));
        QByteArray out;
        if (p > 0)
            out += pageBreaks() ? "\\sect" + sectionOf(*page.page) : "\\par\n";
        // Positions are rounded from the top margin, so rounding never adds up.
        int y = 0;
        for (const DocStrip& strip : page.strips) {
            const int top = twips(strip.top), bottom = twips(strip.bottom);
            // A strip that starts at or above y gets no spacer.
            if (top > y)
                out += spacer(top - y);
            out += row(strip, top, bottom, layout, &tables);
            // The max keeps y from moving back up when a strip ends above an earlier one.
            y = std::max(y, bottom);
        }
        // The page closes with a tiny paragraph: a section cannot end in a table.
        out += spacer(twips(DocumentLayout::TailPx), false);
        if (!writeAll(device, out))
            return false;
    }
    // The last paragraph ends with \par: readers would otherwise add one of their own.
    return writeAll(device, "\\par}\n");
}

} // namespace orvel::report
