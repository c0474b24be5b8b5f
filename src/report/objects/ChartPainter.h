#pragma once

// Draws a prepared chart with QPainter (vectors, so PDF keeps lines and text): the fill,
// the title, a legend, and either value axes with bars, lines, areas and points, or a pie.

#include "report/objects/ChartData.h"
#include "report/prepared/PreparedReport.h"

#include <QFont>
#include <QRectF>

class QPainter;

namespace orvel::report::objects
{

/// Paints one chart into its box, in template pixels.
class ChartPainter
{
public:
    ChartPainter(ChartData data, const ItemStyle& style);

    void paint(QPainter* p, const QRectF& box) const;

    /// Round tick values covering [lo, hi]: about count steps of 1, 2 or 5 times a power
    /// of ten; the first tick is at or below lo, the last at or above hi.
    static std::vector<double> ticks(double lo, double hi, int count);

private:
    bool hasLegend() const;
    QRectF paintLegend(QPainter* p, const QRectF& area) const;
    void paintAxes(QPainter* p, const QRectF& area) const;
    void paintPie(QPainter* p, const QRectF& area, const ChartSeries& pie) const;
    QColor colorOf(int series) const;
    const ChartSeries* pieSeries() const;

    ChartData m_data;
    ItemStyle m_style;
    QFont m_font;
    double m_lineHeight = 0;
};

} // namespace orvel::report::objects
