/*
 * Shows one page of a DialogPages as a modal Qt dialog and runs its event handlers. build makes
 * one widget per control in page order, so m_widgets[i] belongs to controls[i], then loads values,
 * connects signals, sets the tab order and filters keys. Each handler call first stores the
 * widgets' values into the model, calls the handler through m_events.call, then reloads every
 * widget, so handlers read and change the model rather than the widgets. A handler closes the page
 * by leaving a non-zero modalResult; a failing handler rejects it and run returns 0. Enter and
 * Escape press the page's default or cancel button.
 */
#include "report/preview/DialogPageWindow.h"

#include "report/preview/DialogControlWidget.h"
#include "report/render/ReportFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace orvel::report
{

namespace
{

constexpr int MaxClientSize = 4000;
constexpr int ControlMargin = 8; // room kept right of and below the outermost controls

bool isEnterKey(const QKeyEvent* e)
{
    // Return or keypad Enter counts; any other modifier, such as Shift or Ctrl, does not.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEscapeKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier;
}

} // namespace

DialogPageWindow::DialogPageWindow(DialogPages& pages, int pageIndex, const DialogEvents& events,
                                   QWidget* parent)
    : QDialog(parent), m_pages(pages), m_pageIndex(pageIndex), m_events(events)
{
    build();
}

void DialogPageWindow::build()
{
    const DialogPage& p = page();
    setObjectName(p.name);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont font = ReportFonts::font(p.font);
    font.setHintingPreference(QFont::PreferDefaultHinting);
    font.setKerning(true);
    setFont(font);
    // Containers come before what they hold, so each widget's parent exists already.
    for (const DialogControl& c : p.controls) {
        // A negative parent, or one not made yet, puts the control directly on the dialog.
        const bool inside = c.parent >= 0 && c.parent < int(m_widgets.size());
        m_widgets.push_back(DialogControlWidget::create(c, inside ? m_widgets[c.parent] : this));
    }
    // Loading comes before keyButton below, which looks at visibility that load sets.
    loadAll();
    for (int i = 0; i < int(m_widgets.size()); ++i)
        connectControl(i);
    orderTabs();
    // Every child is filtered, including inner parts such as an editable combo box's line edit, so
    // Enter and Escape are seen before the focused widget handles them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    if (const int ok = keyButton(false); ok >= 0)
        static_cast<QPushButton*>(m_widgets[ok])->setDefault(true);
    if (!p.centered)
        move(int(p.left), int(p.top));
}

void DialogPageWindow::connectControl(int index)
{
    QWidget* w = m_widgets[index];
    // click leads to the control's onClick handler and change to its onChange handler.
    auto click = [this, index] { controlEvent(index, false); };
    auto change = [this, index] { controlEvent(index, true); };
    switch (page().controls[index].kind) {
    case DialogControl::Button:
        connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this,
                [this, index] { buttonClicked(index); });
        break;
    case DialogControl::CheckBox:
    case DialogControl::RadioButton:
        connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, click);
        break;
    case DialogControl::Edit:
        // textEdited fires only for the user's typing, not for setText during load.
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this, change);
        break;
    case DialogControl::Memo:
        connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, this, change);
        break;
    case DialogControl::ComboBox: {
        auto* combo = static_cast<QComboBox*>(w);
        connect(combo, &QComboBox::currentIndexChanged, this, change);
        // currentIndexChanged runs onChange, while activated runs onClick on each choice the user
        // makes, even of the item already current.
        connect(combo, &QComboBox::activated, this, click);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, change);
        break;
    }
    case DialogControl::ListBox:
        connect(static_cast<QListWidget*>(w), &QListWidget::itemSelectionChanged, this, click);
        break;
    case DialogControl::DateEdit:
        connect(static_cast<QDateEdit*>(w), &QDateEdit::dateChanged, this, change);
        break;
    default:
        break;
    }
}

void DialogPageWindow::orderTabs()
{
    // Within each container, top to bottom then left to right; a container's controls follow
    // it before its next sibling.
    const std::vector<DialogControl>& controls = page().controls;
    // Slot 0 holds the top-level controls (parent -1) and slot i+1 the children of control i, so
    // each parent must be -1 or a control index.
    std::vector<std::vector<int>> children(controls.size() + 1);
    for (int i = 0; i < int(controls.size()); ++i)
        children[controls[i].parent + 1].push_back(i);
    for (std::vector<int>& list : children)
        std::stable_sort(list.begin(), list.end(), [&controls](int a, int b) {
            const QRectF& x = controls[a].rect;
            const QRectF& y = controls[b].rect;
            return x.top() != y.top() ? x.top() < y.top() : x.left() < y.left();
        });
    // A depth-first walk with an explicit stack; lists are pushed reversed so they pop in sorted
    // order. E.g. top-level A (top 10) and G (top 50) with children g1, g2 give A, G, g1, g2.
    std::vector<int> stack(children[0].rbegin(), children[0].rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Controls that take no Tab focus are left out, but their children are still walked.
        if (m_widgets[i]->focusPolicy() & Qt::TabFocus)
            m_tabOrder.push_back(m_widgets[i]);
        stack.insert(stack.end(), children[i + 1].rbegin(), children[i + 1].rend());
    }
    for (size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

void DialogPageWindow::fitToControls()
{
    const DialogPage& p = page();
    // Starts from the page's design size and grows it to reach each visible top-level control plus
    // ControlMargin; e.g. a 300-wide page with a control ending at x 350 becomes 358 wide.
    int right = int(p.width), bottom = int(p.height);
    for (size_t i = 0; i < m_widgets.size(); ++i)
        if (p.controls[i].parent < 0 && !m_widgets[i]->isHidden()) {
            right = std::max(right, m_widgets[i]->geometry().right() + ControlMargin);
            bottom = std::max(bottom, m_widgets[i]->geometry().bottom() + ControlMargin);
        }
    const QSize size(std::clamp(right, 1, MaxClientSize), std::clamp(bottom, 1, MaxClientSize));
    // loadAll runs after every handler; an unchanged size returns here, so the window is not
    // resized.
    if (size == m_clientSize)
        return;
    m_clientSize = size;
    if (p.resizable) {
        // A resizable page first drops the limits a former fixed size left behind.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void DialogPageWindow::loadAll()
{
    const DialogPage& p = page();
    setWindowTitle(p.caption);
    for (size_t i = 0; i < m_widgets.size(); ++i) {
        const DialogControl& c = p.controls[i];
        // Each control is placed relative to its direct parent's page position.
        const QPointF origin = c.parent >= 0 ? p.controls[c.parent].rect.topLeft() : QPointF();
        DialogControlWidget::load(c, m_widgets[i], origin);
    }
    fitToControls();
}

void DialogPageWindow::storeAll()
{
    DialogPage& p = page();
    for (size_t i = 0; i < m_widgets.size(); ++i)
        DialogControlWidget::store(m_widgets[i], &p.controls[i]);
}

QWidget* DialogPageWindow::controlWidget(const QString& name) const
{
    // Names compare case-insensitively; the first matching control wins.
    const std::vector<DialogControl>& controls = m_pages.pages[m_pageIndex].controls;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return m_widgets[i];
    return nullptr;
}

int DialogPageWindow::run()
{
    // Reset so the same window can run again.
    m_closed = false;
    page().modalResult = 0;
    // A busy cursor of the caller's work would hide that the page waits for the user.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // The override cursor is replaced only while exec runs, then restored.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // A failed handler makes the result 0 whatever the dialog returned.
    return m_failed ? 0 : result;
}

void DialogPageWindow::done(int result)
{
    // Values are stored and modalResult set only at the first close, including a reject by Escape.
    if (!m_closed) {
        storeAll();
        m_closed = true;
        page().modalResult = result;
    }
    QDialog::done(result);
}

bool DialogPageWindow::runHandler(const QString& handler, const QString& sender)
{
    // No handler name or no callback counts as success.
    if (handler.isEmpty() || !m_events.call)
        return true;
    storeAll();
    // Blocks buttonClicked and controlEvent while the handler runs, in case widget signals fire
    // meanwhile.
    m_inHandler = true;
    bool ok = false;
    try {
        ok = m_events.call(handler, sender);
    } catch (const std::exception&) {
        ok = false; // a failure must not cross the widgets' event loop
    }
    m_inHandler = false;
    loadAll();
    // A failing handler closes the page as rejected.
    if (!ok) {
        m_failed = true;
        done(QDialog::Rejected);
    }
    return ok;
}

void DialogPageWindow::closeOnModalResult()
{
    // Handlers close the page by leaving a non-zero modalResult.
    if (!m_closed && page().modalResult != 0)
        done(page().modalResult);
}

void DialogPageWindow::activate()
{
    if (m_closed)
        return;
    if (runHandler(page().onActivate, page().name))
        closeOnModalResult();
}

void DialogPageWindow::buttonClicked(int index)
{
    if (m_inHandler || m_closed)
        return;
    const DialogControl& button = page().controls[index];
    // As a form's button: its modal result is set first, so its handler may take it back.
    page().modalResult = button.modalResult;
    const QString handler = button.onClick;
    const QString name = button.name;
    if (runHandler(handler, name))
        closeOnModalResult();
}

void DialogPageWindow::controlEvent(int index, bool change)
{
    if (m_inHandler || m_closed)
        return;
    const DialogControl& c = page().controls[index];
    // change picks onChange, otherwise onClick.
    const QString handler = change ? c.onChange : c.onClick;
    const QString name = c.name;
    if (runHandler(handler, name))
        closeOnModalResult();
}

int DialogPageWindow::keyButton(bool cancel) const
{
    // The first visible button flagged isCancel or isDefault wins; without one, the first visible
    // button whose modalResult is 2 (cancel) or 1 (default) is taken, else -1.
    const std::vector<DialogControl>& controls = m_pages.pages[m_pageIndex].controls;
    int byResult = -1;
    for (size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& c = controls[i];
        if (c.kind != DialogControl::Button || !m_widgets[i]->isVisibleTo(this))
            continue;
        if (cancel ? c.isCancel : c.isDefault)
            return int(i);
        if (byResult < 0 && c.modalResult == (cancel ? 2 : 1))
            byResult = int(i);
    }
    return byResult;
}

bool DialogPageWindow::pressKey(bool cancel)
{
    const int index = keyButton(cancel);
    if (index >= 0) {
        // A disabled key button still swallows the key without being clicked.
        if (m_widgets[index]->isEnabled())
            static_cast<QPushButton*>(m_widgets[index])->click();
        return true;
    }
    // With no cancel button Escape just rejects; with no default button Enter is not consumed and
    // goes on to the widget.
    if (cancel)
        reject();
    return cancel;
}

bool DialogPageWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Drop-down lists and calendars are windows of their own and keep their keys.
    if (!widget || widget->window() != this)
        return false;
    if (isEscapeKey(key))
        return pressKey(true);
    if (!isEnterKey(key))
        return false;
    // Walks up from the widget that got the key: inside a memo Enter stays with it, and a focused
    // push button is clicked itself rather than the default button.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<QPlainTextEdit*>(w))
            return false; // a new line
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return pressKey(false);
}

// Reached when the dialog itself gets the key, e.g. when no child has focus.
void DialogPageWindow::keyPressEvent(QKeyEvent* event)
{
    if (isEscapeKey(event))
        pressKey(true);
    else if (isEnterKey(event))
        pressKey(false);
    else
        QDialog::keyPressEvent(event);
}

void DialogPageWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and the activate handler happen only on the first show.
    if (m_activated)
        return;
    m_activated = true;
    // Focus goes to the first visible, enabled control in tab order.
    for (QWidget* w : m_tabOrder)
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    // The page's handler runs once the dialog's own event loop does, so it may close it.
    QTimer::singleShot(0, this, &DialogPageWindow::activate);
}

} // namespace orvel::report
