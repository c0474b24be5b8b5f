#pragma once

#include "report/model/ReportModel.h"

#include <QImage>
#include <QMultiHash>
#include <QRectF>
#include <QString>
#include <vector>

namespace orvel::report
{

/// Look of prepared items, shared by many items through an index.
struct ItemStyle {
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double gapX = 2, gapY = 1;
    QColor fill; // invalid = transparent
    FrameSpec frame;
    // pictures
    bool stretched = true;
    bool keepAspect = true;
    bool center = false;
    int rotation = 0; // text turned counter-clockwise: 0, 90, 180 or 270 degrees
    // Special items (gradient, check box, bar code ...): a second colour, a variant number
    // and further options, each kind's own.
    QColor color2; // invalid = none
    int variant = 0;
    QString options;
    // How a text item's value was turned into text (numbers and dates only), so exports
    // that keep types (spreadsheets) can read the value back.
    DisplayFormat format;
    bool operator==(const ItemStyle&) const = default;
};

/// One positioned primitive on a prepared page. Geometry in pixels at 96 dpi from the
/// paper's top-left corner. The kinds after Diamond are special objects drawn by
/// report/objects; their text holds what they show (bar code data, check state, RTF ...).
struct PreparedItem {
    enum Kind : quint8 {
        Text,
        Line,
        Rect,
        RoundRect,
        Ellipse,
        Image,
        Triangle,
        Diamond,
        Gradient,
        CheckBox,
        Barcode,
        RichText,
        Chart
    };
    /// Where an item comes from, for exports that print page furniture only once.
    enum Origin : quint8 { Body, PageHeader, PageFooter };
    Kind kind = Text;
    Origin origin = Body;
    int style = 0;  // index into PreparedReport::styles
    int image = -1; // index into PreparedReport::images
    QRectF rect;    // for lines: from topLeft to bottomRight
    QString text;
};

/// One outline entry: a caption and the page and position it leads to.
struct OutlineEntry {
    QString text;
    int page = 0;
    double y = 0;
};

/// One prepared page: paper and the items on it.
struct PreparedPage {
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
    int paperSize = 9;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    std::vector<PreparedItem> items;
    double widthPx() const { return mmToPx(widthMm); }
    double heightPx() const { return mmToPx(heightMm); }
};

/// The prepared pages of a report, ready to show, print or export.
struct PreparedReport {
    QString title;
    std::vector<PreparedPage> pages;
    std::vector<ItemStyle> styles;
    std::vector<QImage> images;
    std::vector<OutlineEntry> outline;

    /// The index of a style equal to style (the last such), appended when there is none.
    /// Styles are only ever appended, never changed in place.
    int styleIndex(const ItemStyle& style);
    void clear() { *this = PreparedReport(); }

private:
    // styleIndex's lookup: style hash -> index, over the first m_indexedStyles styles.
    QMultiHash<size_t, int> m_styleLookup;
    size_t m_indexedStyles = 0;
};

} // namespace orvel::report
