/*
 * Attaches the model and then sets selection, editing and header behaviour on the view. The row
 * height holds only because the vertical resize mode is set to Fixed first.
 */
#include "zipcode/ResultGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace orvel
{

void setUpResultGrid(QTableView* grid, QAbstractItemModel* model)
{
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this off, Tab moves focus out of the grid instead of from cell to cell.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(19);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace orvel
