/*
 * Holds chart series and converts them to and from a compact JSON text, with helpers for series
 * kinds, sort orders and a repeating colour cycle. arrange() reorders a series and folds all but
 * its largest values into one extra entry. toText() and fromText() form a round trip: kinds are
 * written by their short names and read back from either the short names or the designer's class
 * names. Anything unreadable in the text falls back to a default instead of failing.
 */
#include "report/objects/ChartData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvel::report::objects
{

namespace
{

struct KindName {
    ChartSeries::Kind kind;
    const char* name;
};

// Short names first (what the prepared item carries), then the designer's class names.
constexpr KindName KindNames[] = {
    {ChartSeries::Bar, "bar"},           {ChartSeries::HorizBar, "hbar"},
    {ChartSeries::Line, "line"},         {ChartSeries::Area, "area"},
    {ChartSeries::Pie, "pie"},           {ChartSeries::Point, "point"},
    {ChartSeries::Bar, "TBarSeries"},    {ChartSeries::HorizBar, "THorizBarSeries"},
    {ChartSeries::Line, "TLineSeries"},  {ChartSeries::Line, "TFastLineSeries"},
    {ChartSeries::Area, "TAreaSeries"},  {ChartSeries::Pie, "TPieSeries"},
    {ChartSeries::Point, "TPointSeries"}};

} // namespace

void ChartSeries::arrange(SortOrder order, int topN, const QString& otherCaption)
{
    // Sorting works on indices so that labels and values stay paired. stable_sort keeps equal
    // values in their original order, and Unsorted leaves the positions as 0, 1, 2 and so on.
    std::vector<int> positions(values.size());
    std::iota(positions.begin(), positions.end(), 0);
    if (order == Ascending)
        std::stable_sort(positions.begin(), positions.end(),
                         [this](int a, int b) { return values[a] < values[b]; });
    else if (order == Descending)
        std::stable_sort(positions.begin(), positions.end(),
                         [this](int a, int b) { return values[a] > values[b]; });

    std::vector<bool> kept(values.size(), true);
    double rest = 0;
    bool anyRest = false;
    // Nothing is folded when topN is 0 or negative, or when it already covers every value.
    if (topN > 0 && topN < size()) {
        // The largest values are found on a copy sorted descending from the display order, so
        // among equal values the one earlier in display order survives. Example: values 5, 9, 2, 7
        // with Ascending and topN 2 give positions 2, 0, 3, 1 and bySize 1, 3, 0, 2. Then 5 and 2
        // are dropped, rest is 7, and the result is 7, 9 plus the other entry 7.
        std::vector<int> bySize(positions);
        std::stable_sort(bySize.begin(), bySize.end(),
                         [this](int a, int b) { return values[a] > values[b]; });
        for (size_t i = size_t(topN); i < bySize.size(); ++i) {
            kept[bySize[i]] = false;
            rest += values[bySize[i]];
            anyRest = true;
        }
    }
    QStringList newLabels;
    std::vector<double> newValues;
    for (int i : positions)
        if (kept[i]) {
            // labels.value() yields an empty label when there are fewer labels than values.
            newLabels << labels.value(i);
            newValues.push_back(values[i]);
        }
    // The other entry appears whenever at least one value was dropped, even when their sum is 0.
    if (anyRest) {
        newLabels << otherCaption;
        newValues.push_back(rest);
    }
    labels = newLabels;
    values = std::move(newValues);
}

QString ChartSeries::kindName(Kind kind)
{
    for (const KindName& k : KindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    // An unknown kind is written as bar, the same kind fromText uses for a name it cannot read.
    return QStringLiteral("bar");
}

bool ChartSeries::kindFromName(const QString& name, Kind* kind)
{
    const QString n = name.trimmed();
    // The match is case-insensitive on the trimmed name, so " tbarseries" matches. *kind is left
    // untouched when nothing matches.
    for (const KindName& k : KindNames)
        if (n.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            *kind = k.kind;
            return true;
        }
    return false;
}

ChartSeries::SortOrder ChartSeries::sortFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    // Accepts the so-prefixed names and plain words in any case; anything else, an empty string
    // included, gives Unsorted.
    if (n == QLatin1String("soascending") || n == QLatin1String("ascending"))
        return Ascending;
    if (n == QLatin1String("sodescending") || n == QLatin1String("descending"))
        return Descending;
    return Unsorted;
}

QString ChartData::toText() const
{
    QJsonArray list;
    for (const ChartSeries& s : series) {
        QJsonObject o;
        o.insert(QStringLiteral("kind"), ChartSeries::kindName(s.kind));
        o.insert(QStringLiteral("name"), s.name);
        // An invalid colour is left out of the text, and fromText then leaves the series colour
        // unset.
        if (s.color.isValid())
            o.insert(QStringLiteral("color"), s.color.name(QColor::HexRgb));
        o.insert(QStringLiteral("labels"), QJsonArray::fromStringList(s.labels));
        QJsonArray values;
        for (double v : s.values)
            values.append(v);
        o.insert(QStringLiteral("values"), values);
        list.append(o);
    }
    QJsonObject root;
    // An empty title is left out, and fromText reads a missing title back as empty.
    if (!title.isEmpty())
        root.insert(QStringLiteral("title"), title);
    root.insert(QStringLiteral("legend"), legend);
    root.insert(QStringLiteral("series"), list);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

ChartData ChartData::fromText(const QString& text)
{
    ChartData data;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not a JSON object gives a default-constructed ChartData with no series.
    if (!doc.isObject())
        return data;
    const QJsonObject root = doc.object();
    data.title = root.value(QStringLiteral("title")).toString();
    // A missing legend reads as true, so only an explicit false hides it.
    data.legend = root.value(QStringLiteral("legend")).toBool(true);
    for (const QJsonValue& v : root.value(QStringLiteral("series")).toArray()) {
        const QJsonObject o = v.toObject();
        ChartSeries s;
        if (!ChartSeries::kindFromName(o.value(QStringLiteral("kind")).toString(), &s.kind))
            s.kind = ChartSeries::Bar;
        s.name = o.value(QStringLiteral("name")).toString();
        const QString color = o.value(QStringLiteral("color")).toString();
        if (!color.isEmpty())
            s.color = QColor::fromString(color);
        const QJsonArray labels = o.value(QStringLiteral("labels")).toArray();
        const QJsonArray values = o.value(QStringLiteral("values")).toArray();
        // The values drive the loop: extra labels are ignored, missing labels read as empty
        // strings, and a value that is not finite is dropped together with its label.
        for (qsizetype i = 0; i < values.size(); ++i) {
            const double d = values.at(i).toDouble();
            if (std::isfinite(d))
                s.add(labels.at(i).toString(), d);
        }
        data.series.push_back(std::move(s));
    }
    return data;
}

QColor ChartData::paletteColor(int index)
{
    // Ten well-separated colours, repeated for further series or slices.
    static const QColor palette[] = {QColor(0x33, 0x66, 0xCC), QColor(0xDC, 0x39, 0x12),
                                     QColor(0xFF, 0x99, 0x00), QColor(0x10, 0x96, 0x18),
                                     QColor(0x99, 0x00, 0x99), QColor(0x00, 0x99, 0xC6),
                                     QColor(0xDD, 0x44, 0x77), QColor(0x66, 0xAA, 0x00),
                                     QColor(0xB8, 0x2E, 0x2E), QColor(0x31, 0x63, 0x95)};
    constexpr int count = int(std::size(palette));
    // The double modulo keeps negative indexes in range: -1 gives 9 and 12 gives 2.
    return palette[((index % count) + count) % count];
}

} // namespace orvel::report::objects
