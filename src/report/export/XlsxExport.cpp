/*
 * Turns a sheet grid into an .xlsx workbook through libxlsxwriter, which writes only to a named
 * file. writeGrid therefore builds the workbook in a temporary folder and then copies the file
 * into the device in 1 MiB chunks. Book wraps the library workbook and keeps only the first error
 * it meets; each sheet step is skipped once an error is held. For each sheet, writeSheet sets
 * column widths and row heights, writes cells with formats cached per style index, then adds page
 * breaks and the paper setup. close must succeed before the file is read back.
 */
#include "report/export/XlsxExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <xlsxwriter.h>

namespace orvel::report
{

namespace
{

// The most a sheet holds and the most page breaks it keeps.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr size_t kMaxPageBreaks = 1023;
constexpr int kMaxStringLength = 32767;

// The alpha channel is dropped and 0xRRGGBB is kept. For example, opaque red 0xFFFF0000 becomes
// 0xFF0000.
lxw_color_t colorOf(const QColor& c)
{
    return lxw_color_t(c.rgb() & 0xFFFFFF);
}

// Above 2.5 the width counts as thick and above 1.5 as medium. Dash styles have only a medium
// variant, so width 3 gives a medium dash, and dotted lines ignore width. Solid and unlisted
// styles fall to default: width 1 is thin, 2 is medium and 3 is thick.
uint8_t borderOf(double width, int penStyle)
{
    const bool thick = width > 2.5, medium = width > 1.5;
    switch (Qt::PenStyle(penStyle)) {
    case Qt::NoPen:
        return LXW_BORDER_NONE;
    case Qt::DashLine:
        return medium ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case Qt::DotLine:
        return LXW_BORDER_DOTTED;
    case Qt::DashDotLine:
        return medium ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case Qt::DashDotDotLine:
        return medium ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    default:
        return thick ? LXW_BORDER_THICK : medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    }
}

// One workbook being written by libxlsxwriter into a file; the first error is kept.
class Book
{
public:
    // The encoded path and folder are members, so the pointers handed to the library stay valid
    // for the Book's lifetime.
    Book(const QString& path, const QString& tmpdir)
        : m_path(QFile::encodeName(path)), m_tmpdir(QFile::encodeName(tmpdir))
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_FALSE; // merged cells need the whole sheet kept
        options.tmpdir = m_tmpdir.data();
        options.use_zip64 = LXW_FALSE;
        // A null workbook leaves an error that ok() reports, and every later step tests for it.
        m_book = workbook_new_opt(m_path.constData(), &options);
        if (!m_book)
            m_error = QStringLiteral("cannot start the workbook");
    }
    ~Book()
    {
        // close() nulls m_book, so the workbook is closed here only when close() was never
        // reached.
        if (m_book)
            workbook_close(m_book); // frees it; the file is thrown away with its folder
    }

    // The workbook's title property (shown by file managers and the office's properties).
    void setTitle(const QString& title)
    {
        if (!m_book || title.isEmpty())
            return;
        m_title = title.toUtf8();
        lxw_doc_properties properties = {};
        properties.title = m_title.data();
        check(workbook_set_properties(m_book, &properties), QStringLiteral("title"));
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Notes err as the error unless one came first; true when there was none.
    bool check(lxw_error err, const QString& what = QString())
    {
        // Only the first error is kept. For example, a failing title gives "title: " followed by
        // the library's message.
        if (err == LXW_NO_ERROR)
            return true;
        if (m_error.isEmpty())
            m_error = (what.isEmpty() ? QString() : what + QStringLiteral(": ")) +
                      QString::fromUtf8(lxw_strerror(err));
        return false;
    }

    void writeSheet(const Sheet& sheet, const SheetGrid& grid, const PreparedPage* paper)
    {
        if (!ok())
            return;
        // The limits are checked before the sheet is added, so an oversized sheet adds nothing.
        if (sheet.rowHeights.size() > size_t(kMaxRows) ||
            sheet.columnWidths.size() > size_t(kMaxColumns)) {
            m_error = QStringLiteral("the sheet \"%1\" has more rows or columns than a "
                                     "spreadsheet holds")
                          .arg(sheet.name);
            return;
        }
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(m_book, name.constData());
        // A null answer means the library did not accept the sheet, for example because of its
        // name.
        if (!ws) {
            m_error = QStringLiteral("cannot add the sheet \"%1\"").arg(sheet.name);
            return;
        }
        // Column widths are pixels, rounded to whole pixels.
        for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
            check(worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c),
                                              uint32_t(std::lround(sheet.columnWidths[c])),
                                              nullptr));
        for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
            check(worksheet_set_row(ws, lxw_row_t(r), sheet.rowHeights[r] * 72.0 / 96.0, nullptr));
        for (const SheetCell& cell : sheet.cells) {
            writeCell(ws, cell, grid);
            if (!ok())
                return;
        }
        if (!sheet.pageBreaks.empty()) {
            std::vector<lxw_row_t> breaks;
            // The library's list ends at the first 0, so a break at row 0 would cut it short; only
            // rows above 0 are kept, at most 1023, before the terminator.
            for (int row : sheet.pageBreaks)
                if (row > 0 && breaks.size() < kMaxPageBreaks)
                    breaks.push_back(lxw_row_t(row));
            breaks.push_back(0); // the list's end
            check(worksheet_set_h_pagebreaks(ws, breaks.data()), QStringLiteral("page breaks"));
        }
        if (paper) {
            // Only paper codes 1–255 are passed, the range of the library's uint8_t; anything else
            // keeps the default paper. The same paper setup goes to every sheet.
            if (paper->paperSize > 0 && paper->paperSize < 256)
                worksheet_set_paper(ws, uint8_t(paper->paperSize));
            if (paper->landscape)
                worksheet_set_landscape(ws);
            // Margins go from millimetres to inches: 25.4 mm gives 1.0.
            worksheet_set_margins(ws, paper->leftMargin / 25.4, paper->rightMargin / 25.4,
                                  paper->topMargin / 25.4, paper->bottomMargin / 25.4);
        }
    }

    // Closes the workbook: the file is complete when this answers true.
    bool close()
    {
        // m_book is nulled before closing so the destructor cannot close it again. The answer is
        // false when closing failed or an earlier error is held.
        lxw_workbook* book = m_book;
        m_book = nullptr;
        const lxw_error err = book ? workbook_close(book) : LXW_NO_ERROR;
        return check(err, QStringLiteral("cannot write the workbook")) && ok();
    }

private:
    void writeCell(lxw_worksheet* ws, const SheetCell& cell, const SheetGrid& grid)
    {
        lxw_format* f = format(cell.style, grid);
        const lxw_row_t r = lxw_row_t(cell.row);
        const lxw_col_t c = lxw_col_t(cell.column);
        // The merge fills the range with an empty string in the cell's format, and the value
        // written below then lands in its top-left cell. rowSpan 2 at row 3 covers rows 3–4.
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            check(worksheet_merge_range(ws, r, c, lxw_row_t(cell.row + cell.rowSpan - 1),
                                        lxw_col_t(cell.column + cell.columnSpan - 1), "", f),
                  QStringLiteral("merged cells"));
        // Non-text cells with finite numbers go out as numbers. A NaN or infinite number falls
        // through to the text or blank branches.
        if (cell.type != SheetCell::Text && std::isfinite(cell.number)) {
            check(worksheet_write_number(ws, r, c, cell.number, f));
        } else if (cell.text.isEmpty()) {
            check(worksheet_write_blank(ws, r, c, f));
        } else {
            // A cell holds at most 32767 characters; longer text is cut there.
            const QByteArray text = cell.text.left(kMaxStringLength).toUtf8();
            check(worksheet_write_string(ws, r, c, text.constData(), f));
        }
    }

    lxw_format* format(int index, const SheetGrid& grid)
    {
        // A style index outside the grid gives null, which leaves the library's default format.
        if (index < 0 || size_t(index) >= grid.styles.size())
            return nullptr;
        // The cache grows lazily to the style count, with null meaning not built yet, so each
        // style becomes one workbook format.
        if (m_formats.size() < grid.styles.size())
            m_formats.resize(grid.styles.size(), nullptr);
        if (m_formats[index])
            return m_formats[index];
        const SheetStyle& s = grid.styles[index];
        lxw_format* f = workbook_add_format(m_book);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        // The font size is held to at least 1 point.
        format_set_font_size(f, std::max(1.0, s.fontPoints));
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.strikeOut)
            format_set_font_strikeout(f);
        // Black (0x000000) is never set, leaving the default font colour.
        if (s.fontColor.isValid() && (s.fontColor.rgb() & 0xFFFFFF) != 0)
            format_set_font_color(f, colorOf(s.fontColor));
        switch (s.hAlign) {
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Justify:
            format_set_align(f, LXW_ALIGN_JUSTIFY);
            break;
        }
        // Horizontal and vertical alignment are set by separate calls. Any vAlign other than Top
        // or Center gives bottom.
        format_set_align(f, s.vAlign == VAlign::Top      ? LXW_ALIGN_VERTICAL_TOP
                            : s.vAlign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                                                         : LXW_ALIGN_VERTICAL_BOTTOM);
        if (s.wrap)
            format_set_text_wrap(f);
        // Any fill with alpha above 0 becomes solid, because colorOf drops the transparency.
        if (s.fill.isValid() && s.fill.alpha() > 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, colorOf(s.fill));
        }
        // One style and colour serve every side. Each FrameSpec bit decides whether its side gets
        // them.
        if (s.borders) {
            const uint8_t style = borderOf(s.borderWidth, s.borderStyle);
            const lxw_color_t color = colorOf(s.borderColor);
            if (s.borders & FrameSpec::Left) {
                format_set_left(f, style);
                format_set_left_color(f, color);
            }
            if (s.borders & FrameSpec::Right) {
                format_set_right(f, style);
                format_set_right_color(f, color);
            }
            if (s.borders & FrameSpec::Top) {
                format_set_top(f, style);
                format_set_top_color(f, color);
            }
            if (s.borders & FrameSpec::Bottom) {
                format_set_bottom(f, style);
                format_set_bottom_color(f, color);
            }
        }
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        m_formats[index] = f;
        return f;
    }

    QByteArray m_path, m_tmpdir;
    lxw_workbook* m_book = nullptr;
    std::vector<lxw_format*> m_formats;
    QString m_error;
    QByteArray m_title; // kept until the workbook is closed
};

} // namespace

bool XlsxExport::writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                           QIODevice* device)
{
    m_error.clear();
    // libxlsxwriter writes to a named file: a private folder that goes away afterwards.
    QTemporaryDir dir;
    // The folder and the file in it are removed when dir goes out of scope.
    if (!dir.isValid()) {
        m_error = QStringLiteral("cannot make a temporary folder: %1").arg(dir.errorString());
        return false;
    }
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        // The Book lives in its own block so it is closed and destroyed before the file is opened
        // for reading.
        Book book(path, dir.path());
        book.setTitle(title);
        for (const Sheet& sheet : grid.sheets)
            book.writeSheet(sheet, grid, paper);
        // A grid without sheets still gets one empty sheet named "1".
        if (grid.sheets.empty() && book.ok())
            book.writeSheet(Sheet{QStringLiteral("1"), {}, {}, {}, {}}, grid, paper);
        if (!book.close()) {
            m_error = book.error();
            return false;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the workbook back: %1").arg(file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        // Reading in 1 MiB chunks keeps memory bounded for large workbooks.
        const QByteArray chunk = file.read(1 << 20);
        // An empty chunk counts as a failure only when the file reports an error.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            m_error = QStringLiteral("cannot read the workbook back: %1").arg(file.errorString());
            return false;
        }
        if (!writeAll(device, chunk))
            return false;
    }
    return true;
}

} // namespace orvel::report
