/*
 * Writes a prepared report as an OpenDocument text package. For each page that DocumentLayout lays
 * out, OdtBody turns the strips into spacer paragraphs and tables. Along the way it collects
 * automatic styles in a StyleSet, which gives one style per distinct family, master and body.
 * Papers adds one page layout and master page per distinct paper, and the font names used are
 * gathered too. The first block written on a page takes that page's master page and any pending
 * break through takeMaster. content() and styles() then render content.xml and styles.xml, and
 * write packs them with meta.xml and the PNG pictures into the ODF ZIP.
 */
#include "report/export/OdtExport.h"

#include "report/export/DocumentLayout.h"
#include "report/export/ZipWriter.h"

#include <QHash>
#include <cmath>
#include <set>

namespace orvel::report
{

namespace
{

// Namespace declarations put on the root element of both content.xml and styles.xml.
const char* const Namespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " office:version=\"1.2\"";

// Lengths go through twips (15 to a pixel) so positions round the same way as in RTF.
int twips(double px)
{
    // Fifteen twips per pixel, rounded half away from zero: 10 px gives 150 twips, 2.5 px gives
    // 37.5 and so 38.
    return int(std::lround(px * 15));
}

QString pt(int twips)
{
    // Twenty twips make a point, so 150 twips (10 px) becomes "7.50pt".
    return QString::number(twips / 20.0, 'f', 2) + QLatin1String("pt");
}

QString ptPx(double px)
{
    return pt(twips(px));
}

QString mm(double v)
{
    // Millimetres with two decimals, as the page layout needs them: 210 gives "210.00mm".
    return QString::number(v, 'f', 2) + QLatin1String("mm");
}

// Text for an attribute or a plain element: characters XML cannot hold left out.
QString attr(const QString& s)
{
    QString clean;
    clean.reserve(s.size());
    // A high surrogate is kept only together with the low surrogate that follows it, so characters
    // outside the basic plane pass whole. Lone surrogates, control characters other than tab and
    // newline, and U+FFFE and U+FFFF are dropped.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            clean += c;
            clean += s[++i];
        } else if ((c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n')) &&
                   !c.isSurrogate() && c.unicode() < 0xFFFE) {
            clean += c;
        }
    }
    // toHtmlEscaped also escapes the double quote, so the result can go inside a double-quoted
    // attribute.
    return clean.toHtmlEscaped();
}

/// Automatic styles, one per distinct look, named by family prefix and number.
class StyleSet
{
public:
    /// The name of a style of the family whose inner XML (and master page) is body.
    QString name(const char* family, const char* prefix, const QString& body,
                 const QString& master = {})
    {
        // Family, master and body together form the key. Identical looks therefore share one
        // style, but the same body on another master page gets a style of its own.
        const QString key =
            QLatin1String(family) + QLatin1Char('|') + master + QLatin1Char('|') + body;
        auto found = m_names.constFind(key);
        if (found != m_names.constEnd())
            return *found;
        // The number counts styles of every family, so names stay unique even where two families
        // share a prefix. For example, Co1 may be followed by Tb2, and the paragraph prefixes G
        // and P never collide.
        const QString n = QLatin1String(prefix) + QString::number(m_names.size() + 1);
        m_names.insert(key, n);
        // The style XML is appended only when the key is first seen, so automatic styles appear in
        // order of first use. The master-page-name attribute is written only when a master is
        // given.
        m_xml += QStringLiteral("<style:style style:name=\"%1\" style:family=\"%2\"%3>%4"
                                "</style:style>\n")
                     .arg(n, QLatin1String(family),
                          master.isEmpty()
                              ? QString()
                              : QStringLiteral(" style:master-page-name=\"%1\"").arg(master),
                          body);
        return n;
    }
    const QString& xml() const { return m_xml; }

private:
    QHash<QString, QString> m_names;
    QString m_xml;
};

/// The papers the pages use: a page layout and a master page for each.
class Papers
{
public:
    QString master(const PreparedPage& page)
    {
        // The key holds all seven paper fields, so pages with the same size, orientation and
        // margins share one layout and one master page.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                .arg(page.widthMm)
                                .arg(page.heightMm)
                                .arg(page.landscape)
                                .arg(page.leftMargin)
                                .arg(page.rightMargin)
                                .arg(page.topMargin)
                                .arg(page.bottomMargin);
        auto found = m_masters.constFind(key);
        if (found != m_masters.constEnd())
            return *found;
        const int n = int(m_masters.size()) + 1;
        // The first distinct paper is named Standard and later ones Paper2, Paper3 and so on.
        // Their page layouts are PL1, PL2 and so on, with the same number n.
        const QString name = n == 1 ? QStringLiteral("Standard") : QStringLiteral("Paper%1").arg(n);
        m_masters.insert(key, name);
        m_layouts +=
            QStringLiteral(
                "<style:page-layout style:name=\"PL%1\"><style:page-layout-properties "
                "fo:page-width=\"%2\" fo:page-height=\"%3\" style:print-orientation=\"%4\" "
                "fo:margin-left=\"%5\" fo:margin-right=\"%6\" fo:margin-top=\"%7\" "
                "fo:margin-bottom=\"%8\"/></style:page-layout>\n")
                .arg(n)
                .arg(mm(page.widthMm), mm(page.heightMm),
                     page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                     mm(page.leftMargin), mm(page.rightMargin), mm(page.topMargin),
                     mm(page.bottomMargin));
        m_masterXml +=
            QStringLiteral(
                "<style:master-page style:name=\"%1\" style:page-layout-name=\"PL%2\"/>\n")
                .arg(name)
                .arg(n);
        return name;
    }
    const QString& layouts() const { return m_layouts; }
    const QString& masters() const { return m_masterXml; }

private:
    QHash<QString, QString> m_masters;
    QString m_layouts, m_masterXml;
};

QString border(const FrameSpec& f, int side)
{
    // A side gets no border when its bit is missing from f.sides or when the frame style is 0.
    // Style 2 is dashed, 3 is dotted and any other style is solid.
    if (!(f.sides & side) || f.style == 0)
        return QStringLiteral("none");
    // The width is at least 0.5 px: a width of 0.2 becomes 0.5 px, which is 8 twips, which is
    // "0.40pt".
    return QStringLiteral("%1 %2 %3")
        .arg(ptPx(std::max(0.5, f.width)),
             f.style == 2   ? QStringLiteral("dashed")
             : f.style == 3 ? QStringLiteral("dotted")
                            : QStringLiteral("solid"),
             f.color.name(QColor::HexRgb));
}

QString textProperties(const FontSpec& f)
{
    // Pixels to points at 0.75, so a 16 px font gives "12.00pt".
    const QString size = QString::number(f.pixelHeight * 0.75, 'f', 2) + QLatin1String("pt");
    const QString font = attr(f.name);
    // Font name and size are repeated for the asian and complex script variants, so that text in
    // any script picks them up.
    QString t = QStringLiteral("<style:text-properties style:font-name=\"%1\" fo:font-size=\"%2\" "
                               "style:font-name-asian=\"%1\" style:font-size-asian=\"%2\" "
                               "style:font-name-complex=\"%1\" style:font-size-complex=\"%2\" "
                               "fo:color=\"%3\"")
                    .arg(font, size, f.color.name(QColor::HexRgb));
    if (f.style & FontSpec::Bold)
        t += QLatin1String(" fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" "
                           "style:font-weight-complex=\"bold\"");
    if (f.style & FontSpec::Italic)
        t += QLatin1String(" fo:font-style=\"italic\" style:font-style-asian=\"italic\" "
                           "style:font-style-complex=\"italic\"");
    if (f.style & FontSpec::Underline)
        t += QLatin1String(" style:text-underline-style=\"solid\" "
                           "style:text-underline-width=\"auto\" "
                           "style:text-underline-color=\"font-color\"");
    if (f.style & FontSpec::StrikeOut)
        t += QLatin1String(" style:text-line-through-style=\"solid\"");
    return t + QLatin1String("/>");
}

/// The document's body and the styles it uses, built page by page.
class OdtBody
{
public:
    // breaks says whether each later report page starts on a new printed page with its own paper.
    explicit OdtBody(bool breaks) : m_breaks(breaks) {}

    void addPage(const DocPage& page, bool first)
    {
        // The first block of a page names its paper; on later pages that starts a new page.
        m_master = first || m_breaks ? m_papers.master(*page.page) : QString();
        m_break = !first && m_breaks;
        int y = 0;
        // The loop moves i to the first strip after each group, so every strip ends up in exactly
        // one table.
        for (size_t i = 0; i < page.strips.size();) {
            const int top = twips(page.strips[i].top);
            // Only a positive gap becomes a spacer. A strip that starts above the previous bottom
            // follows with nothing in between.
            if (top > y)
                spacer(top - y);
            // Rows that touch and share their cell edges make one table.
            size_t end = i + 1;
            // Strips 0–20 px and 20–40 px with the same cell edges make one two-row table. If the
            // second started at 22 px, a 30-twip spacer would go between two separate tables.
            while (end < page.strips.size() &&
                   twips(page.strips[end].top) == twips(page.strips[end - 1].bottom) &&
                   sameEdges(page.strips[end], page.strips[i]))
                ++end;
            table(page.strips, i, end);
            y = twips(page.strips[end - 1].bottom);
            i = end;
        }
        // Every page ends with a spacer of TailPx. On a page without strips, this spacer is what
        // carries the page's master and break.
        spacer(twips(DocumentLayout::TailPx));
    }

    QByteArray content() const
    {
        // m_fonts is a std::set, so each font face is declared once, in sorted order.
        QString faces;
        for (const QString& f : m_fonts)
            faces +=
                QStringLiteral("<style:font-face style:name=\"%1\" svg:font-family=\"'%1'\"/>\n")
                    .arg(attr(f));
        // A document with nothing laid out still gets one empty paragraph inside office:text.
        const QString body = m_body.isEmpty() ? QStringLiteral("<text:p/>") : m_body;
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<office:document-content") +
                QLatin1String(Namespaces) +
                QStringLiteral(">\n<office:font-face-decls>\n%1</office:font-face-decls>\n"
                               "<office:automatic-styles>\n%2</office:automatic-styles>\n"
                               "<office:body><office:text>\n%3</office:text></office:body>\n"
                               "</office:document-content>\n")
                    .arg(faces, m_styles.xml(), body))
            .toUtf8();
    }

    QByteArray styles() const
    {
        // The shared styles set paragraph margins to zero by default and define the Standard
        // paragraph style. The page layouts and master pages come from Papers.
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<office:document-styles") +
                QLatin1String(Namespaces) +
                QStringLiteral(
                    ">\n<office:styles>\n<style:default-style style:family=\"paragraph\">"
                    "<style:paragraph-properties fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\"/>"
                    "</style:default-style>\n<style:style style:name=\"Standard\" "
                    "style:family=\"paragraph\" style:class=\"text\"/>\n</office:styles>\n"
                    "<office:automatic-styles>\n%1</office:automatic-styles>\n"
                    "<office:master-styles>\n%2</office:master-styles>\n"
                    "</office:document-styles>\n")
                    .arg(m_papers.layouts(), m_papers.masters()))
            .toUtf8();
    }

private:
    static bool sameEdges(const DocStrip& a, const DocStrip& b)
    {
        // Cells are compared after rounding to twips, so edges that differ by less than a twip do
        // not split a table.
        if (a.cells.size() != b.cells.size())
            return false;
        for (size_t i = 0; i < a.cells.size(); ++i)
            if (twips(a.cells[i].left) != twips(b.cells[i].left) ||
                twips(a.cells[i].right) != twips(b.cells[i].right))
                return false;
        return true;
    }

    // The master page and page break the next block carries, once.
    QString takeMaster(QString* breakProperty)
    {
        *breakProperty = m_break ? QStringLiteral(" fo:break-before=\"page\"") : QString();
        // Cleared here so only the first block after addPage carries the break and the master.
        m_break = false;
        return std::exchange(m_master, QString());
    }

    void spacer(int height)
    {
        QString brk;
        const QString master = takeMaster(&brk);
        // The paragraph's line height is the gap, and its 1pt font keeps the text from making it
        // taller. A 30-twip gap gives a line height of "1.50pt", and a gap below one twip is
        // raised to 1. The master and break become part of this paragraph's style.
        const QString style = m_styles.name(
            "paragraph", "G",
            QStringLiteral(
                "<style:paragraph-properties fo:line-height=\"%1\" fo:margin-top=\"0pt\" "
                "fo:margin-bottom=\"0pt\"%2/><style:text-properties fo:font-size=\"1pt\" "
                "style:font-size-asian=\"1pt\" style:font-size-complex=\"1pt\"/>")
                .arg(pt(std::max(1, height)), brk),
            master);
        m_body += QStringLiteral("<text:p text:style-name=\"%1\"/>\n").arg(style);
    }

    void table(const std::vector<DocStrip>& strips, size_t from, size_t to)
    {
        // Columns come from the first strip alone. addPage groups only strips whose cell edges
        // match it, so these columns fit every row of the table.
        const DocStrip& first = strips[from];
        QString brk;
        const QString master = takeMaster(&brk);
        QString columns;
        int width = 0;
        for (const DocCell& cell : first.cells) {
            // Each column is at least one twip wide, and the table width is the sum of the column
            // widths.
            const int w = std::max(1, twips(cell.right) - twips(cell.left));
            width += w;
            columns += QStringLiteral("<table:table-column table:style-name=\"%1\"/>")
                           .arg(m_styles.name("table-column", "Co",
                                              QStringLiteral("<style:table-column-properties "
                                                             "style:column-width=\"%1\"/>")
                                                  .arg(pt(w))));
        }
        // The page break and master page of the block go on the table style when a table opens a
        // page.
        const QString tableStyle = m_styles.name(
            "table", "Tb",
            QStringLiteral(
                "<style:table-properties style:width=\"%1\" table:align=\"left\" "
                "fo:margin-left=\"0pt\" fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\"%2/>")
                .arg(pt(width), brk),
            master);
        // Tables are numbered from 1 across the whole document.
        m_body += QStringLiteral("<table:table table:name=\"Table%1\" table:style-name=\"%2\">%3\n")
                      .arg(++m_tables)
                      .arg(tableStyle, columns);
        for (size_t i = from; i < to; ++i)
            row(strips[i]);
        m_body += QLatin1String("</table:table>\n");
    }

    void row(const DocStrip& strip)
    {
        // Rows are at least one twip high. keep-together asks that a row is not split over two
        // pages.
        const int height = std::max(1, twips(strip.bottom) - twips(strip.top));
        m_body += QStringLiteral("<table:table-row table:style-name=\"%1\">")
                      .arg(m_styles.name("table-row", "Ro",
                                         QStringLiteral("<style:table-row-properties "
                                                        "style:row-height=\"%1\" "
                                                        "fo:keep-together=\"always\"/>")
                                             .arg(pt(height))));
        for (const DocCell& cell : strip.cells) {
            // cell.vAlign indexes this array in the order top, middle, bottom.
            static const char* const valign[] = {"top", "middle", "bottom"};
            QString props =
                QStringLiteral("<style:table-cell-properties fo:padding=\"0pt\" "
                               "style:vertical-align=\"%1\" fo:border-top=\"%2\" "
                               "fo:border-left=\"%3\" fo:border-bottom=\"%4\" "
                               "fo:border-right=\"%5\"")
                    .arg(QLatin1String(valign[int(cell.vAlign)]),
                         border(cell.frame, FrameSpec::Top), border(cell.frame, FrameSpec::Left),
                         border(cell.frame, FrameSpec::Bottom),
                         border(cell.frame, FrameSpec::Right));
            // A background colour is written only when the fill colour is valid.
            if (cell.fill.isValid())
                props += QStringLiteral(" fo:background-color=\"%1\"")
                             .arg(cell.fill.name(QColor::HexRgb));
            m_body += QStringLiteral("<table:table-cell table:style-name=\"%1\" "
                                     "office:value-type=\"string\">")
                          .arg(m_styles.name("table-cell", "Ce", props + QLatin1String("/>")));
            // An empty cell still holds a paragraph, with a 1pt font so it adds as little height
            // as possible.
            if (cell.pieces.empty())
                m_body += QStringLiteral("<text:p text:style-name=\"%1\"/>")
                              .arg(m_styles.name("paragraph", "P",
                                                 QStringLiteral("<style:text-properties "
                                                                "fo:font-size=\"1pt\"/>")));
            for (const DocPiece& piece : cell.pieces)
                paragraph(piece);
            m_body += QLatin1String("</table:table-cell>");
        }
        m_body += QLatin1String("</table:table-row>\n");
    }

    void paragraph(const DocPiece& piece)
    {
        // piece.align indexes this array in the order start, end, center, justify.
        static const char* const aligns[] = {"start", "end", "center", "justify"};
        QString props = QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\" "
                                       "fo:margin-top=\"%2\" fo:margin-bottom=\"%3\"")
                            .arg(QLatin1String(aligns[int(piece.align)]), ptPx(piece.spaceBefore),
                                 ptPx(piece.spaceAfter));
        // A picture piece becomes an inline frame of piece.size. It points to
        // Pictures/<index>.png, the same name write gives the package entry.
        if (piece.picture >= 0) {
            const QString style = m_styles.name("paragraph", "P", props + QLatin1String("/>"));
            m_body +=
                QStringLiteral(
                    "<text:p text:style-name=\"%1\"><draw:frame draw:name=\"Picture%2\" "
                    "draw:style-name=\"%3\" text:anchor-type=\"as-char\" svg:width=\"%4\" "
                    "svg:height=\"%5\" draw:z-index=\"0\"><draw:image "
                    "xlink:href=\"Pictures/%6.png\" xlink:type=\"simple\" "
                    "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>")
                    .arg(style)
                    .arg(++m_frames)
                    .arg(m_styles.name("graphic", "Fr",
                                       QStringLiteral("<style:graphic-properties "
                                                      "style:vertical-pos=\"top\" "
                                                      "style:vertical-rel=\"baseline\" "
                                                      "fo:padding=\"0pt\" fo:border=\"none\"/>")),
                         ptPx(piece.size.width()), ptPx(piece.size.height()))
                    .arg(piece.picture);
            // A picture paragraph carries no text and no font, so it ends here.
            return;
        }
        const ItemStyle& s = *piece.style;
        // The horizontal gap of the item style is used as both the left and the right paragraph
        // margin.
        props +=
            QStringLiteral(" fo:margin-left=\"%1\" fo:margin-right=\"%1\"/>").arg(ptPx(s.gapX));
        // Each font used is recorded so content() can declare it as a font face.
        m_fonts.insert(s.font.name);
        const QString style = m_styles.name("paragraph", "P", props + textProperties(s.font));
        m_body += QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>")
                      .arg(style, OdtExport::paragraphText(piece.text));
    }

    // Whether every report page after the first starts a new page with its own master.
    bool m_breaks;
    StyleSet m_styles;
    Papers m_papers;
    std::set<QString> m_fonts;
    // m_master holds the master page name waiting for the next block of the current page.
    QString m_body, m_master;
    // Whether the next block must start a new page.
    bool m_break = false;
    // Counters for the Table and Picture names, both starting at 1.
    int m_tables = 0, m_frames = 0;
};

} // namespace

QString OdtExport::paragraphText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < text.size() && text[end] == QLatin1Char(' '))
                ++end;
            // With "a   b", the first space stays literal and the other two become text:c="2". At
            // the start of the text, or after a newline or tab, every space of the run goes into
            // text:s, so " x" gives "<text:s/>x".
            qsizetype run = end - i;
            // Readers drop spaces at a line's start and fold runs: those go as text:s.
            if (i > 0 && text[i - 1] != QLatin1Char('\n') && text[i - 1] != QLatin1Char('\t')) {
                out += QLatin1Char(' ');
                --run;
            }
            if (run == 1)
                out += QLatin1String("<text:s/>");
            else if (run > 1)
                out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(run);
            i = end;
            continue;
        }
        // This is element content, so only <, > and & need escaping. Newline and tab become ODF
        // elements.
        if (c == QLatin1Char('\n'))
            out += QLatin1String("<text:line-break/>");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("<text:tab/>");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // As in attr, a surrogate pair passes whole, while lone surrogates, control
            // characters, U+FFFE and U+FFFF are dropped.
            out += c;
            out += text[++i];
        } else if (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE)
            out += c;
        ++i;
    }
    return out;
}

bool OdtExport::write(const PreparedReport& report, QIODevice* device)
{
    m_error.clear();
    DocumentLayout layout(report, pictures());
    OdtBody body(pageBreaks());
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // The progress check comes before each page. When it stops the export, pageStarts has
        // already set the error and nothing is written to the device.
        if (!pageStarts(int(p)))
            return false;
        // Only page 0 counts as first. It always names its paper and never gets a page break.
        body.addPage(layout.layPage(int(p)), p == 0);
    }
    // A report without pages still gives a valid document: one empty page of A4.
    const PreparedPage blank;
    if (report.pages.empty())
        body.addPage(DocPage{&blank, {}}, true);
    const QByteArray meta = odfMetaXml(report.title);
    std::vector<OdfEntry> pictures;
    // Picture entries are numbered by index, matching the Pictures/<index>.png links in the
    // paragraphs.
    for (int i = 0; i < layout.pictureCount(); ++i)
        pictures.push_back({QStringLiteral("Pictures/%1.png").arg(i), layout.picture(i).png,
                            QStringLiteral("image/png"), false});
    QString error;
    // The package gets the OpenDocument text media type. Any failure is reported with the writer's
    // error text in m_error.
    if (!writeOdfPackage(device, QStringLiteral("application/vnd.oasis.opendocument.text"),
                         body.content(), body.styles(), meta, pictures, &error)) {
        m_error = QStringLiteral("cannot write the OpenDocument text: %1").arg(error);
        return false;
    }
    return true;
}

} // namespace orvel::report
