/*
 * Handles in-cell entry on the customer grid. It reacts to the grid's Enter, down-release,
 * append-row, row-left and focus-left signals by driving CustomerGridModel between its Browsing,
 * Editing and Inserting states. Enter starts editing or a new row, fills an empty cell from the
 * zip-code lookup or a pick list of stored values, and moves to the next visible column. On the
 * last visible column it saves the row through GridRowWriter. A save that finds the record deleted
 * or changed shows EntryController's messages and keeps the typed values; after each model reset,
 * rows are made editable only when DuplicateMode is not 1.
 */
#include "customers/entry/GridEntry.h"

#include "appcore/MainServices.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/entry/EntryController.h"
#include "customers/entry/EntryStatements.h"
#include "customers/entry/GridRowWriter.h"
#include "customers/entry/TInputF.h"
#include "data/DbError.h"
#include "data/ResidentNumber.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"
#include "zipcode/RunZipLookup.h"

#include <QPointer>

namespace orvel
{

namespace
{

using RowState = CustomerGridModel::RowState;

// Field names matched against model.fieldName to choose which cells a zip lookup fills.
const QString kHomeAddress = QStringLiteral("home_address");
const QString kHomePost = QStringLiteral("home_post");
const QString kOfficeAddress = QStringLiteral("office_address");
const QString kOfficePost = QStringLiteral("office_post");

} // namespace

GridEntry::GridEntry(MainServices& services, CustomerWorkspace& workspace, QObject* parent)
    : QObject(parent), m_services(services), m_grid(*workspace.grid()),
      m_model(*workspace.gridModel())
{
    connect(&m_grid, &CustomerGrid::enterPressed, this,
            [this] { guarded([this] { GridKeyPress(); }); });
    connect(&m_grid, &CustomerGrid::downReleased, this,
            [this] { guarded([this] { GridKeyUp(); }); });
    connect(&m_grid, &CustomerGrid::appendRowRequested, this,
            [this] { guarded([this] { appendRow(); }); });
    connect(&m_grid, &CustomerGrid::rowLeft, this,
            [this](int row) { guarded([this, row] { rowLeft(row); }); });
    connect(&m_grid, &CustomerGrid::entryRefused, this,
            [this](const QString& message) { m_services.msgDlg(message, 0); });
    connect(&m_grid, &CustomerGrid::focusLeft, this, [this] { guarded([this] { focusLeft(); }); });
    // The grouped duplicate view has no single record behind a row: no entry there.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { updateEditable(); });
}

QString GridEntry::duplicateViewText()
{
    return QStringLiteral("중복 자료 보기에서는 자료를 고칠 수 없습니다. 검색초기화 후에 고쳐 "
                          "주십시오.");
}

void GridEntry::updateEditable()
{
    m_model.setRowsEditable(m_services.context().DuplicateMode != 1);
}

int GridEntry::lastColumn() const
{
    // Scans from the right for the first visible column. If all are hidden it returns the last
    // index, which is -1 for a model with no columns.
    for (int c = m_model.columnCount() - 1; c >= 0; --c)
        if (!m_grid.isColumnHidden(c))
            return c;
    return m_model.columnCount() - 1;
}

int GridEntry::nextColumn(int column) const
{
    // Returns column itself when no visible column follows it.
    for (int c = column + 1; c < m_model.columnCount(); ++c)
        if (!m_grid.isColumnHidden(c))
            return c;
    return column;
}

int GridEntry::secondColumn() const
{
    // The first column, no, is hidden: rows start at the second.
    return m_model.columnCount() > 1 ? 1 : 0;
}

void GridEntry::moveTo(int row, int column)
{
    m_grid.setCurrentIndex(m_model.index(row, column));
}

void GridEntry::GridKeyPress()
{
    // Nothing happens unless the grid reports cell editing; in duplicate mode the refusal message
    // is all that happens.
    if (m_grid.cellEditing() && m_services.context().DuplicateMode == 1) {
        m_services.msgDlg(duplicateViewText(), 0);
        return;
    }
    if (!m_grid.cellEditing())
        return;
    if (!m_model.isOpen())
        throw DbError(QStringLiteral("GoDB: 목록이 열려 있지 않아 고칠 수 없습니다."));

    // 1. Into editing, or a new row when the list is empty.
    QModelIndex current = m_grid.currentIndex();
    // When not already inserting: an empty list starts a new row. Otherwise the current row, or
    // row 0 at the second column when none is current, enters editing; a refused beginEdit throws
    // DbError.
    if (m_model.rowState() != RowState::Inserting) {
        if (m_model.rowCount() == 0) {
            const int row = m_model.startInsert();
            moveTo(row, current.isValid() ? current.column() : secondColumn());
        } else {
            if (!current.isValid()) {
                moveTo(0, secondColumn());
                current = m_grid.currentIndex();
            }
            if (!m_model.beginEdit(current.row()))
                throw DbError(QStringLiteral("GoDB: 다른 행을 저장하는 중입니다."));
        }
    }
    current = m_grid.currentIndex();
    // If the model is still browsing after step 1, the key does nothing more.
    if (!current.isValid() || m_model.rowState() == RowState::Browsing)
        return;
    const int row = current.row();
    const int column = current.column();

    // 2-4. An empty cell is filled by the zip-code lookup or the pick list.
    if (m_model.cellText(row, column).isEmpty()) {
        const QString field = m_model.fieldName(column);
        // Either field of a pair triggers the lookup, which fills both cells of the pair in this
        // row.
        if (field == kHomeAddress || field == kHomePost)
            zipLookup(row, kHomeAddress, kHomePost);
        else if (field == kOfficeAddress || field == kOfficePost)
            zipLookup(row, kOfficeAddress, kOfficePost);
        else
            pickList(row, column);
    }

    // 5. Move on; the last column saves the row.
    const bool last = column == lastColumn();
    // Editing: saving on the last column moves to the next row's second column, or stays on the
    // same row at the end of the list; a failed save leaves the cursor on the cell.
    if (m_model.rowState() == RowState::Editing) {
        if (!last) {
            moveTo(row, nextColumn(column));
            return;
        }
        if (!saveRow())
            return;
        moveTo(row + 1 < m_model.rowCount() ? row + 1 : row, secondColumn());
    } else if (m_model.rowState() == RowState::Inserting) {
        // Inserting: a successful save on the last column starts another new row at once, so
        // records can be entered one after another.
        if (!last) {
            moveTo(row, nextColumn(column));
            return;
        }
        if (!saveRow())
            return;
        moveTo(m_model.startInsert(), secondColumn());
    }
}

void GridEntry::GridKeyUp()
{
    // For a UserLevel other than 8, releasing Down discards a row being inserted, filled or not.
    if (m_services.context().UserLevel != 8 && m_model.rowState() == RowState::Inserting)
        m_model.cancelRow();
}

bool GridEntry::saveRow()
{
    // The writer uses the shared Temp_Data query. It may throw DbError, for unstorable text, a
    // refused number or a grid without the no column, and this passes out of saveRow.
    GridRowWriter writer(m_services.db().Temp_Data, m_services.context());
    const StoreOutcome outcome = writer.write(m_model);
    if (outcome == StoreOutcome::Done)
        return true;
    // The record was deleted or changed meanwhile: say so and keep the typed values.
    m_services.msgDlg(outcome == StoreOutcome::RecordGone ? EntryController::recordGoneText()
                                                          : EntryController::changedElsewhereText(),
                      0);
    return false;
}

void GridEntry::zipLookup(int row, const QString& addressField, const QString& zipField)
{
    const std::optional<ZipChoice> choice = RunZipLookup(m_services);
    if (!choice)
        return;
    // Every column whose field name matches is written, so a field shown in two columns gets both.
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const QString field = m_model.fieldName(c);
        if (field == addressField)
            m_model.setCellText(row, c, choice->address);
        else if (field == zipField)
            m_model.setCellText(row, c, choice->zipCode);
    }
}

void GridEntry::pickList(int row, int column)
{
    // Other customers' resident numbers are not offered while they are shown masked.
    const QString field = m_model.fieldName(column);
    const QStringList values =
        residentnumber::masked() && residentnumber::isField(field)
            ? QStringList()
            : EntryStatements(m_services.db().Temp_Data, m_services.context().CustomerTable)
                  .columnValues(field);
    const QString title = m_model.headerData(column, Qt::Horizontal).toString();
    // The QPointer notices if the dialog is destroyed during exec; then no value is read and no
    // cell changes.
    QPointer<TInputF> dialog = new TInputF(title, values, m_services.window());
    const int result = dialog->exec();
    if (!dialog)
        return;
    const QString value = dialog->value();
    delete dialog;
    // Only an accepted dialog writes its value into the cell.
    if (result == QDialog::Accepted)
        m_model.setCellText(row, column, value);
}

void GridEntry::appendRow()
{
    // An unmodified new row is neither saved nor followed by another; a failed save stops here as
    // well.
    if (m_model.rowState() == RowState::Inserting) {
        // On the new row itself: a filled row is saved and the next one started.
        if (!m_model.isModified() || !saveRow())
            return;
    } else if (m_model.rowState() == RowState::Editing) {
        if (!saveRow())
            return;
    }
    const QModelIndex current = m_grid.currentIndex();
    // The new row keeps the current column, or starts at the second column when none is current.
    moveTo(m_model.startInsert(), current.isValid() ? current.column() : secondColumn());
}

void GridEntry::rowLeft(int row)
{
    // m_movingBack makes this ignore any rowLeft raised by MoveBack's own move back to the row.
    if (m_movingBack || m_model.rowState() == RowState::Browsing || m_model.activeRow() != row)
        return;
    if (m_model.rowState() == RowState::Inserting && !m_model.isModified()) {
        m_model.cancelRow();
        return;
    }
    // Leaving a changed row saves it; when that fails, the cursor goes back to it.
    const int column =
        m_grid.currentIndex().isValid() ? m_grid.currentIndex().column() : secondColumn();
    bool saved = false;
    // The destructor runs on a normal return and when saveRow throws. saved is read by reference,
    // so the cursor returns to the row unless the save succeeded.
    struct MoveBack {
        GridEntry& entry;
        const bool& saved;
        int row;
        int column;
        ~MoveBack()
        {
            if (saved)
                return;
            entry.m_movingBack = true;
            entry.moveTo(row, column);
            entry.m_movingBack = false;
        }
    } back{*this, saved, row, column};
    saved = saveRow();
}

void GridEntry::focusLeft()
{
    // An untouched new row is dropped when the grid loses the focus.
    if (m_model.rowState() == RowState::Inserting && !m_model.isModified())
        m_model.cancelRow();
}

} // namespace orvel
