/*
 * Builds one self-contained HTML document in memory and writes it to the device in one call. Each
 * page becomes a relatively positioned div of the page's pixel size, and each item an absolutely
 * positioned div at its rectangle, styled inline from its item style. Report images are encoded
 * once as PNG data URIs and referenced by index; special items are rendered to a picture each.
 * pageStarts runs before every page and can stop the export, and because writing happens only at
 * the end, a stopped export writes nothing to the device.
 */
#include "report/export/HtmlExport.h"

#include "report/objects/SpecialObject.h"
#include "report/render/ReportFonts.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace orvel::report
{

namespace
{

// One decimal place: 12.34 gives "12.3px".
QString px(double v)
{
    return QString::number(v, 'f', 1) + QLatin1String("px");
}

// HexRgb drops alpha, giving "#rrggbb".
QString css(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

QString border(const FrameSpec& f, int side)
{
    if (!(f.sides & side))
        return {};
    static const char* const names[] = {"left", "right", "top", "bottom"};
    // Any side value that is not Left, Right or Top is written as bottom.
    int i = side == FrameSpec::Left    ? 0
            : side == FrameSpec::Right ? 1
            : side == FrameSpec::Top   ? 2
                                       : 3;
    return QStringLiteral("border-%1:%2 %3 %4;")
        .arg(QLatin1String(names[i]), px(std::max(0.5, f.width)),
             f.style == 2   ? QStringLiteral("dashed")
             : f.style == 3 ? QStringLiteral("dotted")
                            : QStringLiteral("solid"),
             css(f.color));
}

// The PNG is built in a memory buffer and embedded base64-encoded, so the page needs no separate
// image files.
QString pngDataUri(const QImage& img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QLatin1String("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

/// A special item (bar code, chart ...) as a picture at twice the page's resolution.
QString specialItemUri(const PreparedReport& report, const PreparedItem& item,
                       const ItemStyle& style)
{
    return pngDataUri(specialItemImage(item, style, report));
}

} // namespace

bool HtmlExport::write(const PreparedReport& report, QIODevice* device)
{
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>");
    h += report.title.toHtmlEscaped();
    h += QLatin1String("</title>\n<style>\nbody{background:#888;margin:0;padding:8px}\n"
                       ".page{position:relative;background:#fff;margin:0 auto 8px auto;"
                       "overflow:hidden}\n.page div{position:absolute;box-sizing:border-box;"
                       "overflow:hidden;white-space:pre-wrap}\n</style></head><body>\n");
    // Encoded once in report order, so an Image item's index picks its URI directly.
    std::vector<QString> images;
    for (const QImage& img : report.images)
        images.push_back(pngDataUri(img));
    // A default style stands in for items whose style index is outside report.styles.
    const ItemStyle fallback;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // Stopping here returns before anything is written to the device.
        if (!pageStarts(int(p)))
            return false;
        const PreparedPage& page = report.pages[p];
        h += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3\">\n")
                 .arg(p + 1)
                 .arg(px(page.widthPx()), px(page.heightPx()));
        for (const PreparedItem& it : page.items) {
            const ItemStyle& s = it.style >= 0 && it.style < int(report.styles.size())
                                     ? report.styles[it.style]
                                     : fallback;
            // Width and height are at least 1px, so items of zero size still get a box.
            const QString box =
                QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(px(it.rect.left()), px(it.rect.top()), px(std::max(1.0, it.rect.width())),
                         px(std::max(1.0, it.rect.height())));
            switch (it.kind) {
            case PreparedItem::Text: {
                QString style = box;
                // The item's font first, then the fallback families, joined into 'A','B','C'.
                QStringList families{s.font.name};
                families << ReportFonts::fallbackFamilies();
                style += QStringLiteral("font-family:'%1';font-size:%2;color:%3;padding:%4 %5;")
                             .arg(families.join(QLatin1String("','")), px(s.font.pixelHeight),
                                  css(s.font.color), px(s.gapY), px(s.gapX));
                if (s.font.style & FontSpec::Bold)
                    style += QLatin1String("font-weight:bold;");
                if (s.font.style & FontSpec::Italic)
                    style += QLatin1String("font-style:italic;");
                if (s.font.style & FontSpec::Underline)
                    style += QLatin1String("text-decoration:underline;");
                // Indexed by the alignment's integer value, so the table's order is left, right,
                // center, justify.
                static const char* const aligns[] = {"left", "right", "center", "justify"};
                style += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[int(s.hAlign)]));
                // The page CSS defaults to pre-wrap; pre keeps line breaks but does not wrap.
                if (!s.wordWrap)
                    style += QLatin1String("white-space:pre;");
                // Vertical alignment uses a column flex box; top needs nothing, as it is the
                // normal flow.
                if (s.vAlign != VAlign::Top)
                    style +=
                        QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                            .arg(s.vAlign == VAlign::Center ? QStringLiteral("center")
                                                            : QStringLiteral("flex-end"));
                if (s.fill.isValid())
                    style += QStringLiteral("background:%1;").arg(css(s.fill));
                // border() gives nothing for the bits not set in the frame's sides.
                for (int side : {1, 2, 4, 8})
                    style += border(s.frame, side);
                h += QStringLiteral("<div style=\"%1\">%2</div>\n")
                         .arg(style, it.text.toHtmlEscaped());
                break;
            }
            case PreparedItem::Line: {
                // A line of zero width counts as vertical; it becomes a 1px box showing one
                // border, left for vertical and top otherwise.
                const bool vertical = it.rect.width() == 0;
                FrameSpec f = s.frame;
                f.sides = vertical ? FrameSpec::Left : FrameSpec::Top;
                h += QStringLiteral("<div style=\"%1%2\"></div>\n")
                         .arg(QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                  .arg(px(it.rect.left()), px(it.rect.top()),
                                       px(vertical ? 1 : it.rect.width()),
                                       px(vertical ? it.rect.height() : 1)),
                              border(f, f.sides));
                break;
            }
            case PreparedItem::Rect:
            case PreparedItem::Triangle:
            case PreparedItem::Diamond: {
                // Drawn as a filled polygon; the outline is left out.
                const QString polygon = it.kind == PreparedItem::Triangle
                                            ? QStringLiteral("50% 0,100% 100%,0 100%")
                                            : QStringLiteral("50% 0,100% 50%,50% 100%,0 50%");
                // Filled with the fill colour, or the frame colour when the style has no valid
                // fill.
                h += QStringLiteral("<div style=\"%1background:%2;clip-path:polygon(%3)\"></div>\n")
                         .arg(box, css(s.fill.isValid() ? s.fill : s.frame.color), polygon);
                break;
            }
            case PreparedItem::RoundRect:
            case PreparedItem::Ellipse: {
                // The outline is a CSS border at least 0.5px wide; a 50% radius turns the box into
                // an inscribed ellipse.
                QString style =
                    box + QStringLiteral("border:%1 solid %2;")
                              .arg(px(std::max(0.5, s.frame.width)), css(s.frame.color));
                if (s.fill.isValid())
                    style += QStringLiteral("background:%1;").arg(css(s.fill));
                if (it.kind == PreparedItem::Ellipse)
                    style += QLatin1String("border-radius:50%;");
                else if (it.kind == PreparedItem::RoundRect)
                    style += QLatin1String("border-radius:8px;");
                h += QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
                break;
            }
            case PreparedItem::Image:
                // An image index outside the report writes nothing; max-width and max-height keep
                // the picture inside its box.
                if (it.image >= 0 && it.image < int(images.size()))
                    h += QStringLiteral("<div style=\"%1\"><img src=\"%2\" style=\"max-width:100%;"
                                        "max-height:100%\"></div>\n")
                             .arg(box, images[it.image]);
                break;
            // Every remaining kind is a special item, rendered to a PNG and stretched over its
            // box.
            default:
                h += QStringLiteral("<div style=\"%1\"><img src=\"%2\" style=\"width:100%;"
                                    "height:100%\"></div>\n")
                         .arg(box, specialItemUri(report, it, s));
                break;
            }
        }
        h += QLatin1String("</div>\n");
    }
    h += QLatin1String("</body></html>\n");
    // The whole document is converted to UTF-8 once and written in one call.
    return writeAll(device, h.toUtf8());
}

} // namespace orvel::report
