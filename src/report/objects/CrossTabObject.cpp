// Cross-tabs: when the object prints, the rows of its data set are summarised by row and
// column keys (CrossTabData), laid out as a grid (CrossTabLayout) and printed as ordinary
// text cells with frames, so the text and spreadsheet exports see every cell. The object
// grows a stretched band to the grid's height.
//
// How a cross-tab template reads:
// - DataSetName (or DataSet) names the data set; RowFields.Text, ColumnFields.Text and
//   CellFields.Text list field names, one a line; CellFunctions one function per cell field
//   (cfSum, cfCount, cfMin, cfMax, cfAvg, separated by lines, ";" or ","; sum when missing).
// - ShowRowHeader, ShowColumnHeader, ShowCorner, ShowRowTotal (the total row at the
//   bottom), ShowColumnTotal (the total column on the right), all True by default;
//   RowSort/ColumnSort soAscending (default), soDescending or soNone.
// - Child text objects (TfrxMemoView, directly or inside one wrapper element) style the
//   cells by their name: "...GrandTotal...", "...ColumnTotal..." and "...RowTotal..." (the
//   total captions: their text, when not empty, replaces "Total"), "...ColumnHeader...",
//   "...RowHeader...", "...Corner...", and "...Cell..." (the value cells and totals: font,
//   alignment, frame, fill and display format; several cell memos go to the cell fields
//   in order). Without them cells have the object's font (Font.*, Arial 13 px by default),
//   the object's DisplayFormat for values, and a thin black border.
// - A cross-tab in a band printed after data rows (a group or data footer, the report
//   summary, a page or column footer) sums up the rows a data band prints over its data
//   set, collected as they print: in a group footer the rows of the group, in a data
//   footer or the summary all rows of the band. Other cross-tabs read their data set
//   themselves, from the start.
// - A TfrxCrossView has no data set (a script fills it, which is not supported yet): it
//   prints its empty grid. So does a cross-tab over the data set of the data band it
//   prints in (or of a header above its rows), whose cursor it cannot move.
#include "report/expression/DisplayFormatter.h"
#include "report/objects/CrossTabData.h"
#include "report/objects/CrossTabLayout.h"
#include "report/objects/KeptSettings.h"
#include "report/objects/RowCollection.h"
#include "report/objects/SpecialKinds.h"
#include "report/prepare/PrepareContext.h"
#include "report/render/ObjectPrimitive.h"
#include "report/render/ReportFonts.h"
#include "report/template/TemplateFormat.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <optional>

namespace orvel::report::objects
{

namespace
{

constexpr int RoleCount = CrossTabCell::GrandTotal + 1;
constexpr int MaxCells = 500000;

/// The cross-tab's cell memos by role, each read as a text object.
struct CellMemos {
    std::array<std::optional<ReportObject>, RoleCount> byRole;
    std::vector<ReportObject> cells; // value cell memos, in order

    void add(const XmlNode& node)
    {
        ReportObject o;
        if (node.name != QLatin1String("TfrxMemoView") || !TemplateFormat::objectFromNode(node, &o))
            return;
        const QString n = o.name.toLower();
        auto set = [&](CrossTabCell::Role role) {
            if (!byRole[role])
                byRole[role] = o;
        };
        if (n.contains(QLatin1String("grandtotal")))
            set(CrossTabCell::GrandTotal);
        else if (n.contains(QLatin1String("columntotal")))
            set(CrossTabCell::ColumnTotalCaption);
        else if (n.contains(QLatin1String("rowtotal")))
            set(CrossTabCell::RowTotalCaption);
        else if (n.contains(QLatin1String("columnheader")))
            set(CrossTabCell::ColumnHeader);
        else if (n.contains(QLatin1String("rowheader")))
            set(CrossTabCell::RowHeader);
        else if (n.contains(QLatin1String("corner")))
            set(CrossTabCell::Corner);
        else if (n.contains(QLatin1String("cell")))
            cells.push_back(o);
    }
};

QStringList lines(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\r\\n]+"));
    QStringList out;
    for (const QString& line : text.split(separators, Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

/// A display format among the object's own attributes (DisplayFormat.*).
DisplayFormat objectFormat(const KeptXml& kept)
{
    XmlNode memo;
    memo.name = QStringLiteral("TfrxMemoView");
    for (const XmlNode::Attribute& a : kept.attributes)
        if (a.name.startsWith(QLatin1String("DisplayFormat.")))
            memo.attributes.push_back(a);
    ReportObject o;
    return TemplateFormat::objectFromNode(memo, &o) ? o.format : DisplayFormat();
}

/// How a kind of cell looks: its style, and its font and gap for measuring it.
struct CellLook {
    int style = 0;
    FontSpec font;
    double gapX = 0;
};

/// The looks of all cells: per role, per value cell memo, and whether the grand total has
/// a memo of its own.
struct CellLooks {
    std::array<CellLook, RoleCount> roles;
    std::vector<CellLook> cells;
    bool grandTotalMemo = false;

    const CellLook& of(const CrossTabCell& c) const
    {
        const bool value = c.role == CrossTabCell::Value || c.role == CrossTabCell::Total ||
                           c.role == CrossTabCell::GrandTotal;
        if (c.role == CrossTabCell::GrandTotal && grandTotalMemo)
            return roles[c.role];
        if (value && !cells.empty())
            return cells[std::min<size_t>(size_t(c.field), cells.size() - 1)];
        return roles[c.role == CrossTabCell::GrandTotal ? CrossTabCell::Total : c.role];
    }
};

/// The columns of a data set a cross-tab reads: row keys, column keys and cell values.
struct FieldColumns {
    std::vector<int> rows, columns, cells;

    FieldColumns(const CrossTabSettings& settings, const DataSource& source)
        : rows(of(settings.rowFields, source)), columns(of(settings.columnFields, source)),
          cells(of(settings.cellFields, source))
    {
    }
    /// Adds the source's current row.
    void add(const DataSource& source, CrossTabData* data) const
    {
        QVariantList values;
        for (int c : cells)
            values << (c < 0 ? QVariant() : source.value(c));
        data->add(key(rows, source), key(columns, source), values);
    }

private:
    static std::vector<int> of(const QStringList& fields, const DataSource& source)
    {
        std::vector<int> out;
        for (const QString& f : fields)
            out.push_back(source.fieldIndex(f));
        return out;
    }
    static QStringList key(const std::vector<int>& columns, const DataSource& source)
    {
        QStringList k;
        for (int c : columns)
            k << (c < 0 ? QString() : DisplayFormatter::plain(source.value(c)).trimmed());
        return k;
    }
};

class CrossTabObject : public SpecialObject, public prepare::RowObserver
{
public:
    CrossTabObject(QString name, CrossTabSettings settings, QString dataSet, CellLooks looks,
                   std::vector<DisplayFormat> formats, double rowHeight,
                   CrossTabData::Order rowSort, CrossTabData::Order columnSort)
        : m_name(std::move(name)), m_settings(std::move(settings)), m_dataSet(std::move(dataSet)),
          m_looks(std::move(looks)), m_formats(std::move(formats)), m_rowHeight(rowHeight),
          m_rowSort(rowSort), m_columnSort(columnSort), m_rows(m_dataSet, QString()),
          m_collected(int(m_settings.cellFields.size()))
    {
    }

    bool grows() const override { return true; }

    void restart() const override
    {
        m_rows.restart();
        m_collected = CrossTabData(int(m_settings.cellFields.size()));
        m_columns.reset();
    }

    void rowPrinted(const prepare::RowContext& row, const DataSource* source,
                    const QString& band) const override
    {
        bool startOver = false;
        if (!m_rows.accepts(row, source, band, &startOver))
            return;
        if (startOver)
            m_collected = CrossTabData(int(m_settings.cellFields.size()));
        if (!m_columns)
            m_columns.emplace(m_settings, *source);
        m_columns->add(*source, &m_collected);
    }

    double evaluate(prepare::RowContext& row, const QRectF& box,
                    std::vector<PreparedItem>* items) const override
    {
        CrossTabData data(int(m_settings.cellFields.size()));
        if (m_rows.seen()) {
            data = m_collected;
            m_rows.printed();
        } else {
            read(row, &data);
        }
        data.sort(m_rowSort, m_columnSort);
        // A grid of millions of cells (two near-unique fields crossed) would exhaust memory
        // long before it reached a page: the report stops and says why.
        const double count = (data.rowCount() + 1.0) * (data.columnCount() + 1.0) *
                             std::max<qsizetype>(1, m_settings.cellFields.size());
        if (count > MaxCells)
            throw prepare::PageLimit{
                QStringLiteral("the cross-tab %1 has more than %2 cells (%3 rows by %4 columns)")
                    .arg(m_name)
                    .arg(MaxCells)
                    .arg(data.rowCount())
                    .arg(data.columnCount())};
        std::vector<CrossTabCell> cells =
            CrossTabLayout::cells(data, m_settings, [this](const QVariant& v, int field) {
                const size_t f = std::min<size_t>(size_t(field), m_formats.size() - 1);
                return DisplayFormatter::format(v, m_formats[f]);
            });
        const QSizeF size = CrossTabLayout::place(
            &cells, [this](const CrossTabCell& c) { return width(c); }, m_rowHeight, 16);
        for (const CrossTabCell& c : cells) {
            PreparedItem item;
            item.kind = PreparedItem::Text;
            item.style = m_looks.of(c).style;
            item.rect = c.rect.translated(box.topLeft());
            item.text = c.text;
            items->push_back(std::move(item));
        }
        return std::max(box.height(), size.height());
    }

private:
    void read(prepare::RowContext& row, CrossTabData* data) const
    {
        DataSource* source = m_dataSet.isEmpty() ? nullptr : row.source(m_dataSet);
        // A cursor a data band is walking must not move: the band would lose its row.
        if (!source || row.isBusy(source) || !source->open())
            return;
        const FieldColumns columns(m_settings, *source);
        for (; !source->eof(); source->next())
            columns.add(*source, data);
        source->open(); // back on the first row, where it was before any band read it
    }

    double width(const CrossTabCell& c) const
    {
        const CellLook& look = m_looks.of(c);
        // A little slack over the measured text: painting lays text out on its own.
        return QFontMetricsF(ReportFonts::font(look.font)).horizontalAdvance(c.text) +
               2 * look.gapX + 4;
    }

    QString m_name;
    CrossTabSettings m_settings;
    QString m_dataSet;
    CellLooks m_looks;
    std::vector<DisplayFormat> m_formats; // per cell field, the last for the rest
    double m_rowHeight;
    CrossTabData::Order m_rowSort, m_columnSort;
    // What the rows data bands print over the data set sum up to, as they print.
    mutable RowCollection m_rows;
    mutable CrossTabData m_collected;
    mutable std::optional<FieldColumns> m_columns;
};

} // namespace

std::unique_ptr<SpecialObject> compileCrossTab(const ReportObject& object, PreparedReport* out)
{
    const KeptSettings kept(object.kept);
    CrossTabSettings s;
    s.rowFields = lines(kept.text("RowFields.Text"));
    s.columnFields = lines(kept.text("ColumnFields.Text"));
    s.cellFields = lines(kept.text("CellFields.Text"));
    static const QRegularExpression functionSeparators(QStringLiteral("[\\r\\n;,\\s]+"));
    QString functions = kept.text("CellFunctions");
    if (functions.isEmpty())
        functions = kept.text("CellFunctions.Text");
    for (const QString& f : functions.split(functionSeparators, Qt::SkipEmptyParts))
        s.functions.push_back(cellFunctionFromName(f));
    s.showRowHeader = kept.flag("ShowRowHeader", true);
    s.showColumnHeader = kept.flag("ShowColumnHeader", true);
    s.showCorner = kept.flag("ShowCorner", true);
    s.showRowTotal = kept.flag("ShowRowTotal", true);
    s.showColumnTotal = kept.flag("ShowColumnTotal", true);

    CellMemos memos;
    for (const XmlNode& child : object.kept.children) {
        memos.add(child);
        for (const XmlNode& inner : child.children)
            memos.add(inner);
    }
    if (memos.byRole[CrossTabCell::RowTotalCaption] &&
        !memos.byRole[CrossTabCell::RowTotalCaption]->text.trimmed().isEmpty())
        s.rowTotalCaption = memos.byRole[CrossTabCell::RowTotalCaption]->text.trimmed();
    if (memos.byRole[CrossTabCell::ColumnTotalCaption] &&
        !memos.byRole[CrossTabCell::ColumnTotalCaption]->text.trimmed().isEmpty())
        s.columnTotalCaption = memos.byRole[CrossTabCell::ColumnTotalCaption]->text.trimmed();

    // Cells without a memo of their own: the object's font, a thin black border.
    ItemStyle base;
    base.font = kept.font();
    base.frame.sides = FrameSpec::Left | FrameSpec::Right | FrameSpec::Top | FrameSpec::Bottom;
    base.frame.color = Qt::black;
    base.frame.width = 1;
    base.vAlign = VAlign::Center;
    base.wordWrap = false;
    base.gapX = 3;
    base.gapY = 1;
    CellLooks looks;
    double lineHeight = 0;
    auto lookOf = [&](const ItemStyle& style) {
        lineHeight = std::max(lineHeight, QFontMetricsF(ReportFonts::font(style.font)).height() +
                                              2 * style.gapY);
        return CellLook{out->styleIndex(style), style.font, style.gapX};
    };
    for (int role = 0; role < RoleCount; ++role) {
        ItemStyle style = base;
        if (role == CrossTabCell::ColumnHeader || role == CrossTabCell::ColumnTotalCaption)
            style.hAlign = HAlign::Center;
        else if (role == CrossTabCell::Value || role == CrossTabCell::Total ||
                 role == CrossTabCell::GrandTotal)
            style.hAlign = HAlign::Right;
        if (const auto& memo = memos.byRole[role]) {
            style = itemStyleOf(*memo);
            style.wordWrap = false;
        }
        looks.roles[role] = lookOf(style);
    }
    looks.grandTotalMemo = memos.byRole[CrossTabCell::GrandTotal].has_value();
    std::vector<DisplayFormat> formats;
    for (const ReportObject& memo : memos.cells) {
        ItemStyle style = itemStyleOf(memo);
        style.wordWrap = false;
        looks.cells.push_back(lookOf(style));
        formats.push_back(memo.format);
    }
    if (formats.empty())
        formats.push_back(objectFormat(object.kept));

    QString dataSet;
    if (object.elementName != QLatin1String("TfrxCrossView")) {
        dataSet = kept.text("DataSetName").trimmed();
        if (dataSet.isEmpty())
            dataSet = kept.text("DataSet").trimmed();
    }
    return std::make_unique<CrossTabObject>(object.name, std::move(s), dataSet, std::move(looks),
                                            std::move(formats), std::ceil(lineHeight + 2),
                                            CrossTabData::orderFromName(kept.text("RowSort")),
                                            CrossTabData::orderFromName(kept.text("ColumnSort")));
}

} // namespace orvel::report::objects
