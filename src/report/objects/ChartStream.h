#pragma once

// What a chart's designer stream (the Chart attribute: hex of the designer's binary
// component stream) says about the chart, found by scanning the bytes for the few names
// that matter instead of reading the whole stream.

#include "report/objects/ChartData.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace orvel::report::objects
{

/// The series kinds, names and colours, title and legend setting a chart stream holds.
struct ChartStreamInfo {
    struct Series {
        ChartSeries::Kind kind = ChartSeries::Bar;
        QString name; // the series' Title, else its component name
        QColor color; // SeriesColor; invalid when the stream has none
    };
    std::vector<Series> series; // in stream order, which is the order of the series items
    QString title;              // the lines of Title.Text, joined by spaces
    std::optional<bool> legendVisible;

    /// Scans stream bytes. Series are the length-prefixed class names (TBarSeries,
    /// THorizBarSeries, TLineSeries, TAreaSeries, TPieSeries, TPointSeries ...); a series'
    /// properties are read between its name and the next series; the chart's own
    /// (Title.Text.Strings, Legend.Visible) before the first series. Damaged or truncated
    /// bytes give what could be read.
    static ChartStreamInfo scan(const QByteArray& bytes);
    /// The bytes of the Chart attribute's hex text (white space and other non-hex
    /// characters skipped).
    static QByteArray fromHex(const QString& hex);
};

} // namespace orvel::report::objects
