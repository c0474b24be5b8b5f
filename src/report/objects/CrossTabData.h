#pragma once

// The numbers of a cross-tab: the distinct row and column keys of a data set (one value
// per field level) and, for each pair and for the totals, a summary of each cell field.

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace orvel::report::objects
{

/// How a cell summarises the values of its rows.
enum class CellFunction { Sum, Count, Min, Max, Avg };

/// A cell function from its template name ("cfSum", "cfCount", "cfMin", "cfMax", "cfAvg",
/// also without the prefix, any case); sum when unknown.
CellFunction cellFunctionFromName(const QString& name);

/// The running summary of one cell field's values in one cell.
struct CellSummary {
    qint64 rows = 0;    // values that were not empty
    qint64 numbers = 0; // of those, the ones that read as numbers
    double sum = 0, min = 0, max = 0;

    void add(const QVariant& value);
    /// The cell's value; invalid when no row reached the cell (an empty cell).
    QVariant value(CellFunction function) const;
};

/// Row and column keys with the summaries of every cell, row total, column total and the
/// grand total.
class CrossTabData
{
public:
    enum Order { Ascending, Descending, Unsorted };
    static Order orderFromName(const QString& name); // soAscending (default), soDescending, soNone

    explicit CrossTabData(int cellFields);

    void add(const QStringList& rowKey, const QStringList& columnKey, const QVariantList& values);
    /// Puts the keys in print order: by each level in turn, numbers as numbers when every
    /// key of the level is one, text ignoring case; Unsorted keeps the order of first rows.
    void sort(Order rows, Order columns);

    int rowCount() const { return int(m_rowOrder.size()); }
    int columnCount() const { return int(m_columnOrder.size()); }
    const QStringList& rowKey(int row) const { return m_rowKeys[m_rowOrder[row]]; }
    const QStringList& columnKey(int column) const { return m_columnKeys[m_columnOrder[column]]; }
    /// The summary of a cell field for a row and column in print order; -1 stands for the
    /// total over that axis. nullptr when no row reached it.
    const CellSummary* cell(int row, int column, int field) const;

private:
    int keyIndex(const QStringList& key, std::vector<QStringList>* keys,
                 QHash<QStringList, int>* index, std::vector<int>* order);
    static void sortKeys(const std::vector<QStringList>& keys, std::vector<int>* order, Order how);

    int m_fields;
    std::vector<QStringList> m_rowKeys, m_columnKeys;
    QHash<QStringList, int> m_rowIndex, m_columnIndex;
    std::vector<int> m_rowOrder, m_columnOrder;                   // print order -> key index
    QHash<std::pair<int, int>, std::vector<CellSummary>> m_cells; // key indexes, -1 = total
};

} // namespace orvel::report::objects
