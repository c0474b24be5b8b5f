/*
 * Draws each page onto a fixed character grid, with 8×16 px cells at 96 dpi (12 characters per
 * inch, 6 lines per inch). Each item's lines start at its rounded top-left cell and are clipped at
 * its right edge and at the page bottom. Wide East Asian characters fill two cells, with a filler
 * in the right-hand one. The pages are then written trimmed, with CR LF line ends and form feeds
 * between pages.
 */
#include "report/export/TextExport.h"

#include "report/objects/ItemText.h"

#include <cmath>

namespace orvel::report
{

namespace
{
constexpr double CellWidth = 8.0;   // 96 dpi / 12 cpi
constexpr double CellHeight = 16.0; // 96 dpi / 6 lpi
// The filler holds the second cell of a wide character and is removed before output.
const QChar Filler(0xFFFF);         // right half of a wide character
} // namespace

int TextExport::cellWidth(QChar c)
{
    const ushort u = c.unicode();
    // Hangul, CJK and fullwidth-form ranges count as two columns.
    if ((u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
        (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
        (u >= 0xFFE0 && u <= 0xFFE6))
        return 2;
    return 1;
}

bool TextExport::write(const PreparedReport& report, QIODevice* device)
{
    QString out;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (!pageStarts(int(p)))
            return false;
        const PreparedPage& page = report.pages[p];
        // For example, a page 1123 px high gives ceil(70.19) = 71 rows.
        const int rows = int(std::ceil(page.heightPx() / CellHeight));
        const int cols = int(std::ceil(page.widthPx() / CellWidth));
        std::vector<QString> grid(rows, QString(cols, QLatin1Char(' ')));
        for (const PreparedItem& it : page.items) {
            const QString text = objects::itemPlainText(it);
            if (text.isEmpty())
                continue;
            int row = int(std::lround(it.rect.top() / CellHeight));
            const int col0 = std::max(0, int(std::lround(it.rect.left() / CellWidth)));
            // An item always gets at least one column, and never more than the page's width.
            const int colEnd =
                std::min(cols, std::max(col0 + 1, int(std::lround(it.rect.right() / CellWidth))));
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                // Lines that fall off the page stop the item; items above the top are skipped
                // completely.
                if (row < 0 || row >= rows)
                    break;
                int col = col0;
                for (QChar c : line) {
                    const int w = cellWidth(c);
                    // A character that does not fit before the item's right edge ends the line, so
                    // a wide character never shows as half.
                    if (col + w > colEnd)
                        break;
                    // A later item overwrites earlier characters in the same cell.
                    grid[row][col] = c;
                    if (w == 2)
                        grid[row][col + 1] = Filler;
                    col += w;
                }
                ++row;
            }
        }
        if (p > 0)
            out += QLatin1Char('\f');
        // Drop blank lines at the end of the page and spaces at the end of lines.
        int last = rows - 1;
        // A page with no text writes no lines, only its form feed.
        while (last >= 0 && grid[last].trimmed().isEmpty())
            --last;
        for (int r = 0; r <= last; ++r) {
            QString line = grid[r];
            // The filler is removed before trailing spaces are trimmed, so a line that ends in a
            // wide character keeps that character.
            line.remove(Filler);
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out += line + QLatin1String("\r\n");
        }
    }
    return writeAll(device, out.toUtf8());
}

} // namespace orvel::report
