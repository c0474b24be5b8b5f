#pragma once

class QAbstractItemModel;
class QTableView;

namespace orvel
{

/// Gives a zip-code result grid its common look: whole-row single selection, read-only,
/// fixed 19-pixel rows without row titles, the last column stretched.
void setUpResultGrid(QTableView* grid, QAbstractItemModel* model);

} // namespace orvel
