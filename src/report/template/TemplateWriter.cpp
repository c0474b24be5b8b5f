// Writing side of TemplateFormat: report model -> XML tree.
#include "report/template/Fr3Names.h"
#include "report/template/TemplateFormat.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <iterator>

namespace orvel::report
{

namespace
{

// Writes the shortest text that reads back to the same double, with a dot as separator, which
// parseTemplateNumber accepts. For example, 12.5 gives "12.5".
QString num(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}
// The reader's flag() matches these case-insensitively.
QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// Kept attributes follow the modelled ones, and kept children follow the children already written.
void appendKept(XmlNode* node, const KeptXml& kept)
{
    for (const auto& a : kept.attributes)
        node->attributes.push_back(a);
    for (const auto& c : kept.children)
        node->children.push_back(c);
}

XmlNode writeObject(const ReportObject& o)
{
    static const char* const elements[] = {
        "TfrxMemoView",    "TfrxSysMemoView",  "TfrxLineView",     "TfrxShapeView",
        "TfrxPictureView", "TfrxGradientView", "TfrxCheckBoxView", "TfrxBarCodeView",
        "TfrxRichView",    "TfrxChartView",    "TfrxDBCrossView",  "TfrxOleView"};
    // The table is indexed by ReportObject::Type, so its order must match the enum from Memo to
    // Ole.
    static_assert(std::size(elements) == ReportObject::Ole + 1);
    XmlNode n;
    // Alternate elements, such as TfrxDMPMemoView, keep the name the reader stored for them.
    n.name = o.elementName.isEmpty() ? QString::fromLatin1(elements[o.type]) : o.elementName;
    n.setAttribute("Name", o.name);
    n.setAttribute("Left", num(o.left));
    n.setAttribute("Top", num(o.top));
    n.setAttribute("Width", num(o.width));
    n.setAttribute("Height", num(o.height));
    // Values equal to the reader's defaults are left out; reading them back gives the same result.
    if (!o.visible)
        n.setAttribute("Visible", boolText(false));
    if (o.fill.isValid())
        n.setAttribute("Color", fr3::colorToText(o.fill));
    if (o.frame.sides)
        n.setAttribute("Frame.Typ", QString::number(o.frame.sides));
    if (o.frame.color != QColor(Qt::black))
        n.setAttribute("Frame.Color", fr3::colorToText(o.frame.color));
    if (o.frame.width != 1.0)
        n.setAttribute("Frame.Width", num(o.frame.width));
    if (o.frame.style != 1)
        n.setAttribute("Frame.Style", fr3::frameStyleName(o.frame.style));
    switch (o.type) {
    case ReportObject::Memo:
    case ReportObject::SysMemo:
        if (!o.dataSetName.isEmpty())
            n.setAttribute("DataSetName", o.dataSetName);
        if (!o.dataField.isEmpty())
            n.setAttribute("DataField", o.dataField);
        // Font attributes are always written for memos, whatever their values.
        n.setAttribute("Font.Charset", QString::number(o.font.charset));
        n.setAttribute("Font.Color", fr3::colorToText(o.font.color));
        // Written negative, as the reader expects: pixelHeight 13 gives "-13".
        n.setAttribute("Font.Height", QString::number(-o.font.pixelHeight));
        n.setAttribute("Font.Name", o.font.name);
        n.setAttribute("Font.Style", QString::number(o.font.style));
        if (o.hAlign != HAlign::Left)
            n.setAttribute("HAlign", fr3::hAlignName(o.hAlign));
        if (o.vAlign != VAlign::Top)
            n.setAttribute("VAlign", fr3::vAlignName(o.vAlign));
        if (!o.wordWrap)
            n.setAttribute("WordWrap", boolText(false));
        if (!o.allowExpressions)
            n.setAttribute("AllowExpressions", boolText(false));
        if (o.hideZeros)
            n.setAttribute("HideZeros", boolText(true));
        if (o.expressionDelimiters != QLatin1String("[,]"))
            n.setAttribute("ExpressionDelimiters", o.expressionDelimiters);
        if (o.stretch != StretchMode::None)
            n.setAttribute("StretchMode", fr3::stretchName(o.stretch));
        if (o.rotation)
            n.setAttribute("Rotation", QString::number(o.rotation));
        if (o.gapX != 2)
            n.setAttribute("GapX", num(o.gapX));
        if (o.gapY != 1)
            n.setAttribute("GapY", num(o.gapY));
        // FormatStr and Kind go out together. A Text kind with a format string therefore states
        // Kind=Text and is not read back as Numeric.
        if (o.format.kind != DisplayFormat::Text || !o.format.formatString.isEmpty()) {
            n.setAttribute("DisplayFormat.FormatStr", o.format.formatString);
            n.setAttribute("DisplayFormat.Kind", fr3::formatKindName(o.format.kind));
        }
        if (!o.format.decimalSeparator.isEmpty())
            n.setAttribute("DisplayFormat.DecimalSeparator", o.format.decimalSeparator);
        if (!o.format.thousandSeparator.isEmpty())
            n.setAttribute("DisplayFormat.ThousandSeparator", o.format.thousandSeparator);
        // Memo text always goes out as Text with CRLF line breaks, whichever memo attribute it was
        // read from.
        n.setAttribute("Text", QString(o.text).replace(QLatin1String("\n"), QLatin1String("\r\n")));
        break;
    case ReportObject::Line:
        if (o.diagonal)
            n.setAttribute("Diagonal", boolText(true));
        break;
    case ReportObject::Shape:
        n.setAttribute("Shape", fr3::shapeName(o.shape));
        break;
    case ReportObject::Picture:
        if (!o.fileLink.isEmpty())
            n.setAttribute("FileLink", o.fileLink);
        // Written as upper-case hex of the stored bytes. These start at the image signature when
        // readPictureData found one.
        if (!o.imageData.isEmpty())
            n.setAttribute("Picture.PropData", QString::fromLatin1(o.imageData.toHex().toUpper()));
        n.setAttribute("Stretched", boolText(o.stretched));
        n.setAttribute("KeepAspectRatio", boolText(o.keepAspect));
        if (o.center)
            n.setAttribute("Center", boolText(true));
        break;
    default:
        break; // special objects: their settings are among the kept attributes
    }
    appendKept(&n, o.kept);
    return n;
}

XmlNode writeBand(const Band& b)
{
    XmlNode n;
    n.name = b.elementName.isEmpty() ? fr3::bandElement(b.type) : b.elementName;
    n.setAttribute("Name", b.name);
    n.setAttribute("Left", num(b.left));
    n.setAttribute("Top", num(b.top));
    n.setAttribute("Width", num(b.width));
    n.setAttribute("Height", num(b.height));
    if (!b.dataSetName.isEmpty())
        n.setAttribute("DataSetName", b.dataSetName);
    // RowCount goes out only for MasterData bands. A RowCount read on other bands is not kept.
    if (b.type == Band::MasterData)
        n.setAttribute("RowCount", QString::number(b.rowCount));
    // With one column, ColumnWidth and ColumnGap are dropped.
    if (b.columns > 1) {
        n.setAttribute("Columns", QString::number(b.columns));
        n.setAttribute("ColumnWidth", num(b.columnWidth));
        n.setAttribute("ColumnGap", num(b.columnGap));
    }
    if (!b.condition.isEmpty())
        n.setAttribute("Condition", b.condition);
    if (b.stretched)
        n.setAttribute("Stretched", boolText(true));
    if (b.startNewPage)
        n.setAttribute("StartNewPage", boolText(true));
    if (!b.printOnFirstPage)
        n.setAttribute("PrintOnFirstPage", boolText(false));
    if (!b.printOnLastPage)
        n.setAttribute("PrintOnLastPage", boolText(false));
    if (!b.visible)
        n.setAttribute("Visible", boolText(false));
    const std::pair<const char*, const QString*> links[] = {
        {"Child", &b.childName},           {"Header", &b.headerName},
        {"Footer", &b.footerName},         {"OutlineText", &b.outlineText},
        {"MasterFields", &b.masterFields}, {"DetailFields", &b.detailFields}};
    // Empty links and texts are left out, matching the reader's empty default.
    for (const auto& [key, value] : links)
        if (!value->isEmpty())
            n.setAttribute(key, *value);
    const std::pair<const char*, bool> options[] = {{"KeepChild", b.keepChild},
                                                    {"AllowSplit", b.allowSplit},
                                                    {"KeepTogether", b.keepTogether},
                                                    {"ReprintOnNewPage", b.reprintOnNewPage},
                                                    {"PrintIfDetailEmpty", b.printIfDetailEmpty}};
    for (const auto& [key, on] : options)
        if (on)
            n.setAttribute(key, boolText(true));
    // Objects are written before kept children.
    for (const auto& o : b.objects)
        n.children.push_back(writeObject(o));
    appendKept(&n, b.kept);
    return n;
}

XmlNode writePage(const ReportPage& p)
{
    XmlNode n;
    n.name = p.elementName.isEmpty() ? QStringLiteral("TfrxReportPage") : p.elementName;
    n.setAttribute("Name", p.name);
    n.setAttribute("PaperWidth", num(p.paperWidth));
    n.setAttribute("PaperHeight", num(p.paperHeight));
    n.setAttribute("PaperSize", QString::number(p.paperSize));
    // Orientation is always written, so on reading it takes priority over comparing the paper
    // sizes.
    n.setAttribute("Orientation",
                   p.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    n.setAttribute("LeftMargin", num(p.leftMargin));
    n.setAttribute("RightMargin", num(p.rightMargin));
    n.setAttribute("TopMargin", num(p.topMargin));
    n.setAttribute("BottomMargin", num(p.bottomMargin));
    if (p.columns > 1)
        n.setAttribute("Columns", QString::number(p.columns));
    if (p.columnWidth > 0)
        n.setAttribute("ColumnWidth", num(p.columnWidth));
    if (!p.columnPositions.isEmpty()) {
        QStringList lines;
        for (double v : p.columnPositions)
            lines << num(v);
        // Positions are joined with CRLF; the reader splits on CR or LF and skips blank lines.
        n.setAttribute("ColumnPositions.Text", lines.join(QLatin1String("\r\n")));
    }
    if (!p.titleBeforeHeader)
        n.setAttribute("TitleBeforeHeader", boolText(false));
    for (const auto& b : p.bands)
        n.children.push_back(writeBand(b));
    appendKept(&n, p.kept);
    return n;
}

} // namespace

QByteArray TemplateFormat::toBytes(const ReportTemplate& report)
{
    const ReportSettings& s = report.settings;
    // Root children go out in this order: Datasets, then kept children, then pages.
    XmlNode root;
    root.name = QStringLiteral("TfrxReport");
    root.setAttribute("Version", s.version);
    root.setAttribute("ScriptLanguage", s.scriptLanguage);
    root.setAttribute("ScriptText.Text", s.scriptText);
    // Always written as set text, even when it equals the model default.
    root.setAttribute("PreviewOptions.Buttons",
                      fr3::setToText(s.previewButtons, fr3::previewButtonNames()));
    root.setAttribute("PreviewOptions.Zoom", num(s.previewZoom));
    root.setAttribute("PreviewOptions.Modal", boolText(s.previewModal));
    root.setAttribute("PreviewOptions.Maximized", boolText(s.previewMaximized));
    root.setAttribute("PrintOptions.Printer", s.printerName);
    if (!s.reportName.isEmpty())
        root.setAttribute("ReportOptions.Name", s.reportName);
    // Kept root attributes follow the modelled settings.
    for (const auto& a : report.kept.attributes)
        root.attributes.push_back(a);
    if (!report.dataSets.empty()) {
        XmlNode sets;
        sets.name = QStringLiteral("Datasets");
        for (const auto& d : report.dataSets) {
            XmlNode item;
            item.name = QStringLiteral("item");
            item.setAttribute("DataSetName", d.name);
            appendKept(&item, d.kept);
            sets.children.push_back(item);
        }
        root.children.push_back(sets);
    }
    for (const auto& c : report.kept.children)
        root.children.push_back(c);
    for (const auto& p : report.pages)
        root.children.push_back(writePage(p));
    return XmlTree::write(root);
}

bool TemplateFormat::write(const ReportTemplate& report, QIODevice* device)
{
    m_error.clear();
    const QByteArray bytes = toBytes(report);
    // A short write counts as failure, with the device's error text.
    if (device->write(bytes) != bytes.size()) {
        m_error = QStringLiteral("cannot write template: ") + device->errorString();
        return false;
    }
    return true;
}

bool TemplateFormat::writeFile(const ReportTemplate& report, const QString& path)
{
    // QSaveFile writes to a temporary file; the target is replaced only by commit(). On an early
    // return, the temporary file is discarded without being committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!write(report, &file))
        return false;
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!(file.flush() && file.commit())) {
        m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

XmlNode TemplateFormat::objectToNode(const ReportObject& object)
{
    // Gives the same element writeObject produces inside a page, kept attributes and children
    // included.
    return writeObject(object);
}

// One page named "Page1" with model defaults, no bands and no data sets.
ReportTemplate ReportTemplate::newReport()
{
    ReportTemplate r;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    r.pages.push_back(page);
    return r;
}

} // namespace orvel::report
