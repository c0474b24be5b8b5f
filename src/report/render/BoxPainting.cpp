/*
 * Draws a box's fill and its frame sides, each side a separate line drawn with the pen framePen
 * builds.
 */
#include "report/render/BoxPainting.h"

#include <QPainter>

namespace orvel::report
{

QPen framePen(const FrameSpec& f)
{
    // An invalid colour draws black, widths are at least 0.1 and a style outside 1–5 becomes 1
    // (solid); flat caps keep lines from passing the box's corners.
    QPen pen(f.color.isValid() ? f.color : QColor(Qt::black));
    pen.setWidthF(std::max(0.1, f.width));
    pen.setStyle(Qt::PenStyle(f.style >= 1 && f.style <= 5 ? f.style : 1));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintBoxFill(QPainter* p, const QRectF& box, const QColor& fill)
{
    if (fill.isValid())
        p->fillRect(box, fill);
}

void paintBoxFrame(QPainter* p, const QRectF& box, const FrameSpec& f)
{
    if (f.sides == 0)
        return;
    p->save();
    p->setPen(framePen(f));
    p->setBrush(Qt::NoBrush);
    if (f.sides & FrameSpec::Left)
        p->drawLine(box.topLeft(), box.bottomLeft());
    if (f.sides & FrameSpec::Right)
        p->drawLine(box.topRight(), box.bottomRight());
    if (f.sides & FrameSpec::Top)
        p->drawLine(box.topLeft(), box.topRight());
    if (f.sides & FrameSpec::Bottom)
        p->drawLine(box.bottomLeft(), box.bottomRight());
    p->restore();
}

} // namespace orvel::report
