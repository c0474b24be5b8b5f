#include "report/render/ObjectPrimitive.h"

#include "report/render/ReportFonts.h"
#include "report/template/Fr3Names.h"

#include <QFile>

namespace orvel::report
{

namespace
{

/// A dot-matrix memo prints in the printer's fixed-pitch font, whatever proportional font
/// the template names: 10 characters per inch (Courier's advance is 0.6 of its height, so
/// 16 pixels high), or the pitch and emphasis its FontStyle asks for.
FontSpec dotMatrixFont(const ReportObject& o)
{
    enum { Bold, Italic, Underline, Superscript, Subscript, Condensed, Wide, Cpi12, Cpi15 };
    static const QStringList names{QStringLiteral("fsxBold"),      QStringLiteral("fsxItalic"),
                                   QStringLiteral("fsxUnderline"), QStringLiteral("fsxSuperScript"),
                                   QStringLiteral("fsxSubScript"), QStringLiteral("fsxCondensed"),
                                   QStringLiteral("fsxWide"),      QStringLiteral("fsx12cpi"),
                                   QStringLiteral("fsx15cpi")};
    bool ok = true;
    const int bits = fr3::setFromText(o.kept.attribute(QLatin1String("FontStyle")), names, &ok);
    const int set = ok ? bits : 0;
    FontSpec f;
    f.name = ReportFonts::fixedPitchFamily();
    f.color = o.font.color;
    f.charset = o.font.charset;
    f.pixelHeight = set & (1 << Condensed) ? 9
                    : set & (1 << Cpi15)   ? 11
                    : set & (1 << Cpi12)   ? 13
                                           : 16;
    f.style = (set & (1 << Bold) ? FontSpec::Bold : 0) |
              (set & (1 << Italic) ? FontSpec::Italic : 0) |
              (set & (1 << Underline) ? FontSpec::Underline : 0);
    return f;
}

} // namespace

ItemStyle itemStyleOf(const ReportObject& o)
{
    ItemStyle style;
    style.fill = o.fill;
    style.frame = o.frame;
    if (o.type == ReportObject::Memo || o.type == ReportObject::SysMemo) {
        style.font = o.font;
        style.hAlign = o.hAlign;
        style.vAlign = o.vAlign;
        style.wordWrap = o.wordWrap;
        style.gapX = o.gapX;
        style.gapY = o.gapY;
        if (o.elementName == QLatin1String("TfrxDMPMemoView")) {
            // Text sits in character cells: no side gaps, and a font line taller than a
            // printer line (6 per inch, 16 pixels) rises by half the difference, so its
            // letters and not its leading fill the cell.
            style.font = dotMatrixFont(o);
            style.gapX = 0;
            const double line = QFontMetricsF(ReportFonts::font(style.font)).height();
            style.gapY = std::min(0.0, (16 - line) / 2);
        }
        style.rotation = o.rotation;
        if (o.format.kind == DisplayFormat::Numeric || o.format.kind == DisplayFormat::DateTime)
            style.format = o.format;
    }
    if (o.type == ReportObject::Picture) {
        style.stretched = o.stretched;
        style.keepAspect = o.keepAspect;
        style.center = o.center;
    }
    return style;
}

PreparedItem::Kind primitiveKindOf(const ReportObject& o, QRectF* rect)
{
    switch (o.type) {
    case ReportObject::Memo:
    case ReportObject::SysMemo:
        return PreparedItem::Text;
    case ReportObject::Picture:
        return PreparedItem::Image;
    case ReportObject::Line:
        if (!o.diagonal) {
            // A line is as long as its larger extent.
            if (rect->width() >= rect->height())
                rect->setHeight(0);
            else
                rect->setWidth(0);
        }
        return PreparedItem::Line;
    case ReportObject::Shape:
        break;
    default:
        return PreparedItem::Rect; // special objects: their box
    }
    switch (o.shape) {
    case ShapeKind::Rectangle:
        return PreparedItem::Rect;
    case ShapeKind::RoundRectangle:
        return PreparedItem::RoundRect;
    case ShapeKind::Ellipse:
        return PreparedItem::Ellipse;
    case ShapeKind::Triangle:
        return PreparedItem::Triangle;
    case ShapeKind::Diamond:
        return PreparedItem::Diamond;
    case ShapeKind::Diagonal1:
        return PreparedItem::Line;
    case ShapeKind::Diagonal2:
        // From the bottom-left to the top-right corner.
        *rect = QRectF(QPointF(rect->left(), rect->bottom()), QPointF(rect->right(), rect->top()));
        return PreparedItem::Line;
    }
    return PreparedItem::Rect;
}

QImage pictureOf(const ReportObject& o)
{
    QImage img;
    if (!o.imageData.isEmpty())
        img.loadFromData(o.imageData);
    if (img.isNull() && !o.fileLink.isEmpty() && QFile::exists(o.fileLink))
        img.load(o.fileLink);
    return img;
}

} // namespace orvel::report
