/*
 * A flat two-column table model over a vector of road addresses. setRows swaps the whole list
 * inside a model reset, so attached views drop their selection and read every row again.
 */
#include "zipcode/RoadResultModel.h"

namespace orvel
{

void RoadResultModel::setRows(std::vector<RoadAddress> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const RoadAddress* RoadResultModel::row(int index) const
{
    // An out-of-range index gives null rather than throwing, and data() turns that into an empty
    // variant.
    return index >= 0 && size_t(index) < m_rows.size() ? &m_rows[size_t(index)] : nullptr;
}

int RoadResultModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RoadResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RoadResultModel::data(const QModelIndex& index, int role) const
{
    const RoadAddress* a = index.isValid() ? row(index.row()) : nullptr;
    if (!a)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Column 1 is written with an empty detail, so it shows only the base and the note. Screen
        // readers get the same text as the display.
        return index.column() == 0 ? a->zipCode : roadFullAddress(*a, QString());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == 0
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant RoadResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display get nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("우편번호") : QStringLiteral("도로명 주소");
}

} // namespace orvel
