/*
 * Drives the customer entry panel. It wires the panel's expand, save and cancel signals, the
 * workspace delete button and the grid's double click to handlers, each run through guarded. It
 * also turns Return or Enter in fields 1 to 15 into moving on, a zip-code lookup or a save.
 * LoadRecordForEdit fills the panel from the grid's current row and keeps the stored texts in
 * m_loaded and the record number in m_loadedNo. SaveRecord then either inserts or updates through
 * EntryStatements on the Temp_Data query, comparing against what was read. After a successful
 * store the customer list is reloaded and the cursor returns to the same row and column position;
 * creating the controller also creates a GridEntry parented to it.
 */
#include "customers/entry/EntryController.h"

#include "appcore/MainServices.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "customers/entry/EntryStatements.h"
#include "customers/entry/GridEntry.h"
#include "data/ResidentNumber.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"
#include "zipcode/RunZipLookup.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvel
{

namespace
{

// Shown by LoadRecordForEdit and DeleteSelectedRecord when the grid has no rows to act on.
const QString kNoRecords = QStringLiteral("등록된 자료가 없습니다.");

} // namespace

// m_panel is bound once to workspace.entryPanel(), so the workspace must already hold its panel
// when the controller is built; the controller itself is parented to the workspace.
EntryController::EntryController(MainServices& services, CustomerWorkspace& workspace)
    : QObject(&workspace), m_services(services), m_workspace(workspace),
      m_panel(*workspace.entryPanel()), m_gridEntry(new GridEntry(services, workspace, this))
{
    connect(&m_panel, &CollapsiblePanel::expanded, this,
            [this] { guarded([this] { InputPanelPop(); }); });
    connect(m_panel.saveButton, &QPushButton::clicked, this,
            [this] { guarded([this] { SaveRecord(); }); });
    connect(m_panel.cancelButton, &QPushButton::clicked, this,
            [this] { guarded([this] { CancelEntry(); }); });
    connect(workspace.deleteButton(), &QPushButton::clicked, this,
            [this] { guarded([this] { DeleteSelectedRecord(); }); });
    connect(workspace.grid(), &CustomerGrid::recordDoubleClicked, this,
            [this] { guarded([this] { LoadRecordForEdit(); }); });

    // Both the combo box and its line edit are filtered, because key presses typed into an
    // editable combo go to its line edit.
    m_panel.in1->installEventFilter(this);
    if (m_panel.in1->lineEdit())
        m_panel.in1->lineEdit()->installEventFilter(this);
    // Fields 2 to 15 are line edits; eventFilter maps a watched object back to its number over the
    // same range.
    for (int n = 2; n <= 15; ++n)
        m_panel.field(n)->installEventFilter(this);
}

QString EntryController::recordGoneText()
{
    return QStringLiteral("수정하던 자료가 이미 삭제되어 저장하지 못했습니다.");
}

QString EntryController::changedElsewhereText()
{
    return QStringLiteral("다른 곳에서 이 고객 자료를 바꾸었습니다. 저장하지 않았으니 목록을 "
                          "다시 읽은 뒤 고쳐 주세요.");
}

QString EntryController::deleteGoneText()
{
    return QStringLiteral("이 고객 자료는 이미 다른 곳에서 지워졌습니다.");
}

QString EntryController::deleteChangedText()
{
    return QStringLiteral("다른 곳에서 이 고객 자료를 바꾸었습니다. 지우지 않았으니 목록을 "
                          "다시 읽은 뒤 지워 주세요.");
}

// Only a Return or Enter press on one of the sixteen watched objects is consumed (returns true);
// other events, and other keys on those fields, go to the default handling.
bool EntryController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    // number stays 0 when the watched object is none of the fields; the loop stops at the first
    // match.
    int number = 0;
    if (watched == m_panel.in1 || watched == m_panel.in1->lineEdit())
        number = 1;
    for (int n = 2; n <= 15 && number == 0; ++n)
        if (watched == m_panel.field(n))
            number = n;
    if (number == 0)
        return QObject::eventFilter(watched, event);
    guarded([this, number] { enterInField(number); });
    return true;
}

void EntryController::enterInField(int number)
{
    switch (number) {
    // Fields 3 and 4 are the home zip code and address in entryColumns order, 11 and 12 the office
    // pair. Example: Return in an empty field 4 runs the lookup for 3 and 4, then focuses 5; in a
    // filled field 4 it only focuses 5.
    case 3:
    case 4:
        if (m_panel.text(number).isEmpty())
            zipLookup(3, 4);
        moveTo(5);
        break;
    case 11:
    case 12:
        if (m_panel.text(number).isEmpty())
            zipLookup(11, 12);
        moveTo(13);
        break;
    // The last field saves instead of moving, so the highest number default can receive is 14 and
    // moveTo never gets 16.
    case 15:
        SaveRecord();
        break;
    default:
        moveTo(number + 1);
        break;
    }
}

// A cancelled lookup leaves both fields untouched; a choice overwrites both, whatever they held.
void EntryController::zipLookup(int zipField, int addressField)
{
    if (std::optional<ZipChoice> choice = RunZipLookup(m_services)) {
        m_panel.setText(addressField, choice->address);
        m_panel.setText(zipField, choice->zipCode);
    }
}

void EntryController::moveTo(int number)
{
    // Field 1 is the combo box, so its text is selected through its line edit.
    if (number == 1) {
        m_panel.in1->setFocus();
        m_panel.in1->lineEdit()->selectAll();
        return;
    }
    QLineEdit* target = m_panel.field(number);
    target->setFocus();
    target->selectAll();
}

void EntryController::InputPanelPop()
{
    // With no record number in Edit_No and at least one group item, the first item is chosen and
    // its text copied into the edit box; a loaded record's group is left as it is.
    if (m_panel.Edit_No->text().isEmpty() && m_panel.in1->count() > 0) {
        m_panel.in1->setCurrentIndex(0);
        m_panel.in1->setEditText(m_panel.in1->itemText(0));
    }
    m_panel.in1->setFocus();
}

// Falls back to row 0 when the grid has no current index, so callers check rowCount first.
int EntryController::currentRow() const
{
    const QModelIndex current = m_workspace.grid()->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void EntryController::restorePosition(int row, int column)
{
    // A position, not a record; a shorter list keeps the reload's first row.
    CustomerGridModel* model = m_workspace.gridModel();
    // Out-of-range values are ignored, not clamped. Column -1, passed when no cell was current,
    // always returns here. Example: row 7 against a reloaded list of 5 rows sets nothing.
    if (row < 0 || row >= model->rowCount() || column < 0 || column >= model->columnCount())
        return;
    m_workspace.grid()->setCurrentIndex(model->index(row, column));
}

void EntryController::LoadRecordForEdit()
{
    // A double click loads nothing unless UserLevel is 8 and the grid's model is open.
    if (m_services.context().UserLevel != 8)
        return;
    CustomerGridModel* model = m_workspace.gridModel();
    if (!model->isOpen())
        return;
    if (model->rowCount() == 0) {
        m_services.msgDlg(kNoRecords, 0);
        return;
    }
    if (!m_panel.isExpanded())
        m_panel.setExpanded(true);
    m_panel.setCaption(EntryPanel::editTitle());
    const int row = currentRow();
    const QStringList& columns = entryColumns();
    // m_loaded gets each column's raw stored text in entryColumns order, while the panel shows
    // residentnumber::shown of it. SaveRecord relies on both lists lining up index by index.
    m_loaded.clear();
    m_loadedNo.clear();
    for (int n = 1; n <= 15; ++n) {
        m_loaded.append(model->fieldText(row, columns[n - 1]));
        m_panel.setText(n, residentnumber::shown(columns[n - 1], m_loaded.last()));
    }
    // The number goes through toLongLong and back, so " 0042" shows as "42" and non-numeric text
    // as "0". m_loadedNo keeps exactly this display form for SaveRecord to compare.
    m_panel.Edit_No->setText(
        QString::number(model->fieldText(row, QStringLiteral("no")).trimmed().toLongLong()));
    m_loadedNo = m_panel.Edit_No->text();
}

void EntryController::SaveRecord()
{
    // The current cell is captured before anything reloads, so restorePosition can return to the
    // same position.
    const QModelIndex before = m_workspace.grid()->currentIndex();
    const LoginContext& ctx = m_services.context();
    EntryStatements statements(m_services.db().Temp_Data, ctx.CustomerTable);
    QStringList fields;
    for (int n = 1; n <= 15; ++n)
        fields.append(m_panel.text(n));

    // The caption chooses the branch: the register title inserts, any other caption updates record
    // Edit_No.
    if (m_panel.caption() == EntryPanel::registerTitle()) {
        // The duplicate check compares group, name, home zip code and home address as typed; the
        // save goes on only when msgDlg returns 1.
        if (statements.duplicateExists(fields[0], fields[1], fields[2], fields[3])) {
            const QString question = QStringLiteral("[%1][%2][%3][%4] 는 이미 등록 되어 있습니다. "
                                                    "저장 하시겠습니까?")
                                         .arg(fields[0], fields[1], fields[2], fields[3]);
            if (m_services.msgDlg(question, 2) != 1) {
                m_panel.in1->setFocus();
                return;
            }
        }
        // insertRecord throws DbError for a field CP949 cannot encode; nothing below runs then and
        // the panel keeps its text.
        statements.insertRecord(ctx.UserId, fields);
        m_panel.in1->setFocus();
    } else {
        // A blank or non-numeric Edit_No becomes record number 0.
        const qint64 no = m_panel.Edit_No->text().trimmed().toLongLong();
        // The read texts are compared only while Edit_No still shows the number that was loaded.
        // Otherwise loaded is empty and updateRecord matches on no alone.
        const QStringList loaded = m_loadedNo == m_panel.Edit_No->text() ? m_loaded : QStringList();
        // A resident number that was only shown masked and left so keeps its stored value.
        if (loaded.size() == fields.size()) {
            // If a field still equals shown(column, stored) but not the stored text itself, it was
            // left as displayed, so the stored text is written back instead.
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i] != loaded[i] &&
                    fields[i] == residentnumber::shown(entryColumns()[i], loaded[i]))
                    fields[i] = loaded[i];
        }
        // An update that finds no record as it was read must not pass as saved: what
        // was typed stays in the panel.
        const StoreOutcome outcome = statements.updateRecord(ctx.UserId, fields, no, loaded);
        // On failure m_loaded and m_loadedNo stay set, so another save of the same panel still
        // compares against the original read.
        if (outcome != StoreOutcome::Done) {
            m_services.msgDlg(
                outcome == StoreOutcome::RecordGone ? recordGoneText() : changedElsewhereText(), 0);
            return;
        }
        // After a successful update they are cleared, so saving the panel again without reloading
        // compares nothing.
        m_loaded.clear();
        m_loadedNo.clear();
    }
    // Both branches end here: group names and the customer list are reloaded, then the earlier
    // cell position is restored.
    m_services.loadGroupNames();
    m_services.refreshCustomerList();
    // With no current cell before the save, column -1 makes restorePosition do nothing.
    restorePosition(before.isValid() ? before.row() : 0, before.isValid() ? before.column() : -1);
}

void EntryController::CancelEntry()
{
    // Collapses without clearing the panel texts, m_loaded or m_loadedNo.
    m_panel.setExpanded(false);
    m_services.loadGroupNames();
}

void EntryController::DeleteSelectedRecord()
{
    CustomerGridModel* model = m_workspace.gridModel();
    // Nothing to delete must not be reported as a deletion.
    if (!model->isOpen() || model->rowCount() == 0) {
        m_services.msgDlg(kNoRecords, 0);
        return;
    }
    // The confirmation label and the delete's guard use the same three cells of this row, so only
    // the record the user saw can go.
    const int row = currentRow();
    // A new grid row that was never saved has no record to delete: it is discarded,
    // and no deletion is reported.
    if (model->rowState() == CustomerGridModel::RowState::Inserting && row == model->activeRow()) {
        model->cancelRow();
        return;
    }
    const QString label = QStringLiteral("[%1][%2][%3]")
                              .arg(model->fieldText(row, QStringLiteral("group_name")),
                                   model->fieldText(row, QStringLiteral("name")),
                                   model->fieldText(row, QStringLiteral("home_address")));
    // Only a msgDlg result of 1 goes on to the delete.
    if (m_services.msgDlg(label + QStringLiteral(" 을(를) 삭제 하시겠습니까?"), 2) != 1)
        return;
    const QModelIndex before = m_workspace.grid()->currentIndex();
    // Blank or non-numeric text in the no cell becomes 0.
    const qint64 no = model->fieldText(row, QStringLiteral("no")).trimmed().toLongLong();
    const StoreOutcome outcome =
        EntryStatements(m_services.db().Temp_Data, m_services.context().CustomerTable)
            .deleteRecord(no, model->fieldText(row, QStringLiteral("group_name")),
                          model->fieldText(row, QStringLiteral("name")),
                          model->fieldText(row, QStringLiteral("home_address")));
    // On either failure the list is not reloaded and the cursor stays where it was.
    if (outcome != StoreOutcome::Done) {
        m_services.msgDlg(
            outcome == StoreOutcome::RecordGone ? deleteGoneText() : deleteChangedText(), 0);
        return;
    }
    m_services.msgDlg(label + QStringLiteral(" 을(를) 삭제가 완료 되었습니다."), 0);
    m_services.refreshCustomerList();
    restorePosition(before.isValid() ? before.row() : 0, before.isValid() ? before.column() : -1);
}

} // namespace orvel
