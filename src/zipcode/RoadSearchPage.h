#pragma once

#include "data/Query.h"
#include "zipcode/RoadAddress.h"

#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvel
{

class Connection;
class RoadResultModel;

/// The road-name page of the zip-code lookup: the rows a road-name search found, the
/// chosen address and the detail the user adds to it.
class RoadSearchPage : public QWidget
{
    Q_OBJECT
public:
    enum class Outcome { Found, NotFound, Failed };

    explicit RoadSearchPage(Connection& connection, QWidget* parent = nullptr);

    /// Searches road names, building names and legal dongs (with a building or lot number
    /// when the text ends in one); fills the grid and the panel title.
    Outcome search(const QString& typed);
    /// Takes the grid's current row as the chosen address.
    void chooseRow();
    /// Empties the rows, the choice and the detail.
    void clear();

    QString zipCode() const;
    /// The chosen address written out with the detail; the trimmed detail alone when
    /// nothing was chosen.
    QString address() const;

    QGroupBox* road_panel;
    QTableView* road_grid;
    QLabel* road_zip;
    QLabel* road_base;
    QLineEdit* road_detail;
    QPushButton* road_ok;
    QPushButton* road_cancel;
    QPushButton* road_first;

signals:
    void confirmed();
    void cancelled();
    void restartRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Connection& m_connection;
    Query m_query;
    RoadResultModel* m_model;
    std::optional<RoadAddress> m_chosen;
};

} // namespace orvel
