/*
 * Turns each prepared page into rows of fixed-pitch characters for a dot-matrix printer. pageBytes
 * sizes a CharGrid from the page's width and height beyond its left and top margins. It places
 * horizontal rules as '-' runs first, then each item's plain text: split into lines, turned into
 * cell-width glyphs by glyphs and glyphWidth, wrapped or cut to the item's box, and aligned within
 * it. It then reads back the rows up to the last printed one as CR LF lines plus a form feed, in
 * UTF-8 or CP949. write adds the reset and pitch codes around the pages and calls pageStarts
 * before each one; options and setOption expose the four settings by key.
 */
#include "report/export/DotMatrixExport.h"

#include "report/export/ExportOptionValue.h"
#include "report/export/TextExport.h"
#include "report/objects/ItemText.h"
#include "report/template/CodePages.h"

#include <QTextCodec>
#include <cmath>

namespace orvel::report
{

namespace
{

// ESC/P: bold on (ESC E), bold off (ESC F), printer reset (ESC @).
const QLatin1String BoldOn("\x1b\x45"), BoldOff("\x1b\x46"), Reset("\x1b\x40");
// Condensed pitch on (SI) and off (DC2).
const QLatin1Char CondensedOn('\x0f'), CondensedOff('\x12');

/// One printed character and the cells it takes.
struct Glyph {
    // One character, which is two UTF-16 units for a surrogate pair, and the 1 or 2 cells it
    // prints in.
    QString text;
    int width = 1;
};
using GlyphLine = std::vector<Glyph>;

int widthOf(const GlyphLine& line)
{
    int w = 0;
    for (const Glyph& g : line)
        w += g.width;
    return w;
}

bool isSpace(const Glyph& g)
{
    return g.text == QLatin1String(" ");
}

/// Breaks a line into lines of at most width cells, at spaces where it can.
std::vector<GlyphLine> wrap(const GlyphLine& line, int width)
{
    // Example with width 3 and "ab cd": a and b fill two cells, and the space fits and is recorded
    // as lastSpace 2. Then c overflows, so "ab" is emitted without its space, and c and d start
    // the next line, giving "ab" and "cd".
    std::vector<GlyphLine> out;
    GlyphLine current;
    int used = 0;
    int lastSpace = -1;
    for (const Glyph& g : line) {
        // This is a loop because the text kept after a space break may still be too wide with g
        // added; it then breaks hard. The !current.empty() guard lets a glyph wider than the whole
        // width sit alone on a line instead of looping forever; pageBytes trims it later.
        while (used + g.width > width && !current.empty()) {
            if (lastSpace >= 0) {
                GlyphLine rest(current.begin() + lastSpace + 1, current.end());
                // Drops the space itself as well as the moved tail.
                current.resize(lastSpace);
                out.push_back(std::move(current));
                current = std::move(rest);
                used = widthOf(current);
                lastSpace = -1;
            } else {
                out.push_back(std::move(current));
                current.clear();
                used = 0;
            }
        }
        if (isSpace(g) && current.empty() && !out.empty())
            continue; // the blank a line was broken at
        if (isSpace(g))
            lastSpace = int(current.size());
        current.push_back(g);
        used += g.width;
    }
    // The last line is always pushed, so empty input yields one empty line rather than none.
    out.push_back(std::move(current));
    return out;
}

/// One page's character cells. A later write replaces what was there; a wide character
/// partly covered by it goes away whole, so the columns after it stay where they are.
class CharGrid
{
public:
    CharGrid(int columns, int rows)
        : m_columns(columns), m_rows(rows), m_cells(size_t(columns) * size_t(rows))
    {
    }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // A glyph that would stick out of the grid is dropped silently, not clipped. If it overwrites
    // either half of a wide character, the other half is cleared too. Example: with a wide
    // character in columns 4–5, a write at column 5 clears column 4, and a two-cell write at
    // columns 3–4 clears column 5.
    void put(int row, int col, const Glyph& glyph, bool bold)
    {
        if (row < 0 || row >= m_rows || col < 0 || col + glyph.width > m_columns)
            return;
        // A tail is never in column 0, because tails are written only after a head, so col - 1 is
        // valid here.
        if (at(row, col).tail)
            at(row, col - 1) = Cell();
        const int last = col + glyph.width - 1;
        if (last + 1 < m_columns && at(row, last + 1).tail)
            at(row, last + 1) = Cell();
        at(row, col) = Cell{glyph.text, bold, false};
        for (int c = col + 1; c <= last; ++c)
            at(row, c) = Cell{QString(), bold, true};
    }

    /// The row's text without trailing blanks; with escP, bold runs between ESC E and ESC F.
    QString line(int row, bool escP) const
    {
        // Tail cells do not count as blank, so a trailing wide character is kept whole.
        int end = m_columns;
        while (end > 0 && at(row, end - 1).blank())
            --end;
        QString out;
        bool bold = false;
        for (int c = 0; c < end; ++c) {
            const Cell& cell = at(row, c);
            if (cell.tail)
                continue;
            // Empty cells are never bold, so a gap between two bold texts closes and reopens the
            // bold run. A bold space keeps it open.
            const bool wantBold = escP && cell.bold && !cell.text.isEmpty();
            if (wantBold != bold) {
                out += wantBold ? BoldOn : BoldOff;
                bold = wantBold;
            }
            out += cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
        }
        // Closing bold at the end of each row means every row starts plain on the printer.
        if (bold)
            out += BoldOff;
        return out;
    }

    /// Rows up to the last one with something printed.
    int usedRows() const
    {
        int r = m_rows;
        // Called without escP so that escape codes cannot make an empty row look printed.
        while (r > 0 && line(r - 1, false).isEmpty())
            --r;
        return r;
    }

private:
    struct Cell {
        QString text; // empty: nothing printed here
        bool bold = false;
        bool tail = false; // right half of a wide character
        bool blank() const { return !tail && (text.isEmpty() || text == QLatin1String(" ")); }
    };
    // Row-major: cell (r, c) is at r * columns + c.
    Cell& at(int row, int col) { return m_cells[size_t(row) * size_t(m_columns) + size_t(col)]; }
    const Cell& at(int row, int col) const
    {
        return m_cells[size_t(row) * size_t(m_columns) + size_t(col)];
    }

    int m_columns;
    int m_rows;
    std::vector<Cell> m_cells;
};

/// Cells a character takes: what a Korean printer does with its CP949 bytes (two-byte
/// characters print double width), or the usual wide ranges for UTF-8.
int glyphWidth(const QString& g, DotMatrixExport::Encoding encoding)
{
    // ASCII is one cell in both encodings, without a codec lookup.
    if (g.size() == 1 && g[0].unicode() < 0x80)
        return 1;
    if (encoding == DotMatrixExport::Encoding::Cp949)
        return LegacyCodePages::korean()->fromUnicode(g).size() >= 2 ? 2 : 1;
    if (g.size() == 2) {
        // Characters outside the BMP are two cells only in the listed emoji and CJK-extension
        // ranges.
        const char32_t u = QChar::surrogateToUcs4(g[0], g[1]);
        return (u >= 0x1F300 && u <= 0x1FAFF) || (u >= 0x20000 && u <= 0x3FFFD) ? 2 : 1;
    }
    return TextExport::cellWidth(g[0]);
}

/// A line of text as printable characters: control characters (which a printer would
/// take as commands) become blanks, combining marks are left out.
GlyphLine glyphs(const QString& text, DotMatrixExport::Encoding encoding)
{
    GlyphLine out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString g(text[i]);
        // Pairs a high surrogate with the low one that follows. A lone surrogate becomes U+FFFD.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            g += text[++i];
        else if (text[i].isSurrogate())
            g = QChar(QChar::ReplacementCharacter);
        const QChar::Category cat = QChar::category(
            g.size() == 2 ? QChar::surrogateToUcs4(g[0], g[1]) : char32_t(g[0].unicode()));
        // Combining marks take no cell of their own, so an accented letter prints bare.
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing)
            continue;
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line ||
            cat == QChar::Separator_Paragraph)
            g = QStringLiteral(" ");
        // The width is taken after the substitutions above, so a replaced control character counts
        // as one cell.
        out.push_back({g, glyphWidth(g, encoding)});
    }
    return out;
}

} // namespace

QByteArray DotMatrixExport::pageBytes(const PreparedReport& report, const PreparedPage& page) const
{
    const double cw = columnWidth();
    const double left = mmToPx(page.leftMargin);
    const double top = mmToPx(page.topMargin);
    // Example: a page 816 px wide with a 96 px left margin at 10 cpi (9.6 px per column) gives
    // ceil(720 / 9.6) = 75 columns. A page 1056 px tall with a 96 px top margin gives ceil(960 /
    // 16) = 60 rows. Both counts are at least 1.
    CharGrid grid(std::max(1, int(std::ceil((page.widthPx() - left) / cw))),
                  std::max(1, int(std::ceil((page.heightPx() - top) / LineHeight))));
    // Positions round to the nearest cell, so x exactly at the left margin is column 0.
    auto column = [&](double x) { return int(std::lround((x - left) / cw)); };
    auto row = [&](double y) { return int(std::lround((y - top) / LineHeight)); };

    // Rules first, so that no text is hidden by one drawn across it.
    if (m_drawLines) {
        for (const PreparedItem& it : page.items) {
            // Only lines less than half a pixel tall count as horizontal; all other lines and
            // shapes are skipped.
            if (it.kind != PreparedItem::Line || std::abs(it.rect.height()) >= 0.5)
                continue;
            const QRectF r = it.rect.normalized();
            const int c0 = std::max(0, column(r.left()));
            // Even a very short rule gets at least one '-'. A rule on a row outside the grid is
            // dropped by put.
            const int c1 = std::min(grid.columns(), std::max(c0 + 1, column(r.right())));
            for (int c = c0; c < c1; ++c)
                grid.put(row(r.top()), c, {QStringLiteral("-"), 1}, false);
        }
    }

    // Items whose style index is out of range are printed in this default style.
    const ItemStyle plain;
    for (const PreparedItem& it : page.items) {
        QString text = objects::itemPlainText(it);
        if (text.isEmpty())
            continue;
        const ItemStyle& style = it.style >= 0 && size_t(it.style) < report.styles.size()
                                     ? report.styles[it.style]
                                     : plain;
        const bool bold = style.font.style & FontSpec::Bold;
        const QRectF r = it.rect.normalized();
        const int col0 = std::max(0, column(r.left()));
        // Items starting past the right edge are skipped; those starting left of the margin are
        // pulled to column 0.
        if (col0 >= grid.columns())
            continue;
        const int colEnd = std::min(grid.columns(), std::max(col0 + 1, column(r.right())));
        const int boxColumns = colEnd - col0;
        // Rounds the box height to rows: 40 px / 16 = 2.5 rounds to 3, and anything under 8 px
        // still gets 1 row.
        const int boxRows = std::max(1, int(std::lround(r.height() / LineHeight)));

        // Turns CR LF and lone CR into LF, so the split gives exactly one entry per source line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::vector<GlyphLine> lines;
        for (const QString& part : text.split(QLatin1Char('\n'))) {
            GlyphLine line = glyphs(part, m_encoding);
            // A box with room for several lines wraps long ones, as on the page.
            if (style.wordWrap && boxRows > 1 && widthOf(line) > boxColumns) {
                for (GlyphLine& piece : wrap(line, boxColumns))
                    lines.push_back(std::move(piece));
            } else {
                lines.push_back(std::move(line));
            }
        }

        int firstRow = row(r.top());
        // Example: 5 box rows and 2 lines put a Bottom text 3 rows down and a Center text 1 row
        // down (integer halving). Lines beyond the box's rows are still written below it, limited
        // only by the grid.
        const int spare = boxRows - int(lines.size());
        if (spare > 0 && style.vAlign == VAlign::Bottom)
            firstRow += spare;
        else if (spare > 0 && style.vAlign == VAlign::Center)
            firstRow += spare / 2;

        for (size_t i = 0; i < lines.size(); ++i) {
            GlyphLine& line = lines[i];
            // What does not fit the box's width is cut at its right edge.
            while (!line.empty() && widthOf(line) > boxColumns)
                line.pop_back();
            const int width = widthOf(line);
            int col = col0;
            if (style.hAlign == HAlign::Right)
                col = colEnd - width;
            else if (style.hAlign == HAlign::Center)
                col = col0 + (boxColumns - width) / 2;
            for (const Glyph& g : line) {
                // Later items overwrite earlier ones cell by cell, and rules were drawn first, so
                // text wins over them.
                grid.put(firstRow + int(i), col, g, bold);
                col += g.width;
            }
        }
    }

    QString out;
    // Blank rows after the last printed one are omitted; an empty page is just the form feed.
    const int rows = grid.usedRows();
    for (int r = 0; r < rows; ++r)
        out += grid.line(r, m_escP) + QLatin1String("\r\n");
    out += QLatin1Char('\f');
    // The ESC/P codes and control characters are ASCII, so they pass through either encoding as
    // the same bytes.
    return m_encoding == Encoding::Utf8 ? out.toUtf8()
                                        : LegacyCodePages::korean()->fromUnicode(out);
}

// The encoding option offers exactly cp949 and utf8, with display labels in the same order.
QList<ExportOption> DotMatrixExport::options() const
{
    return {{QStringLiteral("escp"),
             QStringLiteral("엡손 ESC/P 제어 코드 (굵은 글씨)"),
             m_escP,
             {},
             {}},
            {QStringLiteral("condensed"),
             QStringLiteral("압축 인쇄 (1인치에 17자)"),
             m_condensed,
             {},
             {}},
            {QStringLiteral("encoding"),
             QStringLiteral("문자 코드"),
             m_encoding == Encoding::Utf8 ? QStringLiteral("utf8") : QStringLiteral("cp949"),
             {QStringLiteral("cp949"), QStringLiteral("utf8")},
             {QStringLiteral("완성형 한글 (CP949)"), QStringLiteral("UTF-8")}},
            {QStringLiteral("lines"), QStringLiteral("가로 선을 '-'로 인쇄"), m_drawLines, {}, {}}};
}

// An unknown key, or an encoding other than the two names, returns false and leaves the settings
// as they were. The encoding name is trimmed and lowercased first, so " UTF8 " is accepted.
bool DotMatrixExport::setOption(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("escp"))
        return optionBool(value, &m_escP);
    if (key == QLatin1String("condensed"))
        return optionBool(value, &m_condensed);
    if (key == QLatin1String("lines"))
        return optionBool(value, &m_drawLines);
    if (key == QLatin1String("encoding")) {
        const QString e = value.toString().trimmed().toLower();
        if (e != QLatin1String("cp949") && e != QLatin1String("utf8"))
            return false;
        m_encoding = e == QLatin1String("utf8") ? Encoding::Utf8 : Encoding::Cp949;
        return true;
    }
    return false;
}

// The whole job is built in memory and written once at the end. If pageStarts refuses a page,
// nothing reaches the device.
bool DotMatrixExport::write(const PreparedReport& report, QIODevice* device)
{
    QByteArray out;
    // The reset goes before SI so that initialising the printer does not cancel condensed pitch.
    if (m_escP)
        out += QByteArray(Reset.data(), Reset.size());
    if (m_condensed)
        out += char(CondensedOn.unicode());
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (!pageStarts(int(p)))
            return false;
        out += pageBytes(report, report.pages[p]);
    }
    if (m_condensed)
        out += char(CondensedOff.unicode());
    return writeAll(device, out);
}

} // namespace orvel::report
