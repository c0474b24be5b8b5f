/*
 * Connects the customer grid's header clicks and the find panel's two clear buttons to the search
 * state kept in the login context. When the panel is expanded, a header click either adds a sort
 * column to ListOrder or, in search mode, asks through a TSQLInF dialog for a condition on that
 * column and appends it to ListCondition. The panel's labels tf_2 and tf_1 show the text built
 * alongside. Every change ends with refreshCustomerList.
 */
#include "customers/search/SearchController.h"

#include "appcore/MainServices.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/FindPanel.h"
#include "customers/search/SearchGrammar.h"
#include "customers/search/TSQLInF.h"
#include "customers/search/ValueList.h"
#include "data/ResidentNumber.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace orvel
{

SearchController::SearchController(MainServices& services, CustomerWorkspace& workspace)
    : QObject(&workspace), m_services(services), m_workspace(workspace)
{
    FindPanel* panel = workspace.findPanel();
    connect(workspace.grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([&] { GridTitleClick(column); }); });
    connect(panel->tfc_1, &QPushButton::clicked, this, [this] { guarded([&] { tfc_1Click(); }); });
    connect(panel->tfc_2, &QPushButton::clicked, this, [this] { guarded([&] { tfc_2Click(); }); });
}

// Ignores the click while the panel is collapsed, for a column outside the model, or before the
// grid has a query.
void SearchController::GridTitleClick(int column)
{
    FindPanel* panel = m_workspace.findPanel();
    if (!panel->isExpanded())
        return;
    const CustomerGridModel* model = m_workspace.gridModel();
    if (column < 0 || column >= model->columnCount() || !model->query())
        return;
    if (panel->isSearchMode())
        searchClick(column);
    else
        indexClick(column);
}

// appendSortColumn edits copies of the order and the label text; both are written back before the
// list reloads.
void SearchController::indexClick(int column)
{
    const CustomerGridModel* model = m_workspace.gridModel();
    LoginContext& ctx = m_services.context();
    QLabel* label = m_workspace.findPanel()->tf_2;
    QString order = ctx.ListOrder;
    QString text = label->text();
    appendSortColumn(order, text, model->fieldName(column),
                     model->headerData(column, Qt::Horizontal).toString());
    ctx.ListOrder = order;
    label->setText(text);
    m_services.refreshCustomerList();
}

void SearchController::searchClick(int column)
{
    const CustomerGridModel* model = m_workspace.gridModel();
    // The column's kind and name come from the query column at the same index as the grid column.
    const ColumnInfo info = model->query()->columns()[size_t(column)];
    const QString title = model->headerData(column, Qt::Horizontal).toString();
    LoginContext& ctx = m_services.context();
    QLabel* label = m_workspace.findPanel()->tf_1;

    TSQLInF dialog(m_services.window());
    dialog.prepare(label->text(), title, info.kind);
    // Not caught here: a failing value list ends the click before the dialog shows.
    // Resident numbers shown masked are not listed either; the user types the number.
    if (dialog.editor() == ValueEditor::ValueBox &&
        !(residentnumber::masked() && residentnumber::isField(info.name)))
        dialog.setValueList(ValueList::load(m_services.db().Temp_Data, ctx.ListSelect,
                                            ctx.ListCondition, info.name));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString valueText = dialog.valueText();
    // An empty value adds no condition and leaves the list as it is.
    if (valueText.isEmpty())
        return;

    Connection& connection = m_services.db().DBConnect;
    const QString op = dialog.selectedOperator();
    // termValue is given the connection's literal quoting, so typed text reaches the condition
    // only in quoted form.
    const QString value = termValue(info.kind, op, valueText, [&](const QString& text) {
        return connection.quoteLiteral(text);
    });
    // The dialog's or choice goes to appendTerm along with the field name, operator and value, and
    // the label gets a matching group.
    ctx.ListCondition = appendTerm(ctx.ListCondition, dialog.orSelected(), info.name, op, value);
    label->setText(label->text() + searchLabelGroup(title, valueText));
    m_services.refreshCustomerList();
}

// Clears every condition, including the duplicate mode and its source, but keeps the sort order.
void SearchController::tfc_1Click()
{
    LoginContext& ctx = m_services.context();
    ctx.DuplicateMode = 0;
    ctx.DuplicateSource.clear();
    m_workspace.findPanel()->tf_1->clear();
    ctx.ListCondition.clear();
    m_services.refreshCustomerList();
}

// Clears only the sort order and its label; conditions stay.
void SearchController::tfc_2Click()
{
    m_workspace.findPanel()->tf_2->clear();
    m_services.context().ListOrder.clear();
    m_services.refreshCustomerList();
}

} // namespace orvel
