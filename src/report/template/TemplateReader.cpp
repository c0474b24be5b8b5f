// Reading side of TemplateFormat: XML tree -> report model.
#include "report/template/Fr3Names.h"
#include "report/template/TemplateDecoding.h"
#include "report/template/TemplateFormat.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace orvel::report
{

namespace
{

// Thrown by AttrReader::fail and readReport. It is caught only in readBytes, objectFromNode and
// bandFromNode, which turn it into an error message or false, so one bad attribute anywhere stops
// the whole read.
struct FormatError {
    QString message;
};

// Used as the default lower and upper bound of AttrReader::num, and as the limit subreportFromNode
// applies to its coordinates.
constexpr double MaxCoordinate = 1.0e6; // pixels or millimetres; far beyond any paper

/// Reads attributes of one element, remembering which were used; the rest are kept.
class AttrReader
{
public:
    // Holds a reference to the node, so the reader must not outlive it. m_used starts with one
    // false flag per attribute, in the node's attribute order.
    explicit AttrReader(const XmlNode& node) : m_node(node), m_used(node.attributes.size()) {}

    bool has(const char* key) const { return index(key) >= 0; }

    /// The value without marking it used: it stays among the kept attributes.
    QString peek(const char* key) const
    {
        const int i = index(key);
        return i < 0 ? QString() : m_node.attributes[i].value;
    }

    // The fallback is used only when the attribute is absent; a present but empty value comes back
    // empty. Either way the attribute is marked used, so it no longer goes to the kept attributes.
    QString str(const char* key, const QString& fallback = {})
    {
        int i = index(key);
        if (i < 0)
            return fallback;
        m_used[i] = true;
        return m_node.attributes[i].value;
    }

    // An absent or all-blank value returns the fallback without any range check. For example,
    // Width="  " gives 0. A value that does not parse, or lies outside [lo, hi], throws
    // FormatError through fail().
    double num(const char* key, double fallback, double lo = -MaxCoordinate,
               double hi = MaxCoordinate)
    {
        int i = index(key);
        if (i < 0)
            return fallback;
        m_used[i] = true;
        const QString& t = m_node.attributes[i].value;
        if (t.trimmed().isEmpty())
            return fallback;
        double v = 0;
        if (!parseTemplateNumber(t, &v))
            fail(key, t, "is not a number");
        if (v < lo || v > hi)
            fail(key, t, "is out of range");
        return v;
    }

    // Bounds are checked on the real value before rounding. For example, "12.6" gives 13, and
    // "-0.4" with lo = 0 passes the check and rounds to 0.
    int integer(const char* key, int fallback, int lo, int hi)
    {
        return int(std::lround(num(key, fallback, lo, hi)));
    }

    // Only "True" in any letter case, or "1", reads as true. Any other non-empty text, such as
    // "False", "0" or "yes", reads as false. Absent or empty text gives the fallback.
    bool flag(const char* key, bool fallback)
    {
        QString t = str(key);
        if (t.isEmpty())
            return fallback;
        return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
               t == QLatin1String("1");
    }

    QColor color(const char* key, const QColor& fallback)
    {
        if (!has(key))
            return fallback;
        QString t = str(key);
        bool ok = true;
        QColor c = fr3::colorFromText(t, &ok);
        if (!ok)
            fail(key, t, "is not a colour");
        return c;
    }

    // An absent key gives 0, not a fallback. Callers mask the result to the bits their model
    // keeps.
    int bits(const char* key, const QStringList& names)
    {
        if (!has(key))
            return 0;
        QString t = str(key);
        bool ok = true;
        int v = fr3::setFromText(t, names, &ok);
        if (!ok)
            fail(key, t, "is not a set of flags");
        return v;
    }

    // Must run after every str/num/flag read of the element. An attribute read afterwards would be
    // both modelled and kept, and would then be written twice. Unused attributes keep their
    // original order.
    void keepRest(KeptXml* kept) const
    {
        for (size_t i = 0; i < m_used.size(); ++i)
            if (!m_used[i])
                kept->attributes.push_back(m_node.attributes[i]);
    }

    // Builds a message such as: Left of TfrxMemoView "abc" is not a number. The value is cut to 40
    // characters.
    [[noreturn]] void fail(const char* key, const QString& value, const char* what) const
    {
        throw FormatError{QStringLiteral("%1 of %2 \"%3\" %4")
                              .arg(QString::fromLatin1(key), m_node.name, value.left(40),
                                   QString::fromLatin1(what))};
    }

private:
    // A linear search where the first match wins. A later attribute with the same name is never
    // marked used, so it ends up among the kept attributes.
    int index(const char* key) const
    {
        for (size_t i = 0; i < m_node.attributes.size(); ++i)
            if (m_node.attributes[i].name == QLatin1String(key))
                return int(i);
        return -1;
    }

    const XmlNode& m_node;
    std::vector<bool> m_used;
};

// Only the first present source is used, in this order: Text, Memo.UTF8W, Memo.UTF8, Memo.Text.
// Any other source present stays unused and is kept. Line breaks are turned into "\n"; the writer
// turns them back into "\r\n".
QString readMemoText(AttrReader& a)
{
    QString text;
    if (a.has("Text")) {
        text = a.str("Text");
    } else if (a.has("Memo.UTF8W")) {
        text = a.str("Memo.UTF8W");
    } else if (a.has("Memo.UTF8")) {
        // UTF-8 bytes stored one per character; text that is no such bytes is taken as it is.
        text = a.str("Memo.UTF8");
        // Only text whose every character fits in one byte can be the stored bytes. Otherwise
        // toLatin1 would lose characters, so such text is left alone. For example, the two
        // characters 0xC3 0xA9 decode to "é".
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(text.toLatin1());
            // A stateless decoder flags an invalid sequence through hasError(); the raw text is
            // then kept unchanged.
            if (!utf8.hasError())
                text = decoded;
        }
    } else if (a.has("Memo.Text")) {
        text = a.str("Memo.Text");
    }
    // CRLF pairs are replaced first, so that each pair becomes one "\n" rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray readPictureData(const QString& hex)
{
    // Returns the bytes from the earliest image signature found within the first 64 bytes. If
    // there is none, all decoded bytes are returned unchanged.
    QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    // Stored pictures may start with a length-prefixed class name ("TPngObject" ...),
    // and bitmaps with a 4-byte size. Find the image file signature instead of trusting them.
    static const QByteArray sigs[] = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                      QByteArray("BM"), QByteArray("GIF8")};
    qsizetype best = -1;
    for (const auto& sig : sigs) {
        qsizetype at = raw.indexOf(sig);
        // Only a leading prefix shorter than 64 bytes is skipped. A match further in, which short
        // signatures such as "BM" can produce inside image data, is ignored.
        if (at >= 0 && at < 64 && (best < 0 || at < best))
            best = at;
    }
    return best >= 0 ? raw.mid(best) : raw;
}

// The line now runs the other way: its arrow ends trade places.
void swapArrowEnds(KeptXml* kept)
{
    // Arrow settings are never read into the model. They live only in the kept attributes, so
    // swapping means renaming them there.
    for (auto& attr : kept->attributes) {
        if (attr.name == QLatin1String("ArrowStart"))
            attr.name = QStringLiteral("ArrowEnd");
        else if (attr.name == QLatin1String("ArrowEnd"))
            attr.name = QStringLiteral("ArrowStart");
    }
}

/// A line drawn right-to-left or bottom-up has a negative width or height. Gives it the
/// box of non-negative size the engine and the designer work with, drawing the same
/// segment.
void normaliseLine(ReportObject* o)
{
    // Called by readObject after keepRest, so the arrow attributes are already in kept.
    const double w = o->width, h = o->height;
    if (w >= 0 && h >= 0)
        return;
    if (!o->diagonal) {
        // A straight line runs along its larger extent, at its top or left edge.
        const bool horizontal = std::abs(w) >= std::abs(h);
        // Ties count as horizontal. For example, w = -50 and h = 3 moves left by 50 and gives
        // width 50, height 0, with arrows swapped. w = 50 and h = -3 gives width 50, height 0, top
        // unchanged and no swap, because only a negative extent along the line reverses it.
        if (horizontal) {
            o->left += std::min(w, 0.0);
            o->width = std::abs(w);
            o->height = 0;
        } else {
            o->top += std::min(h, 0.0);
            o->height = std::abs(h);
            o->width = 0;
        }
        if (horizontal ? w < 0 : h < 0)
            swapArrowEnds(&o->kept);
        return;
    }
    // For example, w = -40 and h = -30 moves the box 40 left and 30 up, making it 40 by 30. Both
    // extents are negative, so the same diagonal is now drawn backwards and the arrows swap. w =
    // -40 and h = 30 is the other diagonal and becomes a Diagonal2 shape.
    o->left += std::min(w, 0.0);
    o->top += std::min(h, 0.0);
    o->width = std::abs(w);
    o->height = std::abs(h);
    // A zero extent next to a negative one lies along a box edge. It is treated as the main
    // diagonal reversed.
    if (w == 0 || h == 0 || (w < 0) == (h < 0)) {
        // Still from the top-left to the bottom-right corner of its box, drawn backwards.
        swapArrowEnds(&o->kept);
    } else {
        // From the bottom-left to the top-right corner of its box: the engine draws that
        // diagonal as a shape, which has no arrows.
        o->type = ReportObject::Shape;
        o->shape = ShapeKind::Diagonal2;
        o->diagonal = false;
        // Arrow attributes are dropped entirely, because the shape type has no use for them.
        std::erase_if(o->kept.attributes, [](const XmlNode::Attribute& attr) {
            return attr.name.startsWith(QLatin1String("Arrow"));
        });
    }
}

// Reads the shared geometry, visibility, frame and fill first, then the settings of the given
// type. Unread attributes and all child elements are carried in kept unchanged. Throws FormatError
// on any bad value.
ReportObject readObject(const XmlNode& node, ReportObject::Type type)
{
    ReportObject o;
    o.type = type;
    AttrReader a(node);
    o.name = a.str("Name");
    o.left = a.num("Left", 0);
    o.top = a.num("Top", 0);
    // Only lines may have negative width or height, since the sign gives their direction;
    // normaliseLine removes it below. Any other object with a negative size fails to read.
    const double least = type == ReportObject::Line ? -MaxCoordinate : 0;
    o.width = a.num("Width", 0, least);
    o.height = a.num("Height", 0, least);
    o.visible = a.flag("Visible", true);
    // Masked to the low four bits, so set names beyond those bits do not reach the model.
    o.frame.sides = a.bits("Frame.Typ", fr3::frameSideNames()) & 15;
    o.frame.color = a.color("Frame.Color", Qt::black);
    o.frame.width = a.num("Frame.Width", 1, 0, 1000);
    // Absent means style 1, the same value the writer leaves out.
    o.frame.style = a.has("Frame.Style") ? fr3::frameStyleFromName(a.str("Frame.Style")) : 1;
    o.fill = a.color("Color", QColor());
    switch (type) {
    case ReportObject::Memo:
    case ReportObject::SysMemo: {
        o.text = readMemoText(a);
        o.dataSetName = a.str("DataSetName");
        o.dataField = a.str("DataField");
        // A data-bound memo with no text gets an equivalent expression. For example,
        // DataSetName=Orders and DataField=Total give [Orders."Total"].
        if (o.text.isEmpty() && !o.dataField.isEmpty() && !o.dataSetName.isEmpty())
            o.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSetName, o.dataField);
        o.font.name = a.str("Font.Name", o.font.name);
        // The file stores the height as a negative number (the writer writes -pixelHeight). abs()
        // accepts either sign, the absent default -13 gives 13, and 0 is also turned into 13.
        o.font.pixelHeight = std::abs(a.integer("Font.Height", -13, -10000, 10000));
        if (o.font.pixelHeight == 0)
            o.font.pixelHeight = 13;
        o.font.style = a.bits("Font.Style", fr3::fontStyleNames()) & 15;
        o.font.color = a.color("Font.Color", Qt::black);
        // A Font.Color that reads as no valid colour becomes black, so memo text is never given an
        // invalid colour.
        if (!o.font.color.isValid())
            o.font.color = Qt::black;
        o.font.charset = a.integer("Font.Charset", 1, 0, 255);
        o.hAlign = fr3::hAlignFromName(a.str("HAlign"));
        o.vAlign = fr3::vAlignFromName(a.str("VAlign"));
        o.wordWrap = a.flag("WordWrap", true);
        o.allowExpressions = a.flag("AllowExpressions", true);
        o.hideZeros = a.flag("HideZeros", false);
        o.expressionDelimiters = a.str("ExpressionDelimiters", o.expressionDelimiters);
        o.stretch = fr3::stretchFromName(a.str("StretchMode"));
        // Folds any angle into 0..359, negative ones included. For example, -90 gives (-90 + 360)
        // % 360 = 270, and 450 gives 90.
        o.rotation = ((a.integer("Rotation", 0, -36000, 36000) % 360) + 360) % 360;
        o.gapX = a.num("GapX", 2, 0, 1000);
        o.gapY = a.num("GapY", 1, 0, 1000);
        o.format.kind = fr3::formatKindFromName(a.str("DisplayFormat.Kind"));
        o.format.formatString = a.str("DisplayFormat.FormatStr");
        o.format.decimalSeparator = a.str("DisplayFormat.DecimalSeparator");
        o.format.thousandSeparator = a.str("DisplayFormat.ThousandSeparator");
        // A format string with no Kind attribute is taken as numeric. The writer always writes
        // Kind together with FormatStr, so its own output keeps the stated kind.
        if (o.format.kind == DisplayFormat::Text && !o.format.formatString.isEmpty() &&
            !a.has("DisplayFormat.Kind"))
            o.format.kind = DisplayFormat::Numeric;
        break;
    }
    case ReportObject::Line:
        o.diagonal = a.flag("Diagonal", false);
        break;
    case ReportObject::Shape:
        o.shape = fr3::shapeFromName(a.str("Shape"));
        break;
    case ReportObject::Picture:
        o.fileLink = a.str("FileLink");
        if (a.has("Picture.PropData"))
            o.imageData = readPictureData(a.str("Picture.PropData"));
        o.stretched = a.flag("Stretched", true);
        o.keepAspect = a.flag("KeepAspectRatio", true);
        o.center = a.flag("Center", false);
        break;
    // Types such as Gradient, Barcode or Chart read only the shared fields above.
    default:
        // Special objects: their own settings stay kept, read when preparing.
        break;
    }
    a.keepRest(&o.kept);
    o.kept.children = node.children;
    // Runs after keepRest so that swapArrowEnds and the erase in normaliseLine see the arrow
    // attributes.
    if (type == ReportObject::Line)
        normaliseLine(&o);
    return o;
}

/// The object type an element reads as; elementName is set where a type has several.
bool objectType(const QString& element, ReportObject::Type* type, QString* elementName = nullptr)
{
    static const struct {
        const char* element;
        ReportObject::Type type;
        bool named; // one of several elements of the type: written back under its own name
    } kinds[] = {
        {"TfrxMemoView", ReportObject::Memo, false},
        {"TfrxSysMemoView", ReportObject::SysMemo, false},
        {"TfrxLineView", ReportObject::Line, false},
        {"TfrxShapeView", ReportObject::Shape, false},
        {"TfrxPictureView", ReportObject::Picture, false},
        {"TfrxGradientView", ReportObject::Gradient, false},
        {"TfrxCheckBoxView", ReportObject::CheckBox, false},
        {"TfrxBarCodeView", ReportObject::Barcode, false},
        {"TfrxBarcode2DView", ReportObject::Barcode, true},
        {"TfrxRichView", ReportObject::RichText, false},
        {"TfrxChartView", ReportObject::Chart, false},
        {"TfrxDBCrossView", ReportObject::CrossTab, false},
        {"TfrxCrossView", ReportObject::CrossTab, true},
        {"TfrxOleView", ReportObject::Ole, false},
        {"TfrxDMPMemoView", ReportObject::Memo, true},
        {"TfrxDMPLineView", ReportObject::Line, true},
    };
    // An unknown element returns false; readBand then keeps it as raw XML.
    for (const auto& k : kinds)
        if (element == QLatin1String(k.element)) {
            *type = k.type;
            // Left empty for the main element of a type, so the writer uses its default table
            // name. For example, TfrxBarcode2DView reads as Barcode with elementName
            // "TfrxBarcode2DView".
            if (elementName)
                *elementName = k.named ? element : QString();
            return true;
        }
    return false;
}

Band readBand(const XmlNode& node, Band::Type type)
{
    Band b;
    b.type = type;
    b.elementName = node.name;
    AttrReader a(node);
    b.name = a.str("Name");
    b.left = a.num("Left", 0);
    b.top = a.num("Top", 0);
    b.width = a.num("Width", 0, 0);
    b.height = a.num("Height", 0, 0);
    b.dataSetName = a.str("DataSetName");
    // DataSet is only peeked: it serves as a fallback name but stays among the kept attributes and
    // is written back unchanged.
    if (b.dataSetName.isEmpty())
        b.dataSetName = a.peek("DataSet");
    b.rowCount = a.integer("RowCount", 0, 0, 1000000);
    // A Columns value of 0 is read as one column.
    b.columns = std::max(1, a.integer("Columns", 1, 0, 100));
    b.columnWidth = a.num("ColumnWidth", 0, 0);
    b.columnGap = a.num("ColumnGap", 0, 0);
    b.condition = a.str("Condition");
    b.stretched = a.flag("Stretched", false);
    b.startNewPage = a.flag("StartNewPage", false);
    b.printOnFirstPage = a.flag("PrintOnFirstPage", true);
    b.printOnLastPage = a.flag("PrintOnLastPage", true);
    b.visible = a.flag("Visible", true);
    b.childName = a.str("Child");
    b.headerName = a.str("Header");
    b.footerName = a.str("Footer");
    b.keepChild = a.flag("KeepChild", false);
    b.allowSplit = a.flag("AllowSplit", false);
    b.keepTogether = a.flag("KeepTogether", false);
    b.reprintOnNewPage = a.flag("ReprintOnNewPage", false);
    b.printIfDetailEmpty = a.flag("PrintIfDetailEmpty", false);
    b.outlineText = a.str("OutlineText");
    b.masterFields = a.str("MasterFields");
    b.detailFields = a.str("DetailFields");
    a.keepRest(&b.kept);
    // Known object elements go into the model and everything else into kept. On writing, all
    // objects come before the kept children, so their relative order in the file can change.
    for (const XmlNode& child : node.children) {
        ReportObject::Type t;
        QString elementName;
        if (objectType(child.name, &t, &elementName)) {
            b.objects.push_back(readObject(child, t));
            b.objects.back().elementName = elementName;
        } else
            b.kept.children.push_back(child);
    }
    return b;
}

ReportPage readPage(const XmlNode& node)
{
    ReportPage p;
    AttrReader a(node);
    p.name = a.str("Name");
    p.paperSize = a.integer("PaperSize", 9, 0, 100000);
    p.paperWidth = a.num("PaperWidth", 210, 1, 10000);
    p.paperHeight = a.num("PaperHeight", 297, 1, 10000);
    // With Orientation present, a landscape page is given width ≥ height; for example, 210×297
    // becomes 297×210. Without it, orientation follows the sizes, and a square page counts as
    // portrait.
    if (a.has("Orientation")) {
        p.landscape =
            a.str("Orientation").compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
        if (p.landscape && p.paperWidth < p.paperHeight)
            std::swap(p.paperWidth, p.paperHeight);
    } else {
        p.landscape = p.paperWidth > p.paperHeight;
    }
    p.leftMargin = a.num("LeftMargin", 10, 0, 10000);
    p.rightMargin = a.num("RightMargin", 10, 0, 10000);
    p.topMargin = a.num("TopMargin", 10, 0, 10000);
    p.bottomMargin = a.num("BottomMargin", 10, 0, 10000);
    p.columns = std::max(1, a.integer("Columns", 1, 0, 100));
    p.columnWidth = a.num("ColumnWidth", 0, 0, 10000);
    const QString positions = a.str("ColumnPositions.Text");
    // One position per line, split on CR or LF, with blank lines skipped. The copy is needed
    // because replace() modifies its string. Any unreadable or out-of-range line throws.
    for (const QString& line :
         QString(positions).replace('\r', '\n').split('\n', Qt::SkipEmptyParts)) {
        double v = 0;
        if (!parseTemplateNumber(line, &v) || v < 0 || v > 10000)
            a.fail("ColumnPositions.Text", line, "is not a column position");
        p.columnPositions << v;
    }
    p.titleBeforeHeader = a.flag("TitleBeforeHeader", true);
    a.keepRest(&p.kept);
    for (const XmlNode& child : node.children) {
        bool isBand = false;
        Band::Type t = fr3::bandType(child.name, &isBand);
        if (isBand)
            p.bands.push_back(readBand(child, t));
        else
            p.kept.children.push_back(child);
    }
    // Print order comes from the band kind, then from the position among bands of one kind.
    std::stable_sort(p.bands.begin(), p.bands.end(), [](const Band& x, const Band& y) {
        return x.type != y.type ? x.type < y.type : x.top < y.top;
    });
    return p;
}

std::unique_ptr<ReportTemplate> readReport(const XmlNode& root)
{
    // Any other root element fails the whole read with a FormatError.
    if (root.name != QLatin1String("TfrxReport"))
        throw FormatError{
            QStringLiteral("not a report template (root element <%1>)").arg(root.name.left(40))};
    auto report = std::make_unique<ReportTemplate>();
    ReportSettings& s = report->settings;
    AttrReader a(root);
    s.version = a.str("Version", s.version);
    s.scriptLanguage = a.str("ScriptLanguage", s.scriptLanguage);
    s.scriptText = a.str("ScriptText.Text");
    // Without the attribute, previewButtons keeps its model default. When present, it is masked to
    // the low 12 bits.
    if (a.has("PreviewOptions.Buttons"))
        s.previewButtons = a.bits("PreviewOptions.Buttons", fr3::previewButtonNames()) & 4095;
    s.previewZoom = a.num("PreviewOptions.Zoom", 1, 0.01, 100);
    s.previewModal = a.flag("PreviewOptions.Modal", true);
    s.previewMaximized = a.flag("PreviewOptions.Maximized", true);
    s.printerName = a.str("PrintOptions.Printer", s.printerName);
    s.reportName = a.str("ReportOptions.Name");
    a.keepRest(&report->kept);
    for (const XmlNode& child : root.children) {
        if (child.name == QLatin1String("TfrxReportPage")) {
            report->pages.push_back(readPage(child));
        } else if (child.name == QLatin1String("TfrxDMPPage")) {
            // A dot-matrix page: paper and bands as on other pages; its memos print in a
            // fixed-pitch font (see itemStyleOf).
            report->pages.push_back(readPage(child));
            report->pages.back().elementName = child.name;
        } else if (child.name == QLatin1String("Datasets")) {
            // Only each item's DataSetName is modelled. The item's element name is not stored, and
            // the writer always names it "item".
            for (const XmlNode& item : child.children) {
                AttrReader ia(item);
                DataSetRef ref;
                ref.name = ia.str("DataSetName");
                ia.keepRest(&ref.kept);
                ref.kept.children = item.children;
                report->dataSets.push_back(ref);
            }
        } else {
            report->kept.children.push_back(child);
        }
    }
    return report;
}

} // namespace

// Commas become dots, so "12,5" reads as 12.5, but "1,234.5" becomes "1.234.5" and fails. Empty
// text, infinity and NaN also fail, leaving *value untouched.
bool parseTemplateNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// XML parse failures and FormatError both become m_error prefixed with "damaged template: ", and
// nullptr is returned. m_error is cleared first, so it is empty after a success.
std::unique_ptr<ReportTemplate> TemplateFormat::readBytes(const QByteArray& bytes)
{
    m_error.clear();
    XmlNode root;
    QString error;
    if (!XmlTree::parse(TemplateDecoding::decode(bytes), &root, &error)) {
        m_error = QStringLiteral("damaged template: ") + error;
        return nullptr;
    }
    try {
        return readReport(root);
    } catch (const FormatError& e) {
        m_error = QStringLiteral("damaged template: ") + e.message;
        return nullptr;
    }
}

// Returns false for an element that is not an object or has a bad attribute. *object is then left
// unchanged, and m_error is not set.
bool TemplateFormat::objectFromNode(const XmlNode& node, ReportObject* object)
{
    ReportObject::Type type;
    QString elementName;
    if (!objectType(node.name, &type, &elementName))
        return false;
    try {
        *object = readObject(node, type);
        object->elementName = elementName;
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

bool TemplateFormat::bandFromNode(const XmlNode& node, Band* band)
{
    bool isBand = false;
    const Band::Type type = fr3::bandType(node.name, &isBand);
    // Linked-band elements are accepted even when bandType does not mark them as bands; they are
    // then read with whatever type bandType returned.
    if (!isBand && fr3::linkedBand(node.name) == LinkedBand::None)
        return false;
    try {
        *band = readBand(node, type);
        return true;
    } catch (const FormatError&) {
        return false;
    }
}

bool TemplateFormat::subreportFromNode(const XmlNode& node, SubreportRef* subreport)
{
    if (node.name != QLatin1String("TfrxSubreport"))
        return false;
    // Reads leniently, with no FormatError: an unreadable or out-of-range value gives 0, and a
    // negative size is clamped to 0.
    auto number = [&node](const char* key) {
        double v = 0;
        return parseTemplateNumber(node.attribute(QLatin1String(key)), &v) &&
                       std::abs(v) <= MaxCoordinate
                   ? v
                   : 0.0;
    };
    subreport->pageName = node.attribute(QStringLiteral("Page"));
    subreport->left = number("Left");
    subreport->top = number("Top");
    subreport->width = std::max(0.0, number("Width"));
    subreport->height = std::max(0.0, number("Height"));
    return true;
}

std::unique_ptr<ReportTemplate> TemplateFormat::read(QIODevice* device)
{
    // Rejects a device that reports a size above MaxFileSize before anything is read.
    if (device->size() > MaxFileSize) {
        m_error = QStringLiteral("template too large (%1 bytes)").arg(device->size());
        return nullptr;
    }
    return readBytes(device->read(MaxFileSize + 1));
}

std::unique_ptr<ReportTemplate> TemplateFormat::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    auto report = read(&file);
    // On failure, the path is put in front of the message set by read or readBytes.
    if (!report)
        m_error = path + QStringLiteral(": ") + m_error;
    return report;
}

} // namespace orvel::report
