#pragma once

#include "zipcode/RoadAddress.h"

#include <QAbstractTableModel>
#include <vector>

namespace orvel
{

/// The road-name search result for the result grid: the zip code and the address as it
/// is written (without a detail).
class RoadResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<RoadAddress> rows);
    const RoadAddress* row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<RoadAddress> m_rows;
};

} // namespace orvel
