/*
 * Accumulates a cross-tab's figures. Each added data row is filed under its row key and column
 * key, which get indexes in first-seen order. Each row updates the summaries of its cell, its row
 * total, its column total and the grand total. sort reorders only the print-order index lists and
 * leaves key indexes and summaries in place; cell maps print positions back to key indexes.
 * CellSummary keeps counts, sum, minimum and maximum, so any CellFunction can be read at the end.
 */
#include "report/objects/CrossTabData.h"

#include "report/expression/DisplayFormatter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvel::report::objects
{

CellFunction cellFunctionFromName(const QString& name)
{
    // Lower-casing happens first, so both CFCount and cfcount lose the prefix. Any unmatched name,
    // including an empty one, becomes Sum.
    QString n = name.trimmed().toLower();
    if (n.startsWith(QLatin1String("cf")))
        n = n.mid(2);
    if (n == QLatin1String("count"))
        return CellFunction::Count;
    if (n == QLatin1String("min"))
        return CellFunction::Min;
    if (n == QLatin1String("max"))
        return CellFunction::Max;
    if (n == QLatin1String("avg") || n == QLatin1String("average"))
        return CellFunction::Avg;
    return CellFunction::Sum;
}

void CellSummary::add(const QVariant& value)
{
    // Null, invalid and blank-text values are not counted at all. A value that is not a finite
    // number still counts in rows, so Count includes text that the other functions ignore.
    if (!value.isValid() || value.isNull() ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return;
    ++rows;
    double d = 0;
    if (!DisplayFormatter::toNumber(value, &d) || !std::isfinite(d))
        return;
    // The first number seeds min and max, so neither starts from its initial zero: values 5 then 3
    // give min 3 and max 5.
    min = numbers == 0 ? d : std::min(min, d);
    max = numbers == 0 ? d : std::max(max, d);
    sum += d;
    ++numbers;
}

QVariant CellSummary::value(CellFunction function) const
{
    // Count answers even when there are no numbers. The other functions give an invalid value in
    // that case, which prints as an empty cell.
    if (function == CellFunction::Count)
        return rows;
    if (numbers == 0)
        return {};
    switch (function) {
    case CellFunction::Min:
        return min;
    case CellFunction::Max:
        return max;
    case CellFunction::Avg:
        // Avg divides by numbers, not rows: the values 4, 6 and "n/a" give 10 / 2 = 5.
        return sum / double(numbers);
    default:
        return sum;
    }
}

CrossTabData::Order CrossTabData::orderFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sodescending") || n == QLatin1String("descending"))
        return Descending;
    if (n == QLatin1String("sonone") || n == QLatin1String("none"))
        return Unsorted;
    // Any unknown name sorts ascending.
    return Ascending;
}

// At least one field is kept, so a cross-tab without cell fields still has one summary per cell.
CrossTabData::CrossTabData(int cellFields) : m_fields(std::max(1, cellFields)) {}

int CrossTabData::keyIndex(const QStringList& key, std::vector<QStringList>* keys,
                           QHash<QStringList, int>* index, std::vector<int>* order)
{
    auto it = index->constFind(key);
    if (it != index->constEnd())
        return *it;
    // A new key takes the next index and is also appended to the print order, so before sort the
    // order is first-seen order.
    const int i = int(keys->size());
    keys->push_back(key);
    index->insert(key, i);
    order->push_back(i);
    return i;
}

void CrossTabData::add(const QStringList& rowKey, const QStringList& columnKey,
                       const QVariantList& values)
{
    const int row = keyIndex(rowKey, &m_rowKeys, &m_rowIndex, &m_rowOrder);
    const int column = keyIndex(columnKey, &m_columnKeys, &m_columnIndex, &m_columnOrder);
    // The cell, its row's total, its column's total and the grand total.
    for (const std::pair<int, int>& at :
         {std::pair(row, column), std::pair(row, -1), std::pair(-1, column), std::pair(-1, -1)}) {
        // operator[] creates the summary vector on first use, and resize gives it m_fields
        // entries.
        std::vector<CellSummary>& cells = m_cells[at];
        cells.resize(size_t(m_fields));
        // A value beyond the end of values reads as an invalid QVariant, which add skips.
        for (int f = 0; f < m_fields; ++f)
            cells[f].add(values.value(f));
    }
}

void CrossTabData::sortKeys(const std::vector<QStringList>& keys, std::vector<int>* order,
                            Order how)
{
    if (how == Unsorted || keys.empty())
        return;
    // A level compares as numbers only when all its keys are numbers: mixing the two
    // comparisons could order a, b, c in a circle.
    qsizetype levels = 0;
    // Keys can have fewer levels than the deepest key. A missing level reads as empty text, which
    // is not a number, so that whole level compares as text.
    for (const QStringList& k : keys)
        levels = std::max(levels, k.size());
    std::vector<bool> numeric(size_t(levels), true);
    std::vector<std::vector<double>> numbers(keys.size(), std::vector<double>(size_t(levels)));
    for (size_t i = 0; i < keys.size(); ++i)
        for (qsizetype l = 0; l < levels; ++l) {
            bool ok = false;
            numbers[i][l] = keys[i].value(l).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(numbers[i][l]))
                numeric[l] = false;
        }
    auto less = [&](int a, int b) {
        for (qsizetype l = 0; l < levels; ++l) {
            int c = 0;
            if (numeric[l]) {
                // As numbers, 9 sorts before 10; as text, 10 would come first.
                c = numbers[a][l] < numbers[b][l] ? -1 : numbers[a][l] > numbers[b][l] ? 1 : 0;
            } else {
                const QString x = keys[a].value(l);
                const QString y = keys[b].value(l);
                // The comparison ignores case first and uses case only as a tie-break, so Abc and
                // abc still get a fixed order.
                c = QString::compare(x, y, Qt::CaseInsensitive);
                if (c == 0)
                    c = QString::compare(x, y, Qt::CaseSensitive);
            }
            if (c != 0)
                return how == Ascending ? c < 0 : c > 0;
        }
        // Equal keys are not less than each other, and stable_sort keeps their first-seen order.
        return false;
    };
    std::stable_sort(order->begin(), order->end(), less);
}

void CrossTabData::sort(Order rows, Order columns)
{
    sortKeys(m_rowKeys, &m_rowOrder, rows);
    sortKeys(m_columnKeys, &m_columnOrder, columns);
}

const CellSummary* CrossTabData::cell(int row, int column, int field) const
{
    // -1 passes through as the total. Other positions index the order lists directly, so they must
    // be within rowCount and columnCount.
    const int r = row < 0 ? -1 : m_rowOrder[row];
    const int c = column < 0 ? -1 : m_columnOrder[column];
    auto it = m_cells.constFind(std::pair(r, c));
    if (it == m_cells.constEnd() || field < 0 || field >= int(it->size()))
        return nullptr;
    return &(*it)[field];
}

} // namespace orvel::report::objects
