/*
 * Draws one prepared chart into its box. paint clips to the box, fills it, draws a bold title,
 * then a legend on the right when hasLegend allows one. It then draws either a pie, when the first
 * series with points is a pie, or a value axis and category axis holding bars, areas, lines and
 * points. Each series takes its own colour, or the palette colour for its index; pie slices and
 * their legend entries take the palette colour for the point's index. ticks picks a 1, 2 or 5 step
 * for the value axis, and tickText prints values with the decimals that step needs.
 */
#include "report/objects/ChartPainter.h"

#include "report/render/BoxPainting.h"
#include "report/render/ReportFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orvel::report::objects
{

namespace
{

// Space kept clear on every side between the box edge and anything drawn.
constexpr double Padding = 6;
constexpr double MarkerSize = 10;
const QColor GridColor(0xD8, 0xD8, 0xD8);

bool hasPoints(const ChartSeries& s)
{
    return s.size() > 0;
}

/// A tick value as text, with as many decimals as the step needs.
QString tickText(double v, double step)
{
    // Steps from ticks are 1, 2 or 5 times a power of ten, so a step of 0.2 gives ceil(0.699) = 1
    // decimal and 0.01 gives 2; the -1e-9 keeps log10 rounding on an exact power of ten from
    // adding a decimal, and six decimals is the cap.
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    // A value within a billionth of a step from zero is printed as zero, so rounding leftovers
    // such as 1e-17 cannot show as "-0.0".
    if (std::abs(v) < step * 1e-9)
        v = 0;
    return QString::number(v, 'f', decimals);
}

// A fraction as a percentage with one decimal, dropped when it is zero: 0.25 gives "25%", 1/3
// gives "33.3%".
QString percentText(double fraction)
{
    QString t = QString::number(fraction * 100, 'f', 1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t + QLatin1Char('%');
}

} // namespace

ChartPainter::ChartPainter(ChartData data, const ItemStyle& style)
    : m_data(std::move(data)), m_style(style), m_font(ReportFonts::font(style.font))
{
    // One text line's height; it sizes the title row, legend rows, tick labels and category
    // labels.
    m_lineHeight = QFontMetricsF(m_font).height();
}

// Example: lo 0, hi 23, count 5 gives raw 4.6, magnitude 1, step 5 and ticks 0, 5, 10, 15, 20, 25;
// the last tick always reaches hi, so the axis covers every value.
std::vector<double> ChartPainter::ticks(double lo, double hi, int count)
{
    // An empty or inverted range, such as all values zero, is widened to one unit so the step
    // stays positive.
    if (!(hi > lo))
        hi = lo + 1;
    // A range too wide to compute returns its two ends, and no step is derived from an infinite
    // width.
    if (!std::isfinite(hi - lo))
        return {lo, hi};
    const double raw = (hi - lo) / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
    // The first tick is the multiple of step at or below lo, e.g. lo -3 with step 5 gives -5; the
    // 1e-9 keeps a lo lying exactly on a multiple from dropping one step lower.
    const double first = std::floor(lo / step + 1e-9) * step;
    std::vector<double> out;
    // Capped at 1000 ticks, whatever the range.
    for (int i = 0; i < 1000; ++i) {
        const double v = first + i * step;
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
        if (v >= hi - step * 1e-9)
            break;
    }
    // At least two ticks are returned, so callers can take the step from the first pair.
    if (out.size() < 2)
        out.push_back(first + step);
    return out;
}

QColor ChartPainter::colorOf(int series) const
{
    // The series index also selects the palette colour, so a series keeps its colour even when the
    // series before it have no points.
    const QColor c = m_data.series[series].color;
    return c.isValid() ? c : ChartData::paletteColor(series);
}

const ChartSeries* ChartPainter::pieSeries() const
{
    // A chart whose first series with points is a pie draws that pie alone.
    for (const ChartSeries& s : m_data.series)
        if (hasPoints(s))
            return s.kind == ChartSeries::Pie ? &s : nullptr;
    return nullptr;
}

bool ChartPainter::hasLegend() const
{
    // With a pie the legend lists its slices; otherwise it appears only for two or more non-pie
    // series with points, since a single series needs no key.
    if (!m_data.legend)
        return false;
    if (pieSeries())
        return true;
    int shown = 0;
    for (const ChartSeries& s : m_data.series)
        shown += hasPoints(s) && s.kind != ChartSeries::Pie;
    return shown > 1;
}

void ChartPainter::paint(QPainter* p, const QRectF& box) const
{
    p->save();
    // IntersectClip keeps any clip the caller already set, so nothing is drawn outside both.
    p->setClipRect(box, Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing, true);
    if (m_style.fill.isValid())
        p->fillRect(box, m_style.fill);
    p->setFont(m_font);
    QRectF area = box.adjusted(Padding, Padding, -Padding, -Padding);
    if (!m_data.title.isEmpty()) {
        QFont bold = m_font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(m_style.font.color);
        // The title row is 1.2 lines tall, elided to the width, and the plot starts 4 units below
        // it.
        const QRectF titleRect(area.left(), area.top(), area.width(), m_lineHeight * 1.2);
        p->drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine,
                    QFontMetricsF(bold).elidedText(m_data.title, Qt::ElideRight, area.width()));
        p->setFont(m_font);
        area.setTop(titleRect.bottom() + 4);
    }
    const bool any = std::any_of(m_data.series.begin(), m_data.series.end(), hasPoints);
    // Nothing but the title is drawn when no series has points or the area left is too small to
    // hold a plot.
    if (any && area.width() > 4 && area.height() > 4) {
        if (hasLegend()) {
            const QRectF legend = paintLegend(p, area);
            // The plot or pie ends 8 units left of the legend's box.
            area.setRight(legend.left() - 8);
        }
        if (const ChartSeries* pie = pieSeries())
            paintPie(p, area, *pie);
        else
            paintAxes(p, area);
    }
    // The frame is drawn after restore, so the clip and antialiasing set above do not apply to it.
    p->restore();
    paintBoxFrame(p, box, m_style.frame);
}

QRectF ChartPainter::paintLegend(QPainter* p, const QRectF& area) const
{
    struct Entry {
        QString text;
        QColor color;
    };
    std::vector<Entry> entries;
    // Only slices with a positive value get an entry, coloured by their point index just as
    // paintPie colours them, so entries match slices even when some are skipped.
    if (const ChartSeries* pie = pieSeries()) {
        for (int i = 0; i < pie->size(); ++i)
            if (pie->values[i] > 0)
                entries.push_back({pie->labels.value(i), ChartData::paletteColor(i)});
    } else {
        for (int i = 0; i < int(m_data.series.size()); ++i)
            if (hasPoints(m_data.series[i]) && m_data.series[i].kind != ChartSeries::Pie)
                entries.push_back({m_data.series[i].name, colorOf(i)});
    }
    const QFontMetricsF fm(m_font);
    double textWidth = 0;
    for (const Entry& e : entries)
        textWidth = std::max(textWidth, fm.horizontalAdvance(e.text));
    // The legend is as wide as its longest text plus the marker, but never more than 40% of the
    // area; longer names are elided.
    const double width = std::min(textWidth + MarkerSize + 12, area.width() * 0.4);
    const double rowHeight = m_lineHeight + 2;
    // A legend taller than the area is cut to it, and the rows that no longer fit are dropped in
    // the loop below.
    const double height = std::min(area.height(), entries.size() * rowHeight + 6);
    // Placed against the area's right edge and centred vertically.
    const QRectF box(area.right() - width, area.top() + std::max(0.0, (area.height() - height) / 2),
                     width, height);
    p->setPen(QPen(GridColor, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(box);
    double y = box.top() + 3;
    for (const Entry& e : entries) {
        if (y + rowHeight > box.bottom() + 1)
            break;
        const QRectF marker(box.left() + 4, y + (rowHeight - MarkerSize) / 2, MarkerSize,
                            MarkerSize);
        p->fillRect(marker, e.color);
        const QRectF text(marker.right() + 4, y, box.right() - marker.right() - 6, rowHeight);
        p->setPen(m_style.font.color);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fm.elidedText(e.text, Qt::ElideRight, text.width()));
        y += rowHeight;
    }
    return box;
}

void ChartPainter::paintAxes(QPainter* p, const QRectF& area) const
{
    // Categories: the labels of all series in order of appearance; a label repeated within
    // a series (two rows with the same X) is a category of its own each time.
    QStringList categories;
    // Keys are (label, occurrence within the series): series A with labels x, y, x gives
    // categories x, y, x; series B with one label x then reuses category 0.
    QHash<std::pair<QString, int>, int> categoryOf;
    std::vector<std::vector<int>> place(m_data.series.size());
    std::vector<int> shown;
    bool horizontal = false;
    // Both bounds start at zero, so the value axis always includes zero; values 10 to 50 give an
    // axis from 0.
    double lo = 0, hi = 0;
    for (int s = 0; s < int(m_data.series.size()); ++s) {
        const ChartSeries& series = m_data.series[s];
        if (!hasPoints(series) || series.kind == ChartSeries::Pie)
            continue;
        shown.push_back(s);
        // A single horizontal bar series turns the whole chart horizontal, with every series drawn
        // along horizontal value lines.
        horizontal |= series.kind == ChartSeries::HorizBar;
        QHash<QString, int> seen;
        for (int i = 0; i < series.size(); ++i) {
            const QString label = series.labels.value(i);
            const std::pair<QString, int> key(label, seen[label]++);
            auto it = categoryOf.constFind(key);
            if (it == categoryOf.constEnd()) {
                it = categoryOf.insert(key, int(categories.size()));
                categories << label;
            }
            place[s].push_back(*it);
            lo = std::min(lo, series.values[i]);
            hi = std::max(hi, series.values[i]);
        }
    }
    // Values so far apart that their range overflows cannot be drawn to any scale.
    if (categories.isEmpty() || !std::isfinite(hi - lo))
        return;
    // The axis is widened to whole ticks, so lo and hi become the first and last tick.
    const std::vector<double> tick = ticks(lo, hi, 5);
    lo = tick.front();
    hi = tick.back();
    const double step = tick.size() > 1 ? tick[1] - tick[0] : 1;
    const QFontMetricsF fm(m_font);
    double tickWidth = 0;
    for (double t : tick)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(tickText(t, step)));
    double labelWidth = 0;
    for (const QString& c : categories)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(c));

    // The plot: values along one axis, category slots along the other.
    QRectF plot = area;
    // A line is reserved at the bottom for the category labels, or for the tick labels when
    // horizontal.
    plot.setBottom(area.bottom() - m_lineHeight - 4);
    if (horizontal) {
        // Category labels on the left get at most 35% of the width; longer ones are elided.
        plot.setLeft(area.left() + std::min(labelWidth, area.width() * 0.35) + 4);
        // Half the widest tick label is kept free on the right so the last tick's centred label
        // fits.
        plot.setRight(area.right() - tickWidth / 2);
    } else {
        plot.setLeft(area.left() + tickWidth + 4);
        // Half a line is kept free at the top so the top tick's label, centred on its grid line,
        // is not clipped.
        plot.setTop(area.top() + m_lineHeight / 2);
    }
    if (plot.width() < 4 || plot.height() < 4)
        return;
    const int count = int(categories.size());
    // Example: a plot 300 wide with 6 categories gives slots of 50, with centres at 25, 75, 125
    // and so on from the left edge.
    const double slot = (horizontal ? plot.height() : plot.width()) / count;
    // A value's position along the value axis, a category's centre along the other.
    auto valueAt = [&](double v) {
        // f is 0 at the lowest tick and 1 at the highest; vertical positions are measured up from
        // the bottom.
        const double f = (v - lo) / (hi - lo);
        return horizontal ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
    };
    auto slotAt = [&](double c) {
        return horizontal ? plot.top() + slot * (c + 0.5) : plot.left() + slot * (c + 0.5);
    };
    auto point = [&](int c, double v) {
        return horizontal ? QPointF(valueAt(v), slotAt(c)) : QPointF(slotAt(c), valueAt(v));
    };

    // Grid and value labels.
    for (double t : tick) {
        const double at = valueAt(t);
        p->setPen(QPen(GridColor, 1));
        if (horizontal)
            p->drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        else
            p->drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        p->setPen(m_style.font.color);
        const QString text = tickText(t, step);
        if (horizontal)
            p->drawText(QRectF(at - tickWidth, plot.bottom() + 2, 2 * tickWidth, m_lineHeight),
                        Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        else
            p->drawText(QRectF(area.left(), at - m_lineHeight / 2, tickWidth, m_lineHeight),
                        Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // Category labels, shortened to their slot.
    for (int c = 0; c < count; ++c) {
        if (horizontal) {
            const QRectF r(area.left(), slotAt(c) - slot / 2, plot.left() - area.left() - 4, slot);
            p->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                        fm.elidedText(categories[c], Qt::ElideRight, r.width()));
        } else {
            const QRectF r(slotAt(c) - slot / 2, plot.bottom() + 2, slot, m_lineHeight);
            p->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                        fm.elidedText(categories[c], Qt::ElideRight, r.width() - 2));
        }
    }

    // Areas first, then bars side by side within a slot, then lines and points on top.
    const double zero = valueAt(std::clamp(0.0, lo, hi));
    int bars = 0;
    for (int s : shown)
        bars += m_data.series[s].kind == ChartSeries::Bar ||
                m_data.series[s].kind == ChartSeries::HorizBar;
    // Bars of one category share 70% of its slot: a slot of 50 with two bar series gives bars 17.5
    // wide, the second starting at the slot's centre.
    const double group = slot * 0.7;
    const double barWidth = bars ? group / bars : 0;
    // Pass 0 draws areas, pass 1 bars and pass 2 lines and points, so later kinds are never hidden
    // under earlier ones.
    for (int pass = 0; pass < 3; ++pass) {
        int bar = 0;
        for (int s : shown) {
            const ChartSeries& series = m_data.series[s];
            const bool isBar =
                series.kind == ChartSeries::Bar || series.kind == ChartSeries::HorizBar;
            const int wanted = series.kind == ChartSeries::Area ? 0 : isBar ? 1 : 2;
            if (wanted != pass) {
                // bar counts bar series in shown order in every pass, so each bar series keeps the
                // same position within its slot.
                bar += isBar;
                continue;
            }
            const QColor color = colorOf(s);
            if (isBar) {
                p->setPen(QPen(color.darker(130), 1));
                p->setBrush(color);
                for (int i = 0; i < series.size(); ++i) {
                    const double from = slotAt(place[s][i]) - group / 2 + bar * barWidth;
                    const double to = valueAt(series.values[i]);
                    const QRectF r =
                        horizontal ? QRectF(QPointF(zero, from), QPointF(to, from + barWidth))
                                   : QRectF(QPointF(from, to), QPointF(from + barWidth, zero));
                    p->drawRect(r.normalized());
                }
                ++bar;
                continue;
            }
            QPolygonF line;
            for (int i = 0; i < series.size(); ++i)
                line << point(place[s][i], series.values[i]);
            if (series.kind == ChartSeries::Area) {
                // The area's outline runs along the points, then down to the baseline under the
                // last point and back under the first.
                QPolygonF shape = line;
                shape << (horizontal ? QPointF(zero, line.back().y())
                                     : QPointF(line.back().x(), zero));
                shape << (horizontal ? QPointF(zero, line.front().y())
                                     : QPointF(line.front().x(), zero));
                QColor fill = color;
                fill.setAlpha(170);
                p->setPen(QPen(color, 1.5));
                p->setBrush(fill);
                p->drawPolygon(shape);
                continue;
            }
            if (series.kind == ChartSeries::Line) {
                p->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p->setBrush(Qt::NoBrush);
                p->drawPolyline(line);
            }
            // Points get larger markers and no line; lines get small markers on each point.
            const double r = series.kind == ChartSeries::Point ? 4 : 2.5;
            p->setPen(QPen(color.darker(130), 1));
            p->setBrush(color);
            for (const QPointF& at : line)
                p->drawEllipse(at, r, r);
        }
    }
    p->setBrush(Qt::NoBrush);
    // Axes over the data: the category axis at zero, the value axis at the plot's edge.
    p->setPen(QPen(m_style.font.color, 1));
    // Horizontal: the value axis runs along the bottom and the category axis stands at zero.
    if (horizontal) {
        p->drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
        p->drawLine(QPointF(zero, plot.top()), QPointF(zero, plot.bottom()));
    } else {
        p->drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
        p->drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
    }
}

void ChartPainter::paintPie(QPainter* p, const QRectF& area, const ChartSeries& pie) const
{
    // Only positive values count toward the pie; zero or negative points get neither slice nor
    // label.
    double total = 0;
    for (double v : pie.values)
        total += v > 0 ? v : 0;
    if (total <= 0)
        return;
    const QFontMetricsF fm(m_font);
    std::vector<QString> texts(pie.values.size());
    double labelWidth = 0;
    for (int i = 0; i < pie.size(); ++i)
        if (pie.values[i] > 0) {
            // A label is the point's caption and its share, e.g. "North 25%".
            texts[i] = pie.labels.value(i) + QLatin1Char(' ') + percentText(pie.values[i] / total);
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(texts[i]));
        }
    // Room for the labels around the pie, but never a pie smaller than a fifth of the area.
    const double shortest = std::min(area.width(), area.height());
    // Example: an area 400 by 300 with line height 15 and labels 80 wide gives min(131, 110) =
    // 110, within the clamp from 60 to 150.
    double radius =
        std::min(area.height() / 2 - m_lineHeight - 4, area.width() / 2 - labelWidth - 10);
    radius = std::clamp(radius, shortest * 0.2, shortest / 2);
    const QPointF centre = area.center();
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    // Slices go clockwise from twelve o'clock. Angles are Qt's: degrees counter-clockwise
    // from three o'clock.
    double start = 90;
    // A white edge separates neighbouring slices.
    p->setPen(QPen(Qt::white, 1));
    for (int i = 0; i < pie.size(); ++i) {
        if (pie.values[i] <= 0)
            continue;
        const double span = pie.values[i] / total * 360;
        QPainterPath slice(centre);
        slice.arcTo(circle, start, -span);
        slice.closeSubpath();
        p->setBrush(ChartData::paletteColor(i));
        p->drawPath(slice);
        start -= span;
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(m_style.font.color);
    start = 90;
    for (int i = 0; i < pie.size(); ++i) {
        if (pie.values[i] <= 0)
            continue;
        const double span = pie.values[i] / total * 360;
        // The slice's middle angle in radians; the label goes out along it.
        const double mid = (start - span / 2) * M_PI / 180;
        start -= span;
        // Sine is negated because screen y grows downward while Qt's angles turn
        // counter-clockwise.
        const QPointF dir(std::cos(mid), -std::sin(mid));
        // The label anchor lies 6 units outside the rim.
        const QPointF anchor = centre + dir * (radius + 6);
        const double w = fm.horizontalAdvance(texts[i]) + 2;
        // Labels below the centre shift down and labels above shift up by up to half a line, so
        // they move away from the pie.
        const double top = anchor.y() - m_lineHeight / 2 + dir.y() * m_lineHeight / 2;
        // Labels on the right half start at the anchor, those on the left end at it, so no label
        // crosses over the pie.
        const QRectF r(dir.x() >= 0 ? anchor.x() : anchor.x() - w, top, w, m_lineHeight);
        p->drawText(r,
                    (dir.x() >= 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter |
                        Qt::TextSingleLine,
                    texts[i]);
    }
}

} // namespace orvel::report::objects
