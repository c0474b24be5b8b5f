/*
 * A modeless dialog that lists the report forms stored in the RPTList table for one chosen kind
 * and lets the user add, change or delete them. readKinds fills the kind combo and two hidden
 * lists (codes and stored statements), which stay in step by position. reloadForms then reads the
 * forms whose RL_Code2 equals the chosen kind's code into a grid whose hidden columns carry no,
 * the codes and the SQL. The entry panel's title doubles as the mode: modeNew inserts, while
 * modeChange (set by editCurrent, which also keeps the row's no in a hidden label) updates by that
 * no. Saving writes the row, opens RPTDB with the design statement, loads or creates the template
 * file in the data folder and opens the designer. When the dialog finishes, it asks the services
 * to reload the print form list and deletes itself.
 */
#include "printing/catalogue/TReportListF.h"

#include "appcore/MainServices.h"
#include "data/StorableText.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"
#include "printing/ReportObjects.h"
#include "printing/catalogue/SearchAndReplace.h"
#include "printing/catalogue/SqlPanel.h"
#include "report/designer/ReportDesigner.h"
#include "report/preview/FileChooser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>

namespace orvel
{

namespace
{

// Field names in grid column order. cell() maps a name to its column through this list, and
// reloadForms reads query columns by these names, so the header labels set in buildUi must follow
// the same order.
const QStringList gridColumns{QStringLiteral("no"),       QStringLiteral("RL_Code"),
                              QStringLiteral("RL_Code2"), QStringLiteral("RL_Name"),
                              QStringLiteral("RL_File"),  QStringLiteral("RL_SQL")};

// save compares the entry panel's title with these two strings to decide between insert and
// update, so the title text is the mode state.
const QString modeNew = QStringLiteral("등록");
const QString modeChange = QStringLiteral("수정");

/// Connects a button to an action whose errors go to the handler of last resort.
template <class F> void onClick(QAbstractButton* button, QObject* context, F f)
{
    // f is copied into the slot. context ties the connection's lifetime to that object, so the
    // action stops firing once context is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, context, [f] { guarded(f); });
}

} // namespace

TReportListF::TReportListF(MainServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("TReportListF"));
    setWindowTitle(QStringLiteral("양식 관리"));
    setModal(false);
    // Order matters: buildUi creates the combo that readKinds fills, reloadForms filters by the
    // kind readKinds selected, and resetEntry uses the SQL panel that buildUi made.
    buildUi();
    readKinds();
    reloadForms();
    resetEntry();
    // The SQL panel waits for a kind to be chosen, even when the first kind is the SQL kind.
    m_sql->hide();
    // reloadForms may have set SqlHeight when the first kind is the SQL kind; with the panel
    // hidden, the height goes back to NormalHeight.
    setFixedHeight(NormalHeight);
    // finished fires for accept, reject and closing the window. The dialog then schedules its own
    // deletion, which is why showCatalogue treats an invisible instance as gone.
    connect(this, &QDialog::finished, this, [this] {
        guarded([this] { m_services.loadPrintFormList(); });
        deleteLater();
    });
}

void TReportListF::buildUi()
{
    auto* list = new QGroupBox(QStringLiteral("양식"), this);
    list->setObjectName(QStringLiteral("FormListPanel"));
    m_grid = new QTableWidget(0, int(gridColumns.size()), list);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("no"), QStringLiteral("RL_Code"),
                                       QStringLiteral("RL_Code2"), QStringLiteral("양식명"),
                                       QStringLiteral("양식 파일명"), QStringLiteral("RL_SQL")});
    // Only the name (3) and file (4) columns show. The hidden columns hold no, RL_Code, RL_Code2
    // and RL_SQL, which editCurrent and deleteCurrent read back.
    for (int c : {0, 1, 2, 5})
        m_grid->setColumnHidden(c, true);
    m_grid->setColumnWidth(3, 167);
    m_grid->setColumnWidth(4, 193);
    // Read-only cells, whole-row and single selection, so currentRow names exactly one form.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_edit = new QPushButton(modeChange, list);
    m_edit->setObjectName(QStringLiteral("btn_edit"));
    m_delete = new QPushButton(QStringLiteral("삭제"), list);
    m_delete->setObjectName(QStringLiteral("btn_delete"));
    auto* listLayout = new QGridLayout(list);
    listLayout->addWidget(m_grid, 0, 0, 1, 3);
    listLayout->addWidget(m_edit, 1, 1);
    listLayout->addWidget(m_delete, 1, 2);
    listLayout->setColumnStretch(0, 1);

    m_entry = new QGroupBox(modeNew, this);
    m_entry->setObjectName(QStringLiteral("EntryPanel"));
    m_kinds = new QComboBox(m_entry);
    m_kinds->setObjectName(QStringLiteral("cb_kind"));
    m_kinds->setEditable(false);
    m_name = new QLineEdit(m_entry);
    m_name->setObjectName(QStringLiteral("ed_name"));
    m_file = new QLineEdit(m_entry);
    m_file->setObjectName(QStringLiteral("ed_file"));
    m_browse = new QToolButton(m_entry);
    m_browse->setObjectName(QStringLiteral("btn_browse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setFocusPolicy(Qt::StrongFocus);
    m_save = new QPushButton(QStringLiteral("저장 및 편집"), m_entry);
    m_save->setObjectName(QStringLiteral("btn_save"));
    m_cancel = new QPushButton(QStringLiteral("취소"), m_entry);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    // Holds the edited row's no while in modeChange; heldNo reads it back for the update's where
    // clause.
    m_no = new QLabel(m_entry);
    m_no->setObjectName(QStringLiteral("lb_no"));
    m_no->hide();
    auto* entryLayout = new QGridLayout(m_entry);
    const QList<std::pair<QString, QWidget*>> rows{{QStringLiteral("양식종류"), m_kinds},
                                                   {QStringLiteral("양식명"), m_name},
                                                   {QStringLiteral("양식파일명"), m_file}};
    for (int r = 0; r < rows.size(); ++r) {
        auto* label = new QLabel(rows[r].first, m_entry);
        label->setBuddy(rows[r].second);
        entryLayout->addWidget(label, r, 0);
        // The file editor spans one column so the browse button fits at column 2 of row 2; the
        // kind and name rows span both columns.
        entryLayout->addWidget(rows[r].second, r, 1, 1, r == 2 ? 1 : 2);
    }
    entryLayout->addWidget(m_browse, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    entryLayout->addLayout(buttons, 3, 0, 1, 3);
    // An empty stretching row 4 keeps the fields packed at the top of the panel.
    entryLayout->setRowStretch(4, 1);

    // The panel gets the same Temp_Data query that readKinds, save and deleteCurrent reuse.
    m_sql = new SqlPanel(m_services.db().Temp_Data, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(list, 0, 0);
    layout->addWidget(m_entry, 0, 1);
    // Spans both columns under the list and the entry; reloadForms shows it only for the SQL kind.
    layout->addWidget(m_sql, 1, 0, 1, 2);
    layout->setRowStretch(0, 1);
    resize(760, NormalHeight);

    // Without autoDefault, pressing Enter in the dialog does not trigger whichever push button is
    // the default.
    for (QPushButton* b : {m_edit, m_delete, m_save, m_cancel})
        b->setAutoDefault(false);
    // activated fires only on a user choice, not on the setCurrentIndex in readKinds, so loading
    // the kinds does not reload the list a second time.
    connect(m_kinds, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { chooseKind(index); }); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { editCurrent(); }); });
    onClick(m_edit, this, [this] { editCurrent(); });
    onClick(m_delete, this, [this] { deleteCurrent(); });
    onClick(m_save, this, [this] { save(); });
    onClick(m_cancel, this, [this] { resetEntry(); });
    onClick(m_browse, this, [this] { browseFile(); });
    // From the grid: Enter changes the current form, Delete deletes it.
    auto* enter =
        new QShortcut(QKeySequence(Qt::Key_Return), m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] { guarded([this] { editCurrent(); }); });
    // WidgetShortcut limits both keys to when the grid has focus, so Delete in a line edit still
    // edits text.
    auto* del = new QShortcut(QKeySequence::Delete, m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, [this] { guarded([this] { deleteCurrent(); }); });
    setTabOrder(m_grid, m_edit);
    setTabOrder(m_edit, m_delete);
    setTabOrder(m_delete, m_kinds);
    setTabOrder(m_kinds, m_name);
    setTabOrder(m_name, m_file);
    setTabOrder(m_file, m_browse);
    setTabOrder(m_browse, m_save);
    setTabOrder(m_save, m_cancel);
}

QString TReportListF::heldNo() const
{
    return m_no->text();
}

// The entry panel's title is the mode: modeNew or modeChange.
QString TReportListF::mode() const
{
    return m_entry->title();
}

// Every RPTList row with RL_Code other than 0 becomes a kind. save inserts forms with RL_Code 0,
// so this query separates kinds from forms.
void TReportListF::readKinds()
{
    Query& q = m_services.db().Temp_Data;
    q.close();
    q.clearSql();
    q.addLine(QStringLiteral("select RL_Code, RL_Code2, RL_Name, RL_SQL from RPTList"));
    q.addLine(QStringLiteral("where RL_Code <> :a1"));
    q.addLine(QStringLiteral("order by RL_Name"));
    q.setParam(QStringLiteral(":a1"), 0);
    q.open();
    m_kinds->clear();
    m_kindCodes.clear();
    m_kindStatements.clear();
    // The three lists are appended together, so index i of the combo, m_kindCodes and
    // m_kindStatements describe the same kind.
    for (q.first(); !q.eof(); q.next()) {
        m_kinds->addItem(q.fieldAsString(QStringLiteral("RL_Name")));
        m_kindCodes << q.fieldAsString(QStringLiteral("RL_Code"));
        m_kindStatements << q.fieldAsString(QStringLiteral("RL_SQL"));
    }
    q.close();
    // With no kinds the index is -1, and currentKindCode then answers an empty string.
    m_kinds->setCurrentIndex(m_kindCodes.isEmpty() ? -1 : 0);
}

QString TReportListF::currentKindCode() const
{
    const int index = m_kinds->currentIndex();
    // Empty when nothing is chosen. Callers convert it with toInt, which gives 0, so the grid then
    // lists rows with RL_Code2 = 0.
    return index >= 0 && index < m_kindCodes.size() ? m_kindCodes.at(index) : QString();
}

void TReportListF::chooseKind(int index)
{
    // The hidden lists follow the kind list by position.
    if (m_kinds->currentIndex() != index)
        m_kinds->setCurrentIndex(index);
    // Reloading also shows or hides the SQL panel for the chosen kind.
    reloadForms();
}

void TReportListF::reloadForms()
{
    // Emptied first, so a failing query leaves an empty grid rather than the previous kind's rows.
    m_grid->setRowCount(0);
    try {
        Query& q = m_services.db().RPTListDB;
        q.close();
        q.clearSql();
        q.addLine(QStringLiteral("select no, RL_Code, RL_Code2, RL_Name, RL_File, RL_SQL"));
        q.addLine(QStringLiteral("from RPTList"));
        q.addLine(QStringLiteral("where RL_Code2 = :a1"));
        q.addLine(QStringLiteral("Order by RL_Name"));
        q.setParam(QStringLiteral(":a1"), currentKindCode().toInt());
        q.open();
        m_grid->setRowCount(q.rowCount());
        // Each cell is fetched by its gridColumns name through columnIndex, so the select's column
        // order need not match the grid's.
        for (int r = 0; r < q.rowCount(); ++r)
            for (int c = 0; c < gridColumns.size(); ++c)
                m_grid->setItem(r, c,
                                new QTableWidgetItem(q.text(r, q.columnIndex(gridColumns[c]))));
    } catch (...) {
        // The list stays empty; nothing is reported.
    }
    // Each time the SQL kind's list is reloaded, the SQL panel's choice is cleared; the dialog
    // height switches together with the panel's visibility.
    const bool sqlKind = currentKindCode().toInt() == SqlKind;
    if (sqlKind)
        m_sql->clearChoice();
    m_sql->setVisible(sqlKind);
    setFixedHeight(sqlKind ? SqlHeight : NormalHeight);
}

// Returns to new-form mode. The kind combo is enabled again because a new form takes its kind from
// it.
void TReportListF::resetEntry()
{
    m_name->clear();
    m_file->clear();
    m_no->clear();
    m_sql->setStatement({});
    m_entry->setTitle(modeNew);
    m_kinds->setEnabled(true);
}

QString TReportListF::cell(int row, const QString& column) const
{
    // A name missing from gridColumns gives index -1, for which item returns null, so the answer
    // is an empty string, as it is for an empty cell.
    const QTableWidgetItem* item = m_grid->item(row, int(gridColumns.indexOf(column)));
    return item ? item->text() : QString();
}

void TReportListF::editCurrent()
{
    // With no current row (-1) nothing changes.
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    m_entry->setTitle(modeChange);
    m_no->setText(cell(row, QStringLiteral("no")));
    // The kind is locked while changing because save's update writes only name, file and SQL,
    // never RL_Code2.
    m_kinds->setEnabled(false);
    m_name->setText(cell(row, QStringLiteral("RL_Name")));
    m_file->setText(cell(row, QStringLiteral("RL_File")));
    m_sql->setStatement(cell(row, QStringLiteral("RL_SQL")));
}

void TReportListF::browseFile()
{
    // The dialog starts in the working folder, so the data folder is made that for a moment.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_services.context().DataDir);
    const QString path = report::FileChooser::openFile(this, QStringLiteral("양식 파일"),
                                                       QStringLiteral("양식 (*.fr3)"));
    // The previous folder is restored right after the dialog, also when nothing was chosen.
    QDir::setCurrent(previous);
    // An empty path means nothing was chosen; the field keeps its text.
    if (!path.isEmpty())
        m_file->setText(path);
}

namespace
{

// A NUL or another control character cannot stand in a file name the template is made
// under (the file system cuts the name at a NUL, other systems refuse them all).
void requirePlainFileName(const QString& field, const QString& fileName)
{
    // Example: a tab (0x09) or DEL (0x7F) in the name throws DbError naming the field; a space
    // (0x20) and everything above it except 0x7F pass.
    for (const QChar c : fileName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw DbError(field + QStringLiteral(": 파일 이름에 쓸 수 없는 글자(제어 문자)가 "
                                                 "있습니다."));
}

} // namespace

void TReportListF::save()
{
    // Taken before the question, so the same row can be selected again after reloadForms.
    const int row = m_grid->currentRow();
    const QString question = m_kinds->currentText() + QStringLiteral("의 ") + m_name->text() +
                             QStringLiteral("을(를) 저장 하시겠습니까?");
    // Only an answer of 1 writes. Any other answer skips to the reload and reset below.
    if (m_services.msgDlg(question, 2) == 1) {
        // Only the name part is kept. A path such as data/forms/a.fr3 from browseFile is stored
        // and shown as a.fr3, and openTemplate puts DataDir in front again.
        const QString fileName = QFileInfo(m_file->text()).fileName();
        m_file->setText(fileName);
        const bool sqlKind = currentKindCode().toInt() == SqlKind;
        const int kindIndex = m_kinds->currentIndex();
        // For the SQL kind the statement comes from the SQL panel. For other kinds it is the
        // kind's own RL_SQL from the parallel list, or empty when no kind is chosen.
        const QString statement = sqlKind ? m_sql->statement()
                                  : kindIndex >= 0 && kindIndex < m_kindStatements.size()
                                      ? m_kindStatements.at(kindIndex)
                                      : QString();
        // The checks run before the query is built, so one that throws stops the save before
        // anything is written.
        requireCp949(QStringLiteral("양식명"), m_name->text());
        requireCp949(QStringLiteral("양식파일명"), fileName);
        requirePlainFileName(QStringLiteral("양식파일명"), fileName);
        requireCp949(QStringLiteral("SQL"), statement);
        Query& q = m_services.db().Temp_Data;
        q.close();
        q.clearSql();
        if (mode() == modeNew) {
            q.addLine(QStringLiteral("insert into RPTList (RL_Code, RL_Code2, RL_Name, RL_File, "
                                     "RL_SQL)"));
            q.addLine(QStringLiteral("values (:a1, :a2, :a3, :a4, :a5)"));
            // RL_Code 0 marks the row as a form, which readKinds skips, and RL_Code2 links it to
            // the chosen kind.
            q.setParam(QStringLiteral(":a1"), 0);
            q.setParam(QStringLiteral(":a2"), currentKindCode().toInt());
            q.setParam(QStringLiteral(":a3"), m_name->text());
            q.setParam(QStringLiteral(":a4"), fileName);
            q.setParam(QStringLiteral(":a5"), statement);
        } else {
            q.addLine(QStringLiteral("update RPTList set RL_Name = :a1, RL_File = :a2, "
                                     "RL_SQL = :a3"));
            // The row is found by the no that editCurrent kept in m_no.
            q.addLine(QStringLiteral("where no = :a4"));
            q.setParam(QStringLiteral(":a1"), m_name->text());
            q.setParam(QStringLiteral(":a2"), fileName);
            q.setParam(QStringLiteral(":a3"), statement);
            q.setParam(QStringLiteral(":a4"), heldNo().toLongLong());
        }
        q.exec();
        // For the SQL kind, the designer's rows come from the panel's statement passed through
        // SearchAndReplace on "&". Other kinds use CatalogueSelect, which showCatalogue copied
        // from ListSelect.
        prepareDesignData(sqlKind ? SearchAndReplace(m_sql->statement(), QStringLiteral("&"), {})
                                  : m_services.context().CatalogueSelect);
        // The template is loaded and RPTDB bound before the designer opens on TR_View.
        openTemplate(fileName);
        ReportObjects& reports = m_services.reports();
        reports.bindRptdb();
        report::showDesigner(reports.TR_View, this, reports.TR_Edit);
    }
    // Also reached after a declined question, so the grid is refreshed and the entry returns to
    // new-form mode.
    reloadForms();
    returnToRow(row);
    resetEntry();
}

void TReportListF::prepareDesignData(const QString& statement)
{
    Query& rptdb = m_services.db().RPTDB;
    // Closed before the new SQL is set, so the previous result is dropped first.
    rptdb.close();
    rptdb.setSql(statement);
    rptdb.open();
}

void TReportListF::openTemplate(const QString& fileName)
{
    // The file name is appended directly, so DataDir needs its trailing separator: "data/" and
    // "a.fr3" give "data/a.fr3".
    const QString path = m_services.context().DataDir + fileName;
    report::Report& view = m_services.reports().TR_View;
    // loadTemplate answers false only when no file, including one differing in case, exists. The
    // emptied report is then saved there and read back, so its templatePath is set for the
    // designer.
    if (!view.loadTemplate(path)) {
        // A new form starts from an empty template of its own.
        view.saveTemplate(path);
        view.loadTemplate(path);
    }
}

void TReportListF::returnToRow(int row)
{
    // Column 3 is the visible name column. A row past the end, such as row 4 after the last of
    // five rows is deleted, leaves no current cell.
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->setCurrentCell(row, 3);
}

void TReportListF::deleteCurrent()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    if (m_services.msgDlg(
            cell(row, QStringLiteral("RL_Name")) + QStringLiteral(" 양식을 하시겠습니까?"), 2) != 1)
        return;
    Query& q = m_services.db().Temp_Data;
    q.close();
    q.clearSql();
    q.addLine(QStringLiteral("delete from RPTList where no = :a1"));
    // The row to delete is found through the hidden no column.
    q.setParam(QStringLiteral(":a1"), cell(row, QStringLiteral("no")).toLongLong());
    q.exec();
    reloadForms();
    returnToRow(row);
    m_services.msgDlg(QStringLiteral("정상적으로 삭제 되었습니다."), 0);
}

// Keeps at most one catalogue through the caller's QPointer. A visible one is raised and
// activated; otherwise a new one is parented to the main window and centred on the primary
// screen's available area.
void showCatalogue(MainServices& services, QPointer<TReportListF>& single)
{
    LoginContext& ctx = services.context();
    // Copied on every call, so save's design data for non-SQL kinds follows the current
    // ListSelect.
    ctx.CatalogueSelect = ctx.ListSelect;
    // A catalogue closed but not yet destroyed counts as gone.
    if (single && !single->isVisible()) {
        single->deleteLater();
        single = nullptr;
    }
    if (!single) {
        single = new TReportListF(services, services.window());
        // Without a primary screen the dialog keeps its default position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = single->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            single->move(frame.topLeft());
        }
    }
    single->show();
    single->raise();
    single->activateWindow();
}

} // namespace orvel
