/*
 * Builds, fills and reads back the Qt widget that stands for one dialog control. makeWidget picks
 * the widget class from the control's kind and sets the fixed properties read from the control's
 * XML attributes. loadValues pushes the model's changing values (caption, text, items, check
 * state, date) into the widget, and store copies back what the user can change. The static casts
 * in loadValues and store rely on the widget having been made by create for a control of the same
 * kind. Most values are written only when they differ from what the widget shows, so reloading an
 * unchanged control does not reset it.
 */
#include "report/preview/DialogControlWidget.h"

#include "report/dialog/DialogValues.h"
#include "report/render/ReportFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace orvel::report
{

namespace
{

/// A raised panel with its caption in the middle, as forms draw panels.
class PanelFrame : public QFrame
{
public:
    explicit PanelFrame(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
    }
    void setCaption(const QString& caption)
    {
        // Repaints only on a real change, because load runs this on every reload of the page.
        if (caption != m_caption) {
            m_caption = caption;
            update();
        }
    }
    QString caption() const { return m_caption; }

protected:
    // The frame is drawn first and the caption is then centred over the whole contents rect, in
    // the disabled text colour while the frame is disabled; TextShowMnemonic hides a single "&"
    // and underlines the character after it.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (m_caption.isEmpty())
            return;
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }

private:
    QString m_caption;
};

/// A label's caption as it shows: "&&" is an ampersand, a single "&" marks a mnemonic.
QString labelText(const QString& caption)
{
    // A "&" followed by another character is dropped and that character kept, so "A&&B" gives
    // "A&B" and "&File" gives "File"; a "&" at the very end stays, as in "End&".
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

QFont widgetFont(const FontSpec& spec)
{
    QFont f = ReportFonts::font(spec);
    // Screen text: hinted and kerned, unlike the device-independent report layout.
    f.setHintingPreference(QFont::PreferDefaultHinting);
    f.setKerning(true);
    return f;
}

Qt::Alignment labelAlignment(const XmlNode& node)
{
    // Compared case-insensitively after trimming; an absent or unknown value gives left alignment,
    // and the vertical alignment is always top.
    const QString a = node.attribute(QStringLiteral("Alignment")).trimmed();
    if (a.compare(QLatin1String("taRightJustify"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight | Qt::AlignTop;
    if (a.compare(QLatin1String("taCenter"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

bool flag(const XmlNode& node, const char* key)
{
    // "True" in any case or "1" counts as set; an absent attribute or any other value counts as
    // not set.
    const QString t = node.attribute(QLatin1String(key)).trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

QWidget* makeWidget(const DialogControl& c, QWidget* parent)
{
    switch (c.kind) {
    case DialogControl::Label: {
        auto* w = new QLabel(parent);
        w->setTextFormat(Qt::PlainText);
        w->setAlignment(labelAlignment(c.node));
        w->setWordWrap(flag(c.node, "WordWrap"));
        return w;
    }
    case DialogControl::Edit: {
        auto* w = new QLineEdit(parent);
        // Empty or "#0" means no masking; any other value turns on password echo, and the
        // character itself is not used.
        const QString password = c.node.attribute(QStringLiteral("PasswordChar"));
        if (!password.isEmpty() && password != QLatin1String("#0"))
            w->setEchoMode(QLineEdit::Password);
        // toInt gives 0 for an absent or non-numeric value, so 0 and negative values keep
        // QLineEdit's default limit.
        const int maxLength = c.node.attribute(QStringLiteral("MaxLength")).toInt();
        if (maxLength > 0)
            w->setMaxLength(maxLength);
        w->setReadOnly(flag(c.node, "ReadOnly"));
        return w;
    }
    case DialogControl::Memo: {
        auto* w = new QPlainTextEdit(parent);
        w->setTabChangesFocus(true);
        // Unlike flag, this is not trimmed and the default is the other way round: a memo wraps
        // unless WordWrap is "False" in some case, so an absent attribute means wrapping.
        const QString wrap = c.node.attribute(QStringLiteral("WordWrap"));
        w->setLineWrapMode(wrap.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
                               ? QPlainTextEdit::NoWrap
                               : QPlainTextEdit::WidgetWidth);
        w->setReadOnly(flag(c.node, "ReadOnly"));
        return w;
    }
    case DialogControl::Button: {
        auto* w = new QPushButton(parent);
        w->setAutoDefault(false); // the page decides what Enter presses
        return w;
    }
    case DialogControl::CheckBox:
        return new QCheckBox(parent);
    case DialogControl::RadioButton:
        return new QRadioButton(parent); // exclusive among its container's radio buttons
    case DialogControl::ComboBox: {
        auto* w = new QComboBox(parent);
        w->setEditable(c.editable);
        // Typed text never becomes an item; store maps it back to an item only when it equals one.
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setMaxVisibleItems(16);
        return w;
    }
    case DialogControl::ListBox:
        return new QListWidget(parent);
    case DialogControl::DateEdit: {
        auto* w = new QDateEdit(parent);
        w->setCalendarPopup(true);
        w->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        w->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        return w;
    }
    case DialogControl::GroupBox:
        return new QGroupBox(parent);
    case DialogControl::Panel:
        return new PanelFrame(parent);
    case DialogControl::Other:
        break;
    }
    // Other kinds get an empty widget without focus, so orderTabs leaves it out of the tab order,
    // and load always hides it.
    auto* w = new QWidget(parent);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void loadValues(const DialogControl& c, QWidget* widget)
{
    switch (c.kind) {
    case DialogControl::Label:
        // The label was set to plain text in makeWidget, so ampersands are resolved here by
        // labelText rather than by QLabel.
        static_cast<QLabel*>(widget)->setText(labelText(c.caption));
        break;
    case DialogControl::Edit:
        if (auto* w = static_cast<QLineEdit*>(widget); w->text() != c.text)
            w->setText(c.text);
        break;
    case DialogControl::Memo:
        if (auto* w = static_cast<QPlainTextEdit*>(widget); w->toPlainText() != c.text)
            w->setPlainText(c.text);
        break;
    case DialogControl::Button:
    case DialogControl::CheckBox:
    case DialogControl::RadioButton: {
        auto* w = static_cast<QAbstractButton*>(widget);
        // Buttons take the caption unchanged, so a single "&" there marks their mnemonic.
        w->setText(c.caption);
        if (c.kind != DialogControl::Button) {
            // Unchecking an exclusive radio button needs its group's exclusivity off a moment.
            const bool exclusive = w->autoExclusive();
            w->setAutoExclusive(false);
            w->setChecked(c.checked);
            w->setAutoExclusive(exclusive);
        }
        break;
    }
    case DialogControl::ComboBox: {
        auto* w = static_cast<QComboBox*>(widget);
        // The items are rebuilt only when the list differs; the index is set afterwards either
        // way, and -1 leaves no current item.
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->itemText(i);
        if (shown != c.items) {
            w->clear();
            w->addItems(c.items);
        }
        w->setCurrentIndex(c.itemIndex);
        // Set after the index, because choosing an item replaces an editable combo box's text.
        if (c.editable && w->currentText() != c.text)
            w->setEditText(c.text);
        break;
    }
    case DialogControl::ListBox: {
        auto* w = static_cast<QListWidget*>(widget);
        QStringList shown;
        for (int i = 0; i < w->count(); ++i)
            shown << w->item(i)->text();
        if (shown != c.items) {
            w->clear();
            w->addItems(c.items);
        }
        w->setCurrentRow(c.itemIndex);
        // Also clears the selection, because store reads the selection rather than the current
        // row.
        if (c.itemIndex < 0)
            w->clearSelection();
        break;
    }
    case DialogControl::DateEdit:
        // An invalid date leaves the widget's current date in place.
        if (c.date.isValid())
            static_cast<QDateEdit*>(widget)->setDate(c.date);
        break;
    case DialogControl::GroupBox:
        static_cast<QGroupBox*>(widget)->setTitle(c.caption);
        break;
    case DialogControl::Panel:
        static_cast<PanelFrame*>(widget)->setCaption(c.caption);
        break;
    case DialogControl::Other:
        break;
    }
}

} // namespace

QWidget* DialogControlWidget::create(const DialogControl& control, QWidget* parent)
{
    QWidget* w = makeWidget(control, parent);
    w->setObjectName(control.name);
    return w;
}

void DialogControlWidget::load(const DialogControl& c, QWidget* widget, QPointF origin)
{
    // Keeps programmatic changes below from emitting the signals that DialogPageWindow connects to
    // its handlers.
    const QSignalBlocker quiet(widget);
    const QFont font = widgetFont(c.font);
    if (widget->font() != font)
        widget->setFont(font);
    // An invalid or black colour leaves the palette alone; other colours go to the Active and
    // Inactive groups only, so disabled text keeps the style's own colour.
    if (c.font.color.isValid() && c.font.color != QColor(Qt::black)) {
        QPalette p = widget->palette();
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            p.setColor(QPalette::Active, role, c.font.color);
            p.setColor(QPalette::Inactive, role, c.font.color);
        }
        widget->setPalette(p);
    }
    loadValues(c, widget);
    // Control rects are in page coordinates; e.g. a control at (120,80) inside a group box whose
    // top left is (100,60) lands at (20,20) in the box.
    QRect geometry = c.rect.translated(-origin).toRect();
    // The size hint is read after loadValues and the font change, so it fits the new text. With
    // autoSize off, only the non-positive side is replaced: width 0 and height 30 give the hint's
    // width and a height of 30.
    if (c.autoSize || geometry.width() <= 0 || geometry.height() <= 0) {
        const QSize hint = widget->sizeHint();
        if (c.autoSize || geometry.width() <= 0)
            geometry.setWidth(hint.width());
        if (c.autoSize || geometry.height() <= 0)
            geometry.setHeight(hint.height());
    }
    if (widget->geometry() != geometry)
        widget->setGeometry(geometry);
    widget->setEnabled(c.enabled);
    // Other controls stay hidden even when the model marks them visible.
    widget->setHidden(!c.visible || c.kind == DialogControl::Other);
}

void DialogControlWidget::store(const QWidget* widget, DialogControl* c)
{
    // Labels, buttons, group boxes, panels and Other controls hold nothing the user can change, so
    // they fall to default and the control is left as it was.
    switch (c->kind) {
    case DialogControl::Edit:
        c->text = static_cast<const QLineEdit*>(widget)->text();
        break;
    case DialogControl::Memo:
        c->text = static_cast<const QPlainTextEdit*>(widget)->toPlainText();
        break;
    case DialogControl::CheckBox:
    case DialogControl::RadioButton:
        c->checked = static_cast<const QAbstractButton*>(widget)->isChecked();
        break;
    case DialogControl::ComboBox: {
        const auto* w = static_cast<const QComboBox*>(widget);
        c->text = w->currentText();
        c->itemIndex = w->currentIndex();
        // Typed text chooses the item it equals, and no other.
        if (c->itemIndex >= 0 && w->itemText(c->itemIndex) != c->text)
            c->itemIndex = int(c->items.indexOf(c->text));
        break;
    }
    case DialogControl::ListBox: {
        const auto* w = static_cast<const QListWidget*>(widget);
        const QList<QListWidgetItem*> chosen = w->selectedItems();
        // The row of the first selected item, or -1 when nothing is selected.
        c->itemIndex = chosen.isEmpty() ? -1 : w->row(chosen.first());
        break;
    }
    case DialogControl::DateEdit:
        c->date = static_cast<const QDateEdit*>(widget)->date();
        break;
    default:
        break;
    }
}

} // namespace orvel::report
