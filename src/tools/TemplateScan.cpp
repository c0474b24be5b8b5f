/*
 * Scans a report template without preparing it. The constructor gathers every band into one list,
 * covering both the bands each page holds and the band elements the page keeps as raw XML.
 * bandDataSets, fieldsOf and staticTexts each walk that list. reads widens the search step by
 * step: bands and fields first, then declared data sets, then kept elements at report, page, band
 * and object level, and last the script. The scan holds a reference to the template, so the
 * template must outlive it.
 */
#include "tools/TemplateScan.h"

#include "report/expression/Expression.h"
#include "report/template/TemplateFormat.h"

#include <QRegularExpression>

namespace orvel::tools
{

using namespace orvel::report;

namespace
{

// Band elements whose texts are the frame of a report rather than its rows.
bool isFrameBand(const QString& element)
{
    // Built once on first call; a band whose element name is not listed here never contributes
    // fixed texts.
    static const QStringList frames{
        QStringLiteral("TfrxReportTitle"),   QStringLiteral("TfrxPageHeader"),
        QStringLiteral("TfrxColumnHeader"),  QStringLiteral("TfrxHeader"),
        QStringLiteral("TfrxGroupHeader"),   QStringLiteral("TfrxGroupFooter"),
        QStringLiteral("TfrxFooter"),        QStringLiteral("TfrxColumnFooter"),
        QStringLiteral("TfrxReportSummary"), QStringLiteral("TfrxPageFooter")};
    return frames.contains(element);
}

bool isText(const ReportObject& o)
{
    // Both kinds carry text that fieldsOf parses for field reads, while staticTexts narrows this
    // to Memo alone.
    return o.type == ReportObject::Memo || o.type == ReportObject::SysMemo;
}

// Whether elements the engine keeps as they are (charts, cross-tabs and the like) name the
// data set: as a DataSet attribute, or in an expression reading one of its fields.
bool keptMentions(const std::vector<XmlNode::Attribute>& attributes,
                  const std::vector<XmlNode>& children, const QString& dataSet,
                  const QRegularExpression& field)
{
    // An attribute counts when its name contains "DataSet" and its value equals the data set
    // ignoring case, or when any attribute value holds a field reference matching the pattern.
    for (const XmlNode::Attribute& a : attributes)
        if ((a.name.contains(QLatin1String("DataSet"), Qt::CaseInsensitive) &&
             a.value.compare(dataSet, Qt::CaseInsensitive) == 0) ||
            a.value.contains(field))
            return true;
    // Descends through every nested child, checking its text as well as its own attributes.
    for (const XmlNode& child : children)
        if (child.text.contains(field) ||
            keptMentions(child.attributes, child.children, dataSet, field))
            return true;
    return false;
}

// Unwraps the kept element into its attribute and child lists for the recursive overload.
bool keptMentions(const KeptXml& kept, const QString& dataSet, const QRegularExpression& field)
{
    return keptMentions(kept.attributes, kept.children, dataSet, field);
}

// Comparison ignores case and keeps the first spelling and position, so adding "Amount" after
// "AMOUNT" leaves only "AMOUNT".
void addOnce(QStringList* list, const QStringList& items)
{
    for (const QString& item : items)
        if (!list->contains(item, Qt::CaseInsensitive))
            *list << item;
}

} // namespace

TemplateScan::TemplateScan(const ReportTemplate& report) : m_report(report)
{
    // Each page's own bands come first, then the bands found among its kept elements, so linked
    // bands follow the printed ones of the same page.
    for (const ReportPage& page : report.pages) {
        m_bands.insert(m_bands.end(), page.bands.begin(), page.bands.end());
        for (const XmlNode& child : page.kept.children) {
            Band band;
            // Kept children that bandFromNode does not accept as bands are skipped.
            if (TemplateFormat::bandFromNode(child, &band))
                m_bands.push_back(std::move(band));
        }
    }
}

// Bands without a data set name are skipped; the rest are collected once each in band-list order.
QStringList TemplateScan::bandDataSets() const
{
    QStringList sets;
    for (const Band& band : m_bands)
        if (!band.dataSetName.isEmpty())
            addOnce(&sets, {band.dataSetName});
    return sets;
}

bool TemplateScan::bandReads(const QString& dataSet) const
{
    // Rebuilds the whole set list on every call.
    return bandDataSets().contains(dataSet, Qt::CaseInsensitive);
}

bool TemplateScan::reads(const QString& dataSet) const
{
    // The cheaper checks run first, and the first hit returns true without scanning further.
    if (bandReads(dataSet) || !fieldsOf(dataSet).isEmpty())
        return true;
    for (const DataSetRef& declared : m_report.dataSets)
        if (declared.name.compare(dataSet, Qt::CaseInsensitive) == 0)
            return true;
    // Matches the data set name as a whole word, then a dot, then a double quote, with spaces
    // allowed around the dot; for "Sales" it matches Sales."Amount" and sales . "Qty". The name is
    // escaped so that regex characters in it match literally.
    const QRegularExpression field(
        QStringLiteral("\\b%1\\s*\\.\\s*\"").arg(QRegularExpression::escape(dataSet)),
        QRegularExpression::CaseInsensitiveOption);
    if (keptMentions(m_report.kept, dataSet, field))
        return true;
    for (const ReportPage& page : m_report.pages)
        if (keptMentions(page.kept, dataSet, field))
            return true;
    for (const Band& band : m_bands) {
        if (keptMentions(band.kept, dataSet, field))
            return true;
        for (const ReportObject& o : band.objects)
            if (keptMentions(o.kept, dataSet, field))
                return true;
    }
    // Scripts may open a data set by name; a whole-word mention counts.
    const QRegularExpression word(
        QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(dataSet)),
        QRegularExpression::CaseInsensitiveOption);
    // The script is searched only after every structured place has failed.
    return m_report.settings.scriptText.contains(word);
}

QStringList TemplateScan::fieldsOf(const QString& dataSet) const
{
    QStringList fields;
    for (const Band& band : m_bands) {
        if (!band.condition.isEmpty()) {
            // Conditions are written bare or between brackets.
            QString condition = band.condition.trimmed();
            // A condition written as [Sales."Region"] is unwrapped to Sales."Region" before
            // parsing; a bare one is parsed as it is.
            if (condition.startsWith(QLatin1Char('[')) && condition.endsWith(QLatin1Char(']')))
                condition = condition.mid(1, condition.size() - 2);
            addOnce(&fields, Expression::parse(condition).fieldsOf(dataSet));
        }
        for (const ReportObject& o : band.objects)
            if (isText(o))
                addOnce(&fields, TextTemplate(o.text, o.expressionDelimiters, o.allowExpressions)
                                     .fieldsOf(dataSet));
    }
    return fields;
}

QStringList TemplateScan::staticTexts() const
{
    QStringList texts;
    for (const Band& band : m_bands) {
        // Hidden bands and bands outside the frame list are skipped entirely.
        if (!band.visible || !isFrameBand(band.elementName))
            continue;
        for (const ReportObject& o : band.objects) {
            if (o.type != ReportObject::Memo || !o.visible)
                continue;
            // The opening delimiter is the part before the first comma; for "<%,%>" it is "<%".
            const QString open = o.expressionDelimiters.section(QLatin1Char(','), 0, 0);
            // Any '[' excludes the text whatever its delimiters are; a custom opener excludes it
            // only when expressions are allowed.
            if (o.text.contains(QLatin1Char('[')) ||
                (o.allowExpressions && !open.isEmpty() && o.text.contains(open)))
                continue;
            // Runs of whitespace become single spaces, and texts that are blank after this are
            // dropped.
            const QString text = o.text.simplified();
            if (!text.isEmpty())
                texts << text;
        }
    }
    return texts;
}

} // namespace orvel::tools
