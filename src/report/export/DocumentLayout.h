#pragma once

// The word-processor exports (RTF, OpenDocument text) write each prepared page as a column
// of horizontal strips: items whose vertical extents overlap share a strip, and a strip is
// written as a table row whose cell edges are the items' left and right edges (empty cells
// for the gaps), as tall as the strip, with the items' frames as cell borders and their
// fills as cell shading. The vertical space between strips becomes an empty paragraph of
// that exact height. Word processors read such tables faithfully, text stays in flowing
// order (row by row, left to right, so copying and text extraction read like the page),
// and nothing depends on positioned frames, which readers place differently. Horizontal
// lines become a thin row with a top border; other shapes are left out.

#include "report/prepared/PreparedReport.h"

#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <vector>

namespace orvel::report
{

/// One paragraph in a cell: an item's words in its style, or a picture.
struct DocPiece {
    const ItemStyle* style = nullptr;
    QString text;
    int picture = -1; // index into DocumentLayout::picture(), or -1 for text
    QSizeF size;      // a picture's size on the page, px
    HAlign align = HAlign::Left;
    double spaceBefore = 0, spaceAfter = 0; // px
};

/// One cell of a strip, px from the left margin. No pieces: a gap or a rule.
struct DocCell {
    double left = 0, right = 0;
    std::vector<DocPiece> pieces;
    FrameSpec frame; // sides drawn as cell borders
    QColor fill;     // invalid = none
    VAlign vAlign = VAlign::Top;
};

/// One table row: px from the top margin; the space above it is top - the previous bottom.
struct DocStrip {
    double top = 0, bottom = 0;
    std::vector<DocCell> cells;
};

/// One page laid out: its paper and its strips, top to bottom.
struct DocPage {
    const PreparedPage* page = nullptr;
    std::vector<DocStrip> strips;
};

/// A picture written into the document, as PNG.
struct DocPicture {
    QByteArray png;
    QSize pixels;
};

/// Lays prepared pages out as strips of cells for the document exports.
class DocumentLayout
{
public:
    DocumentLayout(const PreparedReport& report, bool pictures);

    /// Each page opens with a paragraph at least LeadPx tall (readers mishandle a page
    /// that starts with a table) and closes with one TailPx tall; strips lie between.
    static constexpr double LeadPx = 1;
    static constexpr double TailPx = 1;

    DocPage layPage(int index);
    const DocPicture& picture(int index) const { return m_pictures[size_t(index)]; }
    int pictureCount() const { return int(m_pictures.size()); }

private:
    const ItemStyle& styleOf(const PreparedItem& item) const;
    int pictureFor(const PreparedItem& item);
    int addPicture(const QImage& image);

    const PreparedReport& m_report;
    bool m_withPictures;
    ItemStyle m_fallback;
    std::vector<DocPicture> m_pictures;
    QHash<int, int> m_imagePictures; // report image index -> picture index
};

} // namespace orvel::report
