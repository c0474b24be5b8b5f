// Check boxes: a mark for a true value, another (or none) for a false one, drawn as lines
// scaled to the box.
//
// The value comes from the Expression attribute, else the data field, else Checked; a row
// value ticks the box when RowValue::isTrue says so. The marks use CheckColor, checked or
// not, inside the largest square centred in the box.
#include "report/objects/KeptSettings.h"
#include "report/objects/RowValue.h"
#include "report/objects/SpecialKinds.h"
#include "report/prepare/PrepareContext.h"
#include "report/render/BoxPainting.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel::report::objects
{

namespace
{

enum Mark { Cross, Check, LineCross, Plus, Empty, Minus };

const QStringList& checkedNames()
{
    static const QStringList names{QStringLiteral("csCross"), QStringLiteral("csCheck"),
                                   QStringLiteral("csLineCross"), QStringLiteral("csPlus")};
    return names;
}

const QStringList& uncheckedNames()
{
    static const QStringList names{QStringLiteral("usEmpty"), QStringLiteral("usCross"),
                                   QStringLiteral("usLineCross"), QStringLiteral("usMinus")};
    return names;
}

Mark uncheckedMark(int index)
{
    static const Mark marks[] = {Empty, Cross, LineCross, Minus};
    return index >= 0 && index < 4 ? marks[index] : Empty;
}

class CheckBoxObject : public SpecialObject
{
public:
    CheckBoxObject(RowValue value, bool checked, int style)
        : m_value(std::move(value)), m_checked(checked), m_style(style)
    {
    }
    double evaluate(prepare::RowContext& row, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        const bool on = m_value.isEmpty() ? m_checked : RowValue::isTrue(m_value.value(row));
        PreparedItem item;
        item.kind = PreparedItem::CheckBox;
        item.style = m_style;
        item.rect = box;
        item.text = on ? QStringLiteral("1") : QStringLiteral("0");
        items->push_back(item);
        return box.height();
    }

private:
    RowValue m_value;
    bool m_checked;
    int m_style;
};

void drawMark(QPainter* p, Mark mark, const QRectF& square, const QColor& color)
{
    if (mark == Empty)
        return;
    const double side = square.width();
    // Marks inside a margin of the square; the bold ones with lines a ninth of its side.
    const QRectF in = square.adjusted(side * 0.18, side * 0.18, -side * 0.18, -side * 0.18);
    QPen pen(color, mark == LineCross ? std::max(0.5, side / 30) : std::max(1.0, side / 9));
    pen.setCapStyle(mark == LineCross ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const QPointF c = square.center();
    switch (mark) {
    case Cross:
        p->drawLine(in.topLeft(), in.bottomRight());
        p->drawLine(in.topRight(), in.bottomLeft());
        break;
    case LineCross:
        // Thin lines from corner to corner of the whole square.
        p->drawLine(square.topLeft(), square.bottomRight());
        p->drawLine(square.topRight(), square.bottomLeft());
        break;
    case Check: {
        QPainterPath tick;
        tick.moveTo(in.left(), in.top() + in.height() * 0.55);
        tick.lineTo(in.left() + in.width() * 0.38, in.bottom());
        tick.lineTo(in.right(), in.top());
        p->drawPath(tick);
        break;
    }
    case Plus:
        p->drawLine(QPointF(in.left(), c.y()), QPointF(in.right(), c.y()));
        p->drawLine(QPointF(c.x(), in.top()), QPointF(c.x(), in.bottom()));
        break;
    case Minus:
        p->drawLine(QPointF(in.left(), c.y()), QPointF(in.right(), c.y()));
        break;
    case Empty:
        break;
    }
}

} // namespace

std::unique_ptr<SpecialObject> compileCheckBox(const ReportObject& object, PreparedReport* out)
{
    const KeptSettings kept(object.kept);
    ItemStyle style = specialBaseStyle(object);
    style.color2 = kept.color("CheckColor", Qt::black);
    if (!style.color2.isValid())
        style.color2 = Qt::black;
    // Marks by number: the checked mark in the units, the unchecked one in the tens. An
    // object without a value or Checked attribute is ticked, as the designer shows it.
    const int checked = kept.choice("CheckStyle", checkedNames(), Cross);
    const int unchecked = uncheckedMark(kept.choice("UncheckStyle", uncheckedNames(), 0));
    style.variant = checked + 10 * unchecked;
    return std::make_unique<CheckBoxObject>(RowValue::fromObject(object, nullptr),
                                            kept.flag("Checked", true), out->styleIndex(style));
}

void paintCheckBox(QPainter* p, const PreparedItem& item, const ItemStyle& s)
{
    const QRectF r = item.rect.normalized();
    paintBoxFill(p, r, s.fill);
    const double side = std::min(r.width(), r.height());
    if (side > 0) {
        QRectF square(0, 0, side, side);
        square.moveCenter(r.center());
        const bool on = item.text == QLatin1String("1");
        const int mark = on ? s.variant % 10 : s.variant / 10;
        if (mark >= Cross && mark <= Minus)
            drawMark(p, Mark(mark), square, s.color2.isValid() ? s.color2 : QColor(Qt::black));
    }
    paintBoxFrame(p, r, s.frame);
}

} // namespace orvel::report::objects
