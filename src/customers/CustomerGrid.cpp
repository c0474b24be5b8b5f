#include "customers/CustomerGrid.h"

#include "customers/CustomerColumns.h"
#include "customers/CustomerGridModel.h"
#include "customers/GridStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace orvel
{

namespace
{

bool isEnterKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The text of a cell editor the model would refuse for its cell ("" when it fits).
QString refusal(const CustomerGrid* grid, QWidget* editor, const QModelIndex& index)
{
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const CustomerGridModel* model = grid->gridModel();
    if (!line || !model || !index.isValid())
        return {};
    return model->refusedText(index.column(), line->text());
}

// Fills the focused cell green and selected cells yellow (the focus colour wins); Enter
// in a cell editor commits at once and is handed to the grid, so the typed text is the
// cell's value before the grid acts on the key. A text the cell refuses (no number in a
// number column) is said so: after Enter the editor stays open with it, on any other
// way out the cell keeps its old value.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(CustomerGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const QString message = refusal(m_grid, editor, index);
        if (message.isEmpty()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The editor is closing; the message follows once it has gone.
        QPointer<CustomerGrid> grid = m_grid;
        QMetaObject::invokeMethod(
            m_grid,
            [grid, message] {
                if (grid)
                    emit grid->entryRefused(message);
            },
            Qt::QueuedConnection);
    }

    /// Says why the open editor's text is refused, keeping the editor open and focused.
    void refuseInPlace(QWidget* editor, const QString& message)
    {
        QPointer<QWidget> guard = editor;
        m_refusing = true;
        emit m_grid->entryRefused(message);
        m_refusing = false;
        if (guard)
            guard->setFocus();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(opt->widget);
        const bool focused = view && view->currentIndex() == index;
        const bool selected = opt->state & QStyle::State_Selected;
        if (focused || selected) {
            opt->backgroundBrush = focused ? gridstyle::focusedCell() : gridstyle::selectedCell();
            opt->palette.setColor(QPalette::Text, gridstyle::cellText());
        }
        opt->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        // The message box over the editor is no leaving of the cell.
        if (m_refusing && event->type() == QEvent::FocusOut)
            return false;
        if (editor && event->type() == QEvent::KeyPress &&
            isEnterKey(static_cast<QKeyEvent*>(event))) {
            const QString message = refusal(m_grid, editor, m_grid->currentIndex());
            if (!message.isEmpty()) {
                refuseInPlace(editor, message);
                return true;
            }
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit m_grid->enterPressed();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    CustomerGrid* m_grid;
    bool m_refusing = false;
};

} // namespace

CustomerGrid::CustomerGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("CustomerGrid"));
    setAccessibleName(QStringLiteral("고객자료"));
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CellDelegate(this));

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(19);
    rows->setFixedWidth(12);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultSectionSize(DefaultColumnWidth);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(true);

    // Title row and row indicator colours; the selection stays visible without focus.
    setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(91,142,210); color: white; "
                       "border: 1px solid rgb(70,110,170); padding: 1px; }"
                       "QTableView { background: white; gridline-color: rgb(192,192,192); "
                       "selection-background-color: yellow; selection-color: rgb(0,0,2); }"
                       "QTableView:!active { selection-background-color: yellow; }"));
}

void CustomerGrid::setGridModel(CustomerGridModel* model)
{
    m_model = model;
    setModel(model);
    if (m_model)
        m_model->setCellEditing(m_cellEditing);
}

void CustomerGrid::applyColumnLayout()
{
    if (!m_model)
        return;
    QHeaderView* titles = horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const CustomerColumn* known = findCustomerColumn(m_model->fieldName(c));
        const int width = known && known->width > 0 ? known->width : DefaultColumnWidth;
        titles->resizeSection(c, width);
        setColumnHidden(c, known && known->hidden);
    }
}

void CustomerGrid::setCellEditing(bool on)
{
    m_cellEditing = on;
    if (m_model)
        m_model->setCellEditing(on);
    // Typing into a cell (or F2) starts editing it; a double click belongs to the record.
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

bool CustomerGrid::commitEditor()
{
    if (state() != EditingState)
        return true;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor))
        return true;
    const QString message = refusal(this, editor, currentIndex());
    if (!message.isEmpty()) {
        if (auto* delegate = dynamic_cast<CellDelegate*>(itemDelegate()))
            delegate->refuseInPlace(editor, message);
        else
            emit entryRefused(message);
        return false;
    }
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void CustomerGrid::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isEnterKey(event) && modifiers == Qt::NoModifier) {
        emit enterPressed();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier && m_model && m_cellEditing &&
        m_model->isEditable() && currentIndex().isValid() &&
        currentIndex().row() == m_model->rowCount() - 1) {
        // Down typed in a cell editor arrives here: its text counts before the row moves.
        if (commitEditor())
            emit appendRowRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CustomerGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && !event->isAutoRepeat())
        emit downReleased();
    QTableView::keyReleaseEvent(event);
}

void CustomerGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A dialog or popup over the window is no move to another control; a cell editor
    // of this grid is none either.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;
    emit focusLeft();
}

void CustomerGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit recordDoubleClicked();
}

void CustomerGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (previous.isValid() && (!current.isValid() || current.row() != previous.row()))
        emit rowLeft(previous.row());
}

} // namespace orvel
