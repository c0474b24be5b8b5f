#pragma once

// The evaluated series of a chart as a prepared chart item carries them: kinds, names,
// colours, labels and values, written as compact JSON into the item's text.

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvel::report::objects
{

/// One evaluated series: a kind and its points (a label and a value each).
struct ChartSeries {
    enum Kind { Bar, HorizBar, Line, Area, Pie, Point };
    enum SortOrder { Unsorted, Ascending, Descending };

    Kind kind = Bar;
    QString name;
    QColor color; // invalid: the palette's colour for the series' place
    QStringList labels;
    std::vector<double> values;

    void add(const QString& label, double value)
    {
        labels << label;
        values.push_back(value);
    }
    int size() const { return int(values.size()); }
    /// Orders the points by value (a stable sort, so equal values keep their order), then
    /// keeps the topN largest (topN > 0) in that order and sums the rest into one point
    /// captioned otherCaption, placed last.
    void arrange(SortOrder order, int topN, const QString& otherCaption);

    static QString kindName(Kind kind);
    /// A kind from its short name ("bar", "line" ...) or a designer class name
    /// ("TBarSeries", "THorizBarSeries" ...), ignoring case; false when unknown.
    static bool kindFromName(const QString& name, Kind* kind);
    static SortOrder sortFromName(const QString& name);
};

/// What a prepared chart shows.
struct ChartData {
    QString title;
    bool legend = true; // a legend is drawn when allowed and there are several series or a pie
    std::vector<ChartSeries> series;

    /// Compact JSON: {"title","legend","series":[{"kind","name","color","labels","values"}]}.
    QString toText() const;
    /// Reads toText()'s form; damaged text gives an empty chart.
    static ChartData fromText(const QString& text);
    /// The colour a series (or a pie slice) at a place gets when it names none.
    static QColor paletteColor(int index);
};

} // namespace orvel::report::objects
