// Charts: the series items of a chart object are evaluated when the object prints and the
// prepared chart item carries the resulting points (see ChartData), drawn by ChartPainter.
//
// How a chart template reads:
// - Series are TfrxSeriesItem child elements (directly or inside a SeriesData element), in
//   order. DataType: dtDBData goes through the rows of the data set DataSetName (or
//   DataSet); dtBandData through the rows of the data set of the band named DataBand;
//   dtFixedData takes XSource and YSource as ";"-separated values. Without DataType an item
//   naming a band reads band data, one naming a data set data-set rows, else fixed values.
// - XSource/YSource are expressions evaluated for each row (<DS."f">, DS."f", [DS."f"], or
//   text with [ ] expressions inside); each row is one point, a row whose Y is no number
//   is left out. SortOrder (soNone, soAscending, soDescending) orders the points by Y;
//   TopN > 0 keeps the N largest and sums the rest into one point captioned TopNCaption.
//   A series keeps at most 5,000 points (after sorting and TopN): more could not be told
//   apart in any chart.
// - The kind of each series, the title and the legend setting come from the designer's
//   chart stream (the Chart attribute, see ChartStream); a series item's own SeriesType
//   attribute ("bar", "hbar", "line", "area", "pie", "point" or a designer class name)
//   wins over it, so hand-written templates can do without a stream. Default: bars.
// - A chart in a band printed after data rows (a group or data footer, the report summary,
//   a page or column footer) collects its points from the rows a data band prints over
//   its data set (for band data, from that band only) and prints those: in a group footer
//   the rows of the group, in a data footer or the summary all rows of the band, in a page
//   footer the rows since it last printed. Other charts read their data set themselves,
//   from the start, leaving the cursor on the first row; a chart over the data set its own
//   band or a header above the rows is walking cannot move that cursor and prints empty.
#include "report/expression/DisplayFormatter.h"
#include "report/objects/ChartData.h"
#include "report/objects/ChartPainter.h"
#include "report/objects/ChartStream.h"
#include "report/objects/KeptSettings.h"
#include "report/objects/RowCollection.h"
#include "report/objects/SpecialKinds.h"
#include "report/prepare/PrepareContext.h"

#include <cmath>
#include <optional>

namespace orvel::report::objects
{

namespace
{

constexpr int MaxPoints = 5000; // per series: more could not be told apart in any chart
constexpr int MaxSeries = 64;

/// An X or Y source of a series item, compiled once and evaluated for each row.
class ValueSource
{
public:
    ValueSource() = default;
    explicit ValueSource(const QString& text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        // A whole "[expr]" is one expression; text with [ ] inside is a text template.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) &&
            t.indexOf(QLatin1Char('['), 1) < 0) {
            Expression e = Expression::parse(t.mid(1, t.size() - 2));
            if (e.isValid()) {
                m_expression = std::move(e);
                return;
            }
        }
        if (t.contains(QLatin1Char('['))) {
            m_template = TextTemplate(t, QStringLiteral("[,]"), true);
            return;
        }
        Expression e = Expression::parse(t);
        if (e.isValid())
            m_expression = std::move(e);
        else
            m_literal = t;
    }
    QVariant value(const ExpressionContext& context) const
    {
        if (m_expression)
            return m_expression->evaluate(context);
        if (m_template)
            return m_template->evaluate(context, DisplayFormat(), false);
        return m_literal;
    }

private:
    std::optional<Expression> m_expression;
    std::optional<TextTemplate> m_template;
    QString m_literal;
};

/// One series item as compiled: where its points come from and how they are arranged.
struct SeriesSpec {
    ChartSeries::Kind kind = ChartSeries::Bar;
    QString name;
    QColor color;
    bool fixed = false;
    QString dataSet;
    QString band; // band data: the data band whose rows it reads
    ValueSource x, y;
    QStringList fixedX, fixedY;
    ChartSeries::SortOrder sort = ChartSeries::Unsorted;
    int topN = 0;
    QString otherCaption;
};

/// Restores the row context's group-footer snapshot when the walk over rows ends.
class SnapshotOff
{
public:
    explicit SnapshotOff(prepare::RowContext& row) : m_row(row), m_saved(row.snapshot)
    {
        m_row.snapshot = nullptr;
    }
    ~SnapshotOff() { m_row.snapshot = m_saved; }
    SnapshotOff(const SnapshotOff&) = delete;
    SnapshotOff& operator=(const SnapshotOff&) = delete;

private:
    prepare::RowContext& m_row;
    const QVariantList* m_saved;
};

bool numberOf(const QVariant& v, double* out)
{
    return DisplayFormatter::toNumber(v, out) && std::isfinite(*out);
}

/// The points a series collected from the rows data bands printed.
struct CollectedSeries {
    RowCollection rows;
    ChartSeries points;
};

class ChartObject : public SpecialObject, public prepare::RowObserver
{
public:
    ChartObject(int style, QString title, bool legend, std::vector<SeriesSpec> series)
        : m_style(style), m_title(std::move(title)), m_legend(legend), m_series(std::move(series))
    {
        for (const SeriesSpec& spec : m_series)
            m_collected.push_back(
                {RowCollection(spec.fixed ? QString() : spec.dataSet, spec.band), ChartSeries()});
    }

    void restart() const override
    {
        for (CollectedSeries& c : m_collected) {
            c.rows.restart();
            c.points = ChartSeries();
        }
    }

    void rowPrinted(const prepare::RowContext& row, const DataSource* source,
                    const QString& band) const override
    {
        for (size_t i = 0; i < m_series.size(); ++i) {
            CollectedSeries& c = m_collected[i];
            bool startOver = false;
            if (!c.rows.accepts(row, source, band, &startOver))
                continue;
            if (startOver)
                c.points = ChartSeries();
            double v = 0;
            if (numberOf(m_series[i].y.value(row), &v))
                c.points.add(DisplayFormatter::plain(m_series[i].x.value(row)), v);
        }
    }

    double evaluate(prepare::RowContext& row, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        ChartData data;
        data.title = m_title;
        data.legend = m_legend;
        for (size_t i = 0; i < m_series.size(); ++i) {
            const SeriesSpec& spec = m_series[i];
            CollectedSeries& collected = m_collected[i];
            ChartSeries s;
            if (spec.fixed) {
                addFixed(spec, &s);
            } else if (collected.rows.seen()) {
                s = collected.points;
                collected.rows.printed();
            } else {
                addRows(spec, row, &s);
            }
            s.kind = spec.kind;
            s.name = spec.name;
            s.color = spec.color;
            s.arrange(spec.sort, spec.topN, spec.otherCaption);
            if (s.size() > MaxPoints) {
                s.labels = s.labels.mid(0, MaxPoints);
                s.values.resize(MaxPoints);
            }
            data.series.push_back(std::move(s));
        }
        PreparedItem item;
        item.kind = PreparedItem::Chart;
        item.style = m_style;
        item.rect = box;
        item.text = data.toText();
        items->push_back(std::move(item));
        return box.height();
    }

private:
    static void addFixed(const SeriesSpec& spec, ChartSeries* s)
    {
        const qsizetype count = std::max(spec.fixedX.size(), spec.fixedY.size());
        for (qsizetype i = 0; i < count; ++i) {
            double v = 0;
            if (numberOf(spec.fixedY.value(i).trimmed(), &v))
                s->add(spec.fixedX.value(i).trimmed(), v);
        }
    }

    static void addRows(const SeriesSpec& spec, prepare::RowContext& row, ChartSeries* s)
    {
        DataSource* source = row.source(spec.dataSet);
        // A cursor a data band is walking must not move: the band would lose its row.
        if (!source || row.isBusy(source) || !source->open())
            return;
        {
            const SnapshotOff snapshot(row);
            row.busy.push_back(source);
            for (; !source->eof(); source->next()) {
                double v = 0;
                if (numberOf(spec.y.value(row), &v))
                    s->add(DisplayFormatter::plain(spec.x.value(row)), v);
            }
            row.busy.pop_back();
        }
        source->open(); // back on the first row, where it was before any band read it
    }

    int m_style;
    QString m_title;
    bool m_legend;
    std::vector<SeriesSpec> m_series;
    mutable std::vector<CollectedSeries> m_collected; // per series, from the rows bands print
};

/// Series items in order: TfrxSeriesItem children, also inside a SeriesData element.
void collectItems(const std::vector<XmlNode>& nodes, int depth, std::vector<const XmlNode*>* out)
{
    for (const XmlNode& n : nodes) {
        if (n.name == QLatin1String("TfrxSeriesItem"))
            out->push_back(&n);
        else if (depth < 2)
            collectItems(n.children, depth + 1, out);
    }
}

/// The data set of a band of the template, by band name; empty when there is none.
QString bandDataSet(const ReportTemplate* report, const QString& bandName)
{
    if (!report || bandName.isEmpty())
        return {};
    for (const ReportPage& page : report->pages) {
        for (const Band& band : page.bands)
            if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
                return band.dataSetName;
        // Detail bands and other linked bands stay kept elements of the page.
        for (const XmlNode& node : page.kept.children)
            if (node.attribute(QStringLiteral("Name")).compare(bandName, Qt::CaseInsensitive) ==
                0) {
                const QString name = node.attribute(QStringLiteral("DataSetName"));
                return name.isEmpty() ? node.attribute(QStringLiteral("DataSet")) : name;
            }
    }
    return {};
}

SeriesSpec compileSeries(const XmlNode& item, const KeptXml& chart, const ReportTemplate* report)
{
    auto attr = [&item](const char* name) { return item.attribute(QLatin1String(name)).trimmed(); };
    SeriesSpec spec;
    QString dataSet = attr("DataSetName");
    if (dataSet.isEmpty())
        dataSet = attr("DataSet");
    if (dataSet.isEmpty())
        dataSet = KeptSettings(chart).text("DataSetName").trimmed();
    if (dataSet.isEmpty())
        dataSet = KeptSettings(chart).text("DataSet").trimmed();
    const QString band = attr("DataBand");
    QString type = attr("DataType").toLower();
    if (type.isEmpty())
        type = !band.isEmpty()      ? QStringLiteral("dtbanddata")
               : !dataSet.isEmpty() ? QStringLiteral("dtdbdata")
                                    : QStringLiteral("dtfixeddata");
    if (type == QLatin1String("dtfixeddata")) {
        spec.fixed = true;
        spec.fixedX = attr("XSource").split(QLatin1Char(';'));
        spec.fixedY = attr("YSource").split(QLatin1Char(';'));
    } else {
        spec.dataSet = dataSet;
        if (type == QLatin1String("dtbanddata")) {
            const QString ofBand = bandDataSet(report, band);
            if (!ofBand.isEmpty()) {
                spec.dataSet = ofBand;
                spec.band = band;
            }
        }
        spec.x = ValueSource(attr("XSource"));
        spec.y = ValueSource(attr("YSource"));
    }
    spec.sort = ChartSeries::sortFromName(attr("SortOrder"));
    spec.topN = std::clamp(attr("TopN").toInt(), 0, MaxPoints);
    spec.otherCaption = attr("TopNCaption");
    if (spec.otherCaption.isEmpty())
        spec.otherCaption = QStringLiteral("Other");
    return spec;
}

} // namespace

std::unique_ptr<SpecialObject> compileChart(const ReportObject& object, PreparedReport* out,
                                            const ReportTemplate* report)
{
    const ChartStreamInfo stream = ChartStreamInfo::scan(
        ChartStreamInfo::fromHex(object.kept.attribute(QLatin1String("Chart"))));
    std::vector<const XmlNode*> items;
    collectItems(object.kept.children, 0, &items);
    std::vector<SeriesSpec> series;
    for (size_t i = 0; i < items.size() && i < size_t(MaxSeries); ++i) {
        SeriesSpec spec = compileSeries(*items[i], object.kept, report);
        if (i < stream.series.size()) {
            spec.kind = stream.series[i].kind;
            spec.name = stream.series[i].name;
            spec.color = stream.series[i].color;
        }
        ChartSeries::kindFromName(items[i]->attribute(QStringLiteral("SeriesType")), &spec.kind);
        const QString title = items[i]->attribute(QStringLiteral("Title")).trimmed();
        if (!title.isEmpty())
            spec.name = title;
        if (spec.name.isEmpty())
            spec.name = QStringLiteral("Series%1").arg(i + 1);
        series.push_back(std::move(spec));
    }
    ItemStyle style = specialBaseStyle(object);
    style.font = KeptSettings(object.kept).font();
    return std::make_unique<ChartObject>(out->styleIndex(style), stream.title,
                                         stream.legendVisible.value_or(true), std::move(series));
}

void paintChart(QPainter* p, const PreparedItem& item, const ItemStyle& style)
{
    ChartPainter(ChartData::fromText(item.text), style).paint(p, item.rect);
}

} // namespace orvel::report::objects
