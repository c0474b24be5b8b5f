// Gradients: a box filled from one colour to another.
//
// Directions, for each style the template names (BeginColor B, EndColor E):
//   gsHorizontal   B at the left edge to E at the right edge;
//   gsVertical     B at the top to E at the bottom;
//   gsElliptic     E at the centre to B on the ellipse that touches the box's sides (the
//                  corners beyond it stay B);
//   gsRectangle    E at the centre to B on the box's edges, along rectangles of the box's shape;
//   gsVertCenter   B at the top and bottom, E along the horizontal middle line;
//   gsHorizCenter  B at the left and right, E along the vertical middle line.
// Centred styles thus all have E in the middle and B at the outside.
#include "report/objects/KeptSettings.h"
#include "report/objects/SpecialKinds.h"
#include "report/render/BoxPainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace orvel::report::objects
{

namespace
{

enum Style { Horizontal, Vertical, Elliptic, Rectangle, VertCenter, HorizCenter };

const QStringList& styleNames()
{
    static const QStringList names{QStringLiteral("gsHorizontal"), QStringLiteral("gsVertical"),
                                   QStringLiteral("gsElliptic"),   QStringLiteral("gsRectangle"),
                                   QStringLiteral("gsVertCenter"), QStringLiteral("gsHorizCenter")};
    return names;
}

/// A linear gradient from one point to another: outer colour, then inner (and outer again
/// when mirrored).
QLinearGradient linear(QPointF from, QPointF to, const QColor& outer, const QColor& inner,
                       bool mirrored)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, outer);
    g.setColorAt(mirrored ? 0.5 : 1, inner);
    if (mirrored)
        g.setColorAt(1, outer);
    return g;
}

} // namespace

std::unique_ptr<SpecialObject> compileGradient(const ReportObject& object, PreparedReport* out)
{
    const KeptSettings kept(object.kept);
    ItemStyle style = specialBaseStyle(object);
    // An invalid colour (clNone) is transparent.
    style.fill = kept.color("BeginColor", Qt::white);
    if (!style.fill.isValid())
        style.fill = Qt::transparent;
    style.color2 = kept.color("EndColor", QColor(128, 128, 128));
    if (!style.color2.isValid())
        style.color2 = Qt::transparent;
    style.variant = kept.choice("Style", styleNames(), Horizontal);
    return singleItemObject(PreparedItem::Gradient, out->styleIndex(style));
}

void paintGradient(QPainter* p, const PreparedItem& item, const ItemStyle& s)
{
    const QRectF r = item.rect.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QColor begin = s.fill.isValid() ? s.fill : QColor(Qt::transparent);
    const QColor end = s.color2.isValid() ? s.color2 : QColor(Qt::transparent);
    const QPointF c = r.center();
    switch (s.variant) {
    default:
    case Horizontal:
        p->fillRect(r, linear(r.topLeft(), r.topRight(), begin, end, false));
        break;
    case Vertical:
        p->fillRect(r, linear(r.topLeft(), r.bottomLeft(), begin, end, false));
        break;
    case VertCenter:
        p->fillRect(r, linear(r.topLeft(), r.bottomLeft(), begin, end, true));
        break;
    case HorizCenter:
        p->fillRect(r, linear(r.topLeft(), r.topRight(), begin, end, true));
        break;
    case Elliptic: {
        // A circle's gradient in a unit square, stretched to the box.
        p->save();
        p->translate(c);
        p->scale(r.width() / 2, r.height() / 2);
        QRadialGradient g(QPointF(0, 0), 1);
        g.setColorAt(0, end);
        g.setColorAt(1, begin);
        p->fillRect(QRectF(-1, -1, 2, 2), g);
        p->restore();
        break;
    }
    case Rectangle: {
        // The top and bottom quarters (triangles to the centre) change from top and bottom
        // to the middle line; the left and right triangles change from their sides to the
        // middle. The first fill lies under the whole box, so the triangles' shared edges
        // show no seam where a viewer smooths them.
        p->fillRect(r, linear(r.topLeft(), r.bottomLeft(), begin, end, true));
        p->save();
        p->setPen(Qt::NoPen);
        p->setBrush(linear(r.topLeft(), r.topRight(), begin, end, true));
        p->drawPolygon(QPolygonF({r.topLeft(), c, r.bottomLeft()}));
        p->drawPolygon(QPolygonF({r.topRight(), c, r.bottomRight()}));
        p->restore();
        break;
    }
    }
    paintBoxFrame(p, r, s.frame);
}

} // namespace orvel::report::objects
