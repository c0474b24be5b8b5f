/*
 * Paints a prepared page's items in order onto any QPainter, in 96-dpi template pixels. paint
 * looks up each item's shared style by index and sends the item to text, line, shape, image or
 * special-object drawing, with the painter saved around the whole page so hints and pens do not
 * leak to the caller. image wraps paint, scaling the painter to a resolution on a white image.
 */
#include "report/render/PageRenderer.h"

#include "report/objects/SpecialObject.h"
#include "report/render/BoxPainting.h"
#include "report/render/ReportFonts.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace orvel::report
{

void PageRenderer::paintText(QPainter* p, const PreparedItem& item, const ItemStyle& s) const
{
    if (s.fill.isValid())
        p->fillRect(item.rect, s.fill);
    if (!item.text.isEmpty()) {
        // Turned text is laid out in the object's box turned with it: a quarter turn swaps
        // width and height. It is always clipped to the object.
        QRectF box = item.rect;
        // Normalizes the rotation to 0–359, so -90 becomes 270; a 200×50 box turned 90 is laid out
        // in a 50×200 box centred on the origin.
        const int turn = ((s.rotation % 360) + 360) % 360;
        if (turn) {
            p->save();
            p->setClipRect(item.rect, Qt::IntersectClip);
            p->translate(item.rect.center());
            p->rotate(-turn);
            const bool quarter = turn == 90 || turn == 270;
            const QSizeF size = quarter ? item.rect.size().transposed() : item.rect.size();
            box = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
        }
        p->setFont(ReportFonts::font(s.font));
        p->setPen(s.font.color);
        const QRectF inner = box.adjusted(s.gapX, s.gapY, -s.gapX, -s.gapY);
        QTextLayout layout;
        const double height = ReportFonts::layoutText(&layout, s.font, item.text, inner.width(),
                                                      s.wordWrap, s.hAlign);
        // Text taller than the inner box gets a negative dy, so centred text spills both ways and
        // bottom-aligned text spills upwards.
        double dy = 0;
        if (s.vAlign == VAlign::Center)
            dy = (inner.height() - height) / 2;
        else if (s.vAlign == VAlign::Bottom)
            dy = inner.height() - height;
        // Text that stays inside its object needs no clip; most do, and a clip per object
        // makes printing and PDF output slower and larger.
        const QPointF origin = inner.topLeft() + QPointF(0, dy);
        // Each line's natural width is added, so a line wider than the layout width still counts
        // as drawn.
        QRectF drawn = layout.boundingRect().translated(origin);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            drawn |= QRectF(origin.x() + line.x(), origin.y() + line.y(), line.naturalTextWidth(),
                            line.height());
        }
        // Turned text is already clipped by the save made for the turn; each path makes exactly
        // one save, restored below.
        const bool clip = !turn && !box.contains(drawn);
        if (clip) {
            p->save();
            p->setClipRect(box, Qt::IntersectClip);
        }
        layout.draw(p, origin);
        if (clip || turn)
            p->restore();
    }
    // The frame goes last, over the fill and the text.
    paintBoxFrame(p, item.rect, s.frame);
}

void PageRenderer::paint(QPainter* p, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= int(m_report.pages.size()))
        return;
    const PreparedPage& page = m_report.pages[pageIndex];
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    const ItemStyle fallback;
    // An item whose style index is out of range is drawn with a default ItemStyle.
    for (const PreparedItem& item : page.items) {
        const ItemStyle& s = item.style >= 0 && item.style < int(m_report.styles.size())
                                 ? m_report.styles[item.style]
                                 : fallback;
        switch (item.kind) {
        case PreparedItem::Text:
            paintText(p, item, s);
            break;
        case PreparedItem::Line:
            p->setPen(framePen(s.frame));
            // primitiveKindOf flattens straight lines to zero height or width and flips the rect
            // for a rising diagonal, so the two corners are the ends; the save around the page
            // restores this pen.
            p->drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case PreparedItem::Rect:
        case PreparedItem::RoundRect:
        case PreparedItem::Ellipse:
        case PreparedItem::Triangle:
        case PreparedItem::Diamond: {
            QPen pen = framePen(s.frame);
            p->setPen(pen);
            p->setBrush(s.fill.isValid() ? QBrush(s.fill) : Qt::NoBrush);
            const QRectF& r = item.rect;
            if (item.kind == PreparedItem::Ellipse)
                p->drawEllipse(r);
            else if (item.kind == PreparedItem::RoundRect)
                p->drawRoundedRect(r, 8, 8);
            else if (item.kind == PreparedItem::Triangle)
                p->drawPolygon(
                    QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
            else if (item.kind == PreparedItem::Diamond)
                p->drawPolygon(QPolygonF(
                    {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                     QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
            else
                p->drawRect(r);
            // Clears the brush so a shape's fill does not carry over to the following items.
            p->setBrush(Qt::NoBrush);
            break;
        }
        case PreparedItem::Image:
            if (item.image >= 0 && item.image < int(m_report.images.size())) {
                const QImage& img = m_report.images[item.image];
                // Pictures: scaled into the box (keeping their shape, if asked) or at their
                // own size at 96 dpi, at the top-left corner or centred; never outside the box.
                QSizeF size = img.size();
                // E.g. a 300×150 image with keepAspect in a 100×100 box is drawn 100×50;
                // unstretched, it stays 300×150 and the box clips it.
                if (s.stretched)
                    size = s.keepAspect ? size.scaled(item.rect.size(), Qt::KeepAspectRatio)
                                        : item.rect.size();
                QRectF target(item.rect.topLeft(), size);
                if (s.center)
                    target.moveCenter(item.rect.center());
                p->save();
                p->setClipRect(item.rect, Qt::IntersectClip);
                p->drawImage(target, img);
                p->restore();
            }
            break;
        default:
            paintSpecialItem(p, item, s, m_report);
            break;
        }
    }
    p->restore();
}

QImage PageRenderer::image(int pageIndex, double dpi) const
{
    if (pageIndex < 0 || pageIndex >= int(m_report.pages.size()))
        return {};
    const PreparedPage& page = m_report.pages[pageIndex];
    // E.g. 300 dpi gives scale 3.125, so a 794×1123 page becomes 2482×3510 pixels, rounded up.
    const double scale = dpi / 96.0;
    QImage img(int(std::ceil(page.widthPx() * scale)), int(std::ceil(page.heightPx() * scale)),
               QImage::Format_RGB32);
    // Stores the resolution in dots per metre (300 dpi gives 11811), so saved images carry it.
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    // RGB32 images start uninitialized; the white fill is the paper.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    paint(&p, pageIndex);
    return img;
}

} // namespace orvel::report
