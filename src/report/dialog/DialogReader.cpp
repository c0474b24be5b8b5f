// Reading side of DialogPages: the TfrxDialogPage elements of a template -> dialog model.
// Lenient: a value that does not read keeps its default, sizes are bounded, and controls
// this program does not know become DialogControl::Other.
#include "report/dialog/DialogPages.h"
#include "report/dialog/DialogValues.h"
#include "report/template/Fr3Names.h"
#include "report/template/TemplateFormat.h"

#include <algorithm>
#include <cmath>

namespace orvel::report
{

namespace
{

constexpr int MaxDepth = 32;
// readPage clamps page width and height into the range from MinPageSize to MaxPageSize, whether
// they come from ClientWidth or Width.
constexpr double MinPageSize = 60;
constexpr double MaxPageSize = 4000;

/// Reads attributes of one element, falling back to defaults for missing or odd values.
class Attrs
{
public:
    // Only a reference to the node is kept, so the node must outlive the Attrs. Each Attrs here
    // lives inside the function that reads its node.
    explicit Attrs(const XmlNode& node) : m_node(node) {}

    bool has(const char* key) const { return m_node.hasAttribute(QLatin1String(key)); }
    QString str(const char* key, const QString& fallback = {}) const
    {
        return m_node.attribute(QLatin1String(key), fallback);
    }
    // A missing attribute, or text that parseTemplateNumber rejects, returns the fallback
    // unclamped. Only a parsed value is clamped. For example, Left="-9000" read with lo -4000
    // gives -4000.
    double num(const char* key, double fallback, double lo, double hi) const
    {
        double v = 0;
        if (!has(key) || !parseTemplateNumber(str(key), &v))
            return fallback;
        return std::clamp(v, lo, hi);
    }
    // Goes through num, so the value is clamped before it is rounded. std::lround rounds halves
    // away from zero, so "12.5" gives 13 and "-12.5" gives -13.
    int integer(const char* key, int fallback, int lo, int hi) const
    {
        return int(std::lround(num(key, fallback, lo, hi)));
    }
    // Only a missing or blank value gives the fallback. Any other text is false unless it is
    // "True" in any case or "1", so "Yes" reads as false even when the fallback is true.
    bool flag(const char* key, bool fallback) const
    {
        const QString t = str(key).trimmed();
        if (t.isEmpty())
            return fallback;
        return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
               t == QLatin1String("1");
    }

private:
    const XmlNode& m_node;
};

// Element names are matched without regard to case. Both button elements map to Button, and every
// name not in the table gives Other.
DialogControl::Kind kindOf(const QString& element)
{
    static const std::pair<const char*, DialogControl::Kind> kinds[] = {
        {"TfrxLabelControl", DialogControl::Label},
        {"TfrxEditControl", DialogControl::Edit},
        {"TfrxMemoControl", DialogControl::Memo},
        {"TfrxButtonControl", DialogControl::Button},
        {"TfrxBitBtnControl", DialogControl::Button},
        {"TfrxCheckBoxControl", DialogControl::CheckBox},
        {"TfrxRadioButtonControl", DialogControl::RadioButton},
        {"TfrxComboBoxControl", DialogControl::ComboBox},
        {"TfrxListBoxControl", DialogControl::ListBox},
        {"TfrxDateEditControl", DialogControl::DateEdit},
        {"TfrxGroupBoxControl", DialogControl::GroupBox},
        {"TfrxPanelControl", DialogControl::Panel}};
    for (const auto& [name, kind] : kinds)
        if (element.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return kind;
    return DialogControl::Other;
}

/// Size of a control whose element gives none, as the designer makes it.
QSizeF defaultSize(DialogControl::Kind kind)
{
    switch (kind) {
    case DialogControl::Label:
        return {0, 0}; // sized to its caption
    case DialogControl::Edit:
        return {121, 21};
    case DialogControl::Memo:
        return {185, 89};
    case DialogControl::Button:
        return {75, 25};
    case DialogControl::CheckBox:
    case DialogControl::RadioButton:
        return {113, 17};
    case DialogControl::ComboBox:
        return {145, 21};
    case DialogControl::ListBox:
        return {121, 97};
    case DialogControl::DateEdit:
        return {186, 21};
    case DialogControl::GroupBox:
        return {185, 105};
    case DialogControl::Panel:
        return {185, 41};
    // Other, like Label, gets a zero size, so a control with no Width or Height in its element
    // ends up with an empty rect.
    case DialogControl::Other:
        break;
    }
    return {0, 0};
}

/// The element's font; attributes it leaves out come from its container (ParentFont).
FontSpec readFont(const Attrs& a, const FontSpec& inherited)
{
    // Starting from the inherited font lets each attribute override on its own. Anything missing
    // or unreadable stays as the container had it.
    FontSpec f = inherited;
    const QString name = a.str("Font.Name").trimmed();
    if (!name.isEmpty())
        f.name = name.left(64);
    // Font.Height wins over Font.Size when both are present. Its sign is dropped, and the fallback
    // is the negated inherited height so that abs gives that height back. For example, "-13" gives
    // 13 px, and a height of 0 keeps the inherited value.
    if (a.has("Font.Height")) {
        const int h = std::abs(a.integer("Font.Height", -f.pixelHeight, -500, 500));
        if (h > 0)
            f.pixelHeight = h;
    } else if (a.has("Font.Size")) {
        // Points are converted at 96 pixels per inch: 8 pt gives 8 × 96 / 72 = 10.67, which rounds
        // to 11 px. The result is never below 1.
        const double points = a.num("Font.Size", 0, 0, 400);
        if (points > 0)
            f.pixelHeight = std::max(1, int(std::lround(points * 96.0 / 72.0)));
    }
    if (a.has("Font.Style")) {
        bool ok = true;
        const int style = fr3::setFromText(a.str("Font.Style"), fr3::fontStyleNames(), &ok);
        // Only the four low bits of the parsed style set are kept.
        if (ok)
            f.style = style & 15;
    }
    if (a.has("Font.Color")) {
        bool ok = true;
        const QColor c = fr3::colorFromText(a.str("Font.Color"), &ok);
        if (ok && c.isValid())
            f.color = c;
    }
    // A missing Font.Charset keeps the inherited charset, and a read value is clamped to 0–255.
    f.charset = a.integer("Font.Charset", f.charset, 0, 255);
    return f;
}

// An explicit ModalResult name or number always wins. Only without one does the bitmap button Kind
// decide: 1 and 2 are the positions of mrOk and mrCancel in modalResultFromText's list.
int readModalResult(const Attrs& a)
{
    int result = 0;
    if (dialogvalues::modalResultFromText(a.str("ModalResult"), &result))
        return result;
    // Bitmap buttons of the OK and cancel kinds close the page by their kind.
    const QString kind = a.str("Kind").trimmed();
    if (kind.compare(QLatin1String("bkOK"), Qt::CaseInsensitive) == 0)
        return 1;
    if (kind.compare(QLatin1String("bkCancel"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

void readListValues(const Attrs& a, DialogControl* c)
{
    // The ItemIndex is clamped to -1 to MaxItems and then checked against the actual item count.
    // For example, two items with ItemIndex 5 give -1.
    c->items = dialogvalues::splitLines(a.str("Items.Text"), DialogPages::MaxItems);
    const int index = a.integer("ItemIndex", -1, -1, DialogPages::MaxItems);
    c->itemIndex = index < c->items.size() ? index : -1;
    if (c->kind != DialogControl::ComboBox)
        return;
    const QString style = a.str("Style").trimmed();
    // A missing or unknown Style leaves the combo box editable. Only csDropDownList and the
    // csOwnerDraw styles make it a fixed list.
    c->editable = style.compare(QLatin1String("csDropDownList"), Qt::CaseInsensitive) != 0 &&
                  !style.startsWith(QLatin1String("csOwnerDraw"), Qt::CaseInsensitive);
    // A chosen item is what the box shows; a drop-down list shows nothing else.
    if (c->itemIndex >= 0) {
        c->text = c->items[c->itemIndex];
    } else {
        // With no chosen item, the Text is looked up among the items with a case-sensitive match,
        // so that a text equal to an item selects it. A fixed list whose text matches no item
        // shows nothing.
        c->text = a.str("Text");
        c->itemIndex = int(c->items.indexOf(c->text));
        if (!c->editable && c->itemIndex < 0)
            c->text.clear();
    }
}

// Left and Top are relative to the container, and origin is the container's top-left in page
// coordinates. For example, a control at Left 10 inside a panel at x 20 lands at x 30. Width and
// Height fall back to the kind's default size.
DialogControl readControl(const XmlNode& node, QPointF origin, const FontSpec& inherited)
{
    const Attrs a(node);
    DialogControl c;
    c.element = node.name;
    c.kind = kindOf(node.name);
    c.name = a.str("Name");
    const QSizeF size = defaultSize(c.kind);
    const double m = DialogPages::MaxExtent;
    // Left is clamped on its own and again after the origin is added, so the position stays within
    // ±MaxExtent however deep the nesting.
    const double x = std::clamp(origin.x() + a.num("Left", 0, -m, m), -m, m);
    const double y = std::clamp(origin.y() + a.num("Top", 0, -m, m), -m, m);
    c.rect = QRectF(x, y, a.num("Width", size.width(), 0, m), a.num("Height", size.height(), 0, m));
    c.visible = a.flag("Visible", true);
    c.enabled = a.flag("Enabled", true);
    c.onClick = a.str("OnClick").trimmed();
    c.onChange = a.str("OnChange").trimmed();
    c.font = readFont(a, inherited);
    c.caption = a.str("Caption");
    switch (c.kind) {
    case DialogControl::Label:
        c.autoSize = a.flag("AutoSize", true);
        break;
    case DialogControl::Edit:
        c.text = a.str("Text");
        break;
    case DialogControl::Memo:
        // Lines.Text is preferred, with Text as the fallback. Splitting and rejoining turns CR/LF
        // or CR line ends into LF and keeps at most MaxItems lines.
        c.text = dialogvalues::splitLines(a.str("Lines.Text", a.str("Text")), DialogPages::MaxItems)
                     .join(QLatin1Char('\n'));
        break;
    case DialogControl::Button:
        c.modalResult = readModalResult(a);
        c.isDefault = a.flag("Default", false);
        c.isCancel = a.flag("Cancel", false);
        break;
    case DialogControl::CheckBox:
    case DialogControl::RadioButton:
        // Either a true Checked flag or a State of cbChecked marks the control as checked.
        c.checked = a.flag("Checked", false) ||
                    a.str("State").compare(QLatin1String("cbChecked"), Qt::CaseInsensitive) == 0;
        break;
    case DialogControl::ComboBox:
    case DialogControl::ListBox:
        readListValues(a, &c);
        break;
    case DialogControl::DateEdit:
        c.date = dialogvalues::dateFromText(a.str("Date"));
        // A date edit whose Date is missing or unreadable shows the current date.
        if (!c.date.isValid())
            c.date = QDate::currentDate();
        break;
    // GroupBox, Panel and Other controls only keep their Text.
    default:
        c.text = a.str("Text");
        break;
    }
    // The control keeps a copy of its element. Clearing the copy's children leaves the template's
    // node untouched.
    c.node = node;
    c.node.children.clear(); // the contained controls are controls of their own
    return c;
}

// Any element whose name starts with Tfrx counts as a control, so unknown Tfrx elements still
// become controls of kind Other.
bool isControlElement(const XmlNode& node)
{
    return node.name.startsWith(QLatin1String("Tfrx"), Qt::CaseInsensitive);
}

/// Appends the controls inside parentNode, each followed by the controls inside it.
void readControls(const XmlNode& parentNode, int parentIndex, QPointF origin, const FontSpec& font,
                  DialogPage* page, int depth)
{
    // Bounds the recursion. Containers nested deeper than MaxDepth have their contents skipped.
    if (depth > MaxDepth)
        return;
    for (const XmlNode& child : parentNode.children) {
        if (!isControlElement(child))
            continue;
        // The cap is checked before each control. Once MaxControls is reached, this level returns,
        // and each enclosing level returns at its next control element.
        if (int(page->controls.size()) >= DialogPages::MaxControls)
            return;
        DialogControl c = readControl(child, origin, font);
        c.parent = parentIndex;
        // The index is taken before the push so the nested controls can name this control as their
        // parent. Controls end up in depth-first order, each followed by its contents.
        const int index = int(page->controls.size());
        // The control's page-coordinate top-left and its font become the origin and inherited font
        // of the controls inside it.
        const QPointF inner = c.rect.topLeft();
        const FontSpec innerFont = c.font;
        page->controls.push_back(std::move(c));
        readControls(child, index, inner, innerFont, page, depth + 1);
    }
}

/// Radio buttons of one container are one group: as when a form is loaded, the last one
/// checked stays checked.
void settleRadioGroups(DialogPage* page)
{
    std::vector<DialogControl>& controls = page->controls;
    // Walking from the end means the last checked radio button of each parent unchecks every
    // earlier one with the same parent. For example, if A, B and C in one panel are all checked, C
    // clears A and B, then B is skipped as unchecked.
    for (int i = int(controls.size()) - 1; i >= 0; --i) {
        const DialogControl& c = controls[i];
        if (c.kind != DialogControl::RadioButton || !c.checked)
            continue;
        for (int j = 0; j < i; ++j)
            if (controls[j].kind == DialogControl::RadioButton && controls[j].parent == c.parent)
                controls[j].checked = false;
    }
}

DialogPage readPage(const XmlNode& node)
{
    const Attrs a(node);
    DialogPage p;
    p.name = a.str("Name");
    p.caption = a.str("Caption");
    // ClientWidth wins over Width. When neither reads, the model's default width is kept, and
    // every result is clamped to the page size range.
    p.width = a.num("ClientWidth", a.num("Width", p.width, MinPageSize, MaxPageSize), MinPageSize,
                    MaxPageSize);
    p.height = a.num("ClientHeight", a.num("Height", p.height, MinPageSize, MaxPageSize),
                     MinPageSize, MaxPageSize);
    p.left = a.num("Left", 0, -MaxPageSize, MaxPageSize);
    p.top = a.num("Top", 0, -MaxPageSize, MaxPageSize);
    // A missing or unknown Position means centered; only poDesigned keeps Left and Top.
    p.centered =
        a.str("Position").trimmed().compare(QLatin1String("poDesigned"), Qt::CaseInsensitive) != 0;
    // Only bsSizeable makes the page resizable.
    p.resizable =
        a.str("BorderStyle").trimmed().compare(QLatin1String("bsSizeable"), Qt::CaseInsensitive) ==
        0;
    p.visible = a.flag("Visible", true);
    p.onActivate = a.str("OnActivate").trimmed();
    // This base font applies unless the page element names its own font attributes.
    FontSpec base;
    base.name = QStringLiteral("Tahoma");
    base.pixelHeight = 11;
    p.font = readFont(a, base);
    // Top-level controls have parent -1 and are placed from the page's origin.
    readControls(node, -1, QPointF(0, 0), p.font, &p, 0);
    // This must run after all controls are read, because it relies on the parent indices
    // readControls sets.
    settleRadioGroups(&p);
    return p;
}

} // namespace

// Only direct TfrxDialogPage children of the kept template root are read, in document order. Other
// elements are skipped, and reading stops once MaxPages pages are read.
DialogPages DialogPages::fromTemplate(const ReportTemplate& report)
{
    DialogPages result;
    for (const XmlNode& child : report.kept.children) {
        if (child.name.compare(QLatin1String("TfrxDialogPage"), Qt::CaseInsensitive) != 0)
            continue;
        if (int(result.pages.size()) >= MaxPages)
            break;
        result.pages.push_back(readPage(child));
    }
    return result;
}

} // namespace orvel::report
