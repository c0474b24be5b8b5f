// Script properties of dialog controls and pages: what value() reads and setValue() accepts.
#include "report/dialog/DialogPages.h"

#include "report/dialog/DialogValues.h"
#include <algorithm>

#include <cmath>

namespace orvel::report
{

namespace dv = dialogvalues;

namespace
{

// Only these kinds expose "caption" to scripts; for others, value() returns nothing and setValue()
// refuses.
bool hasCaption(DialogControl::Kind k)
{
    return k == DialogControl::Label || k == DialogControl::Button ||
           k == DialogControl::CheckBox || k == DialogControl::RadioButton ||
           k == DialogControl::GroupBox || k == DialogControl::Panel;
}

bool isList(DialogControl::Kind k)
{
    return k == DialogControl::ComboBox || k == DialogControl::ListBox;
}

/// "items.N" or "lines.N" (N from 0) of a control that has such lines; -1 otherwise.
int lineIndex(const DialogControl& c, const QString& path)
{
    // Both prefixes are six characters, so mid(6) is the index. "items.3" gives 3, while
    // "items.x", "items.-1" or "items.count" give -1.
    const bool items = path.startsWith(QLatin1String("items.")) && isList(c.kind);
    const bool lines = path.startsWith(QLatin1String("lines.")) && c.kind == DialogControl::Memo;
    if (!items && !lines)
        return -1;
    bool ok = false;
    const int n = path.mid(6).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QStringList memoLines(const DialogControl& c)
{
    // Memo lines are rebuilt from text on every call, with splitLines capped at MaxItems.
    return dv::splitLines(c.text, DialogPages::MaxItems);
}

/// A whole number from a script value; false for fractions and non-numbers.
bool wholeNumber(const QVariant& value, int lo, int hi, int* out)
{
    double v = 0;
    // lo and hi are inclusive. 3 or 3.0 is accepted, while 2.5 or a value outside the range is
    // refused.
    if (!dv::numberFromValue(value, &v) || v != std::trunc(v) || v < lo || v > hi)
        return false;
    *out = int(v);
    return true;
}

bool modalResultFromValue(const QVariant& value, int* out)
{
    // Strings go through modalResultFromText; other values must be whole numbers from 0 to 11.
    if (value.typeId() == QMetaType::QString)
        return dv::modalResultFromText(value.toString(), out);
    return wholeNumber(value, 0, 11, out);
}

/// Sets the text of a combo box, keeping its chosen item in step; a drop-down list takes
/// only one of its items (or nothing).
bool setComboText(DialogControl* c, const QString& text)
{
    // index is -1 for text that is not an item. An editable combo takes any text, while a
    // drop-down list takes only an item or empty text, and empty text clears the choice.
    const int index = int(c->items.indexOf(text));
    if (!c->editable && index < 0 && !text.isEmpty())
        return false;
    c->text = text;
    c->itemIndex = index;
    return true;
}

// A combo keeps its text and re-chooses the item equal to it; a drop-down list whose text is
// missing from the new items loses that text. A list box always loses its selection.
void setItems(DialogControl* c, const QStringList& items)
{
    c->items = items;
    if (c->kind == DialogControl::ComboBox) {
        c->itemIndex = int(c->items.indexOf(c->text));
        if (c->itemIndex < 0 && !c->editable)
            c->text.clear();
    } else {
        c->itemIndex = -1;
    }
}

} // namespace

// Handles number all controls across pages in order, then the pages. With pages of 3 and 2
// controls, handles 0 to 4 are controls and 5 and 6 are pages.
int DialogPages::controlCount() const
{
    int n = 0;
    for (const DialogPage& p : pages)
        n += int(p.controls.size());
    return n;
}

// Subtracts each page's count until the handle falls inside a page. With counts 3 and 2, handle 4
// gives page 1, control 1, and handle 5 gives false.
bool DialogPages::locate(int handle, int* pageIndex, int* controlIndex) const
{
    if (handle < 0)
        return false;
    for (int i = 0; i < int(pages.size()); ++i) {
        const int n = int(pages[i].controls.size());
        if (handle < n) {
            *pageIndex = i;
            *controlIndex = handle;
            return true;
        }
        handle -= n;
    }
    return false;
}

// The inverse of locate: page 1, control 1 with counts 3 and 2 gives 3 + 1 = 4.
int DialogPages::handleOf(int pageIndex, int controlIndex) const
{
    if (pageIndex < 0 || pageIndex >= int(pages.size()) || controlIndex < 0 ||
        controlIndex >= int(pages[pageIndex].controls.size()))
        return -1;
    int handle = controlIndex;
    for (int i = 0; i < pageIndex; ++i)
        handle += int(pages[i].controls.size());
    return handle;
}

int DialogPages::pageHandle(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= int(pages.size()))
        return -1;
    // With 5 controls in all, page 1 gets handle 6.
    return controlCount() + pageIndex;
}

DialogControl* DialogPages::control(int handle)
{
    // The non-const overload delegates to the const one so both share one lookup.
    return const_cast<DialogControl*>(std::as_const(*this).control(handle));
}

const DialogControl* DialogPages::control(int handle) const
{
    int p = 0, c = 0;
    return locate(handle, &p, &c) ? &pages[p].controls[c] : nullptr;
}

DialogPage* DialogPages::page(int handle)
{
    return const_cast<DialogPage*>(std::as_const(*this).page(handle));
}

const DialogPage* DialogPages::page(int handle) const
{
    // Control handles give a negative i and so nullptr. With 5 controls, handle 6 gives page 1.
    const int i = handle - controlCount();
    return handle >= 0 && i >= 0 && i < int(pages.size()) ? &pages[i] : nullptr;
}

int DialogPages::find(const QString& name) const
{
    // An empty name never matches, not even an unnamed control.
    if (name.isEmpty())
        return -1;
    // The first match wins. Controls are searched before pages, so a control named like a page
    // hides that page.
    int handle = 0;
    for (const DialogPage& p : pages)
        for (const DialogControl& c : p.controls) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return handle;
            ++handle;
        }
    for (const DialogPage& p : pages) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return handle;
        ++handle;
    }
    return -1;
}

QVariant DialogPages::value(int handle, const QString& rawPath) const
{
    // Paths are compared in lower case, so scripts may write "ItemIndex" or "itemindex".
    const QString path = rawPath.toLower();
    if (const DialogPage* p = page(handle)) {
        if (path == QLatin1String("name"))
            return p->name;
        if (path == QLatin1String("caption"))
            return p->caption;
        if (path == QLatin1String("visible"))
            return p->visible;
        if (path == QLatin1String("width") || path == QLatin1String("clientwidth"))
            return p->width;
        if (path == QLatin1String("height") || path == QLatin1String("clientheight"))
            return p->height;
        if (path == QLatin1String("left"))
            return p->left;
        if (path == QLatin1String("top"))
            return p->top;
        if (path == QLatin1String("modalresult"))
            return p->modalResult;
        return {};
    }
    int pi = 0, ci = 0;
    if (!locate(handle, &pi, &ci))
        return {};
    const DialogPage& pg = pages[pi];
    const DialogControl& c = pg.controls[ci];
    // A control's rect is page-relative, but scripts see left and top relative to the containing
    // control. A container at (20, 30) with a child whose rect.left is 50 reports a left of 30.
    const QPointF origin = c.parent >= 0 ? pg.controls[c.parent].rect.topLeft() : QPointF();
    const DialogControl::Kind k = c.kind;
    if (path == QLatin1String("name"))
        return c.name;
    if (path == QLatin1String("visible"))
        return c.visible;
    if (path == QLatin1String("enabled"))
        return c.enabled;
    if (path == QLatin1String("left"))
        return c.rect.left() - origin.x();
    if (path == QLatin1String("top"))
        return c.rect.top() - origin.y();
    if (path == QLatin1String("width"))
        return c.rect.width();
    if (path == QLatin1String("height"))
        return c.rect.height();
    if (path == QLatin1String("caption") && hasCaption(k))
        return c.caption;
    if (path == QLatin1String("text")) {
        if (k == DialogControl::Edit || k == DialogControl::ComboBox)
            return c.text;
        // Memo text is rebuilt from the capped lines, so it always agrees with "lines.count".
        if (k == DialogControl::Memo)
            return dv::joinLines(memoLines(c));
        if (k == DialogControl::DateEdit)
            return dv::dateText(c.date);
        return {};
    }
    if (k == DialogControl::Memo) {
        if (path == QLatin1String("lines.text"))
            return dv::joinLines(memoLines(c));
        if (path == QLatin1String("lines.count"))
            return int(memoLines(c).size());
    }
    if ((path == QLatin1String("checked")) &&
        (k == DialogControl::CheckBox || k == DialogControl::RadioButton))
        return c.checked;
    if (isList(k)) {
        if (path == QLatin1String("itemindex"))
            return c.itemIndex;
        if (path == QLatin1String("items.text"))
            return dv::joinLines(c.items);
        if (path == QLatin1String("items.count"))
            return int(c.items.size());
    }
    if (path == QLatin1String("date") && k == DialogControl::DateEdit)
        return c.date;
    if (path == QLatin1String("modalresult") && k == DialogControl::Button)
        return c.modalResult;
    // Checked after every named path. "items.N" applies only to lists and "lines.N" only to memos,
    // and an index past the end gives an invalid QVariant.
    if (const int n = lineIndex(c, path); n >= 0) {
        const QStringList lines = k == DialogControl::Memo ? memoLines(c) : c.items;
        return n < lines.size() ? QVariant(lines[n]) : QVariant();
    }
    return {};
}

bool DialogPages::setValue(int handle, const QString& rawPath, const QVariant& value)
{
    const QString path = rawPath.toLower();
    QString text;
    double number = 0;
    int whole = 0;
    // Only a true bool is accepted for visible, enabled and checked; the number 1 or the string
    // "true" is refused.
    const bool isBool = value.typeId() == QMetaType::Bool;
    if (DialogPage* p = page(handle)) {
        // A page accepts widths and heights from 60 to 4000 and left or top within ±4000. Any
        // other path or refused value leaves the page unchanged and returns false.
        if (path == QLatin1String("caption") && dv::textFromValue(value, &text))
            p->caption = text;
        else if (path == QLatin1String("visible") && isBool)
            p->visible = value.toBool();
        else if ((path == QLatin1String("width") || path == QLatin1String("clientwidth")) &&
                 dv::numberFromValue(value, &number) && number >= 60 && number <= 4000)
            p->width = number;
        else if ((path == QLatin1String("height") || path == QLatin1String("clientheight")) &&
                 dv::numberFromValue(value, &number) && number >= 60 && number <= 4000)
            p->height = number;
        else if ((path == QLatin1String("left") || path == QLatin1String("top")) &&
                 dv::numberFromValue(value, &number) && std::abs(number) <= 4000)
            (path == QLatin1String("left") ? p->left : p->top) = number;
        else if (path == QLatin1String("modalresult") && modalResultFromValue(value, &whole))
            p->modalResult = whole;
        else
            return false;
        return true;
    }
    int pi = 0, ci = 0;
    if (!locate(handle, &pi, &ci))
        return false;
    DialogPage& pg = pages[pi];
    DialogControl& c = pg.controls[ci];
    const DialogControl::Kind k = c.kind;
    if (path == QLatin1String("visible") || path == QLatin1String("enabled")) {
        if (!isBool)
            return false;
        (path == QLatin1String("visible") ? c.visible : c.enabled) = value.toBool();
        return true;
    }
    if (path == QLatin1String("left") || path == QLatin1String("top")) {
        const QPointF origin = c.parent >= 0 ? pg.controls[c.parent].rect.topLeft() : QPointF();
        const bool left = path == QLatin1String("left");
        // The script's number is relative to the container. It is converted to page coordinates,
        // and both forms must stay within MaxExtent.
        if (!dv::numberFromValue(value, &number) || std::abs(number) > MaxExtent)
            return false;
        const double target = number + (left ? origin.x() : origin.y());
        if (std::abs(target) > MaxExtent)
            return false;
        const QPointF delta =
            left ? QPointF(target - c.rect.left(), 0) : QPointF(0, target - c.rect.top());
        // The controls inside a container move with it.
        std::vector<bool> moves(pg.controls.size(), false);
        // A control's flag is taken from its parent's flag, which must already be set. This needs
        // every container to come before its children in the page; a control before ci never
        // moves.
        moves[ci] = true;
        for (size_t i = ci + 1; i < pg.controls.size(); ++i)
            moves[i] = pg.controls[i].parent >= 0 && moves[pg.controls[i].parent];
        for (size_t i = 0; i < pg.controls.size(); ++i)
            if (moves[i])
                pg.controls[i].rect.translate(delta);
        return true;
    }
    if (path == QLatin1String("width") || path == QLatin1String("height")) {
        // Size may range from 0 to MaxExtent. The controls inside a resized container keep their
        // positions.
        if (!dv::numberFromValue(value, &number) || number < 0 || number > MaxExtent)
            return false;
        if (path == QLatin1String("width"))
            c.rect.setWidth(number);
        else
            c.rect.setHeight(number);
        return true;
    }
    if (path == QLatin1String("caption") && hasCaption(k)) {
        if (!dv::textFromValue(value, &text))
            return false;
        c.caption = text;
        return true;
    }
    const bool memoText = k == DialogControl::Memo &&
                          (path == QLatin1String("text") || path == QLatin1String("lines.text"));
    if (memoText) {
        if (!dv::textFromValue(value, &text))
            return false;
        // Text is split and rejoined with "\n", so a stored memo uses "\n" line ends and holds at
        // most MaxItems lines.
        c.text = dv::splitLines(text, MaxItems).join(QLatin1Char('\n'));
        return true;
    }
    if (path == QLatin1String("text") && k == DialogControl::Edit) {
        if (!dv::textFromValue(value, &text))
            return false;
        c.text = text;
        return true;
    }
    if (path == QLatin1String("text") && k == DialogControl::ComboBox)
        return dv::textFromValue(value, &text) && setComboText(&c, text);
    if ((path == QLatin1String("date") || path == QLatin1String("text")) &&
        k == DialogControl::DateEdit) {
        const QDate d = dv::dateFromValue(value);
        // A value that yields no valid date is refused, and the old date stays.
        if (!d.isValid())
            return false;
        c.date = d;
        return true;
    }
    if (path == QLatin1String("checked") &&
        (k == DialogControl::CheckBox || k == DialogControl::RadioButton)) {
        if (!isBool)
            return false;
        c.checked = value.toBool();
        // Checking a radio button unchecks the others of its container.
        if (k == DialogControl::RadioButton && c.checked)
            for (size_t i = 0; i < pg.controls.size(); ++i)
                if (int(i) != ci && pg.controls[i].kind == DialogControl::RadioButton &&
                    pg.controls[i].parent == c.parent)
                    pg.controls[i].checked = false;
        return true;
    }
    if (isList(k) && path == QLatin1String("itemindex")) {
        // -1 is allowed and clears the choice. A combo's text follows the chosen item and is
        // cleared for -1.
        if (!wholeNumber(value, -1, int(c.items.size()) - 1, &whole))
            return false;
        c.itemIndex = whole;
        if (k == DialogControl::ComboBox)
            c.text = whole >= 0 ? c.items[whole] : QString();
        return true;
    }
    if (isList(k) && path == QLatin1String("items.text")) {
        if (!dv::textFromValue(value, &text))
            return false;
        // setItems brings the chosen item and combo text in line with the new list.
        setItems(&c, dv::splitLines(text, MaxItems));
        return true;
    }
    if (path == QLatin1String("modalresult") && k == DialogControl::Button)
        return modalResultFromValue(value, &c.modalResult);
    if (const int n = lineIndex(c, path); n >= 0) {
        // A line must be a single line, and only existing lines can be replaced; there is no
        // appending past the end.
        if (!dv::textFromValue(value, &text) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r')))
            return false;
        if (k == DialogControl::Memo) {
            QStringList lines = memoLines(c);
            if (n >= lines.size())
                return false;
            lines[n] = text;
            c.text = lines.join(QLatin1Char('\n'));
            return true;
        }
        if (n >= c.items.size())
            return false;
        c.items[n] = text;
        // A combo's text follows an edit to its chosen item.
        if (k == DialogControl::ComboBox && c.itemIndex == n)
            c.text = text;
        return true;
    }
    return false;
}

// Pages are matched by name ignoring case, and controls by kind plus name. Each control takes
// values from the first matching earlier control. Captions, visibility and items stay as read from
// the template, and controls with no match keep their defaults.
void DialogPages::takeAnswersFrom(const DialogPages& earlier)
{
    for (DialogPage& page : pages) {
        const auto from =
            std::find_if(earlier.pages.begin(), earlier.pages.end(), [&page](const DialogPage& p) {
                return p.name.compare(page.name, Qt::CaseInsensitive) == 0;
            });
        if (from == earlier.pages.end())
            continue;
        for (DialogControl& c : page.controls) {
            for (const DialogControl& e : from->controls) {
                if (e.kind != c.kind || e.name.compare(c.name, Qt::CaseInsensitive) != 0)
                    continue;
                c.text = e.text;
                c.checked = e.checked;
                c.date = e.date;
                // The earlier index is kept only when the current items reach it. An index of -1
                // always passes, so an earlier empty choice carries over.
                if (e.itemIndex < int(c.items.size()))
                    c.itemIndex = e.itemIndex;
                break;
            }
        }
    }
}

} // namespace orvel::report
