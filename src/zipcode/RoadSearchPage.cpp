/*
 * Builds the road-name result page that sits inside the zip-code dialog, and runs its search.
 * search() parses the typed text, queries through m_query on the shared connection, hands the rows
 * to RoadResultModel and sets the panel title. chooseRow() copies the grid's current row into
 * m_chosen and the two labels, and zipCode() and address() read that choice back. The page closes
 * nothing itself: its buttons and keys only emit confirmed, cancelled or restartRequested for the
 * owner to act on. m_chosen is reset whenever the rows are replaced, so a choice never outlives
 * the rows it came from.
 */
#include "zipcode/RoadSearchPage.h"

#include "zipcode/ResultGrid.h"
#include "zipcode/RoadResultModel.h"
#include "zipcode/RoadSearch.h"
#include "zipcode/TextTrim.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvel
{

namespace
{

// The button is never a default button, so Enter reaches the event filter below instead of
// pressing a button.
QPushButton* plainButton(const QString& text, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// m_query runs on the same connection that search() opens when needed, and the page owns the
// model.
RoadSearchPage::RoadSearchPage(Connection& connection, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_query(connection, QStringLiteral("RoadFindDB")),
      m_model(new RoadResultModel(this))
{
    setObjectName(QStringLiteral("Find3"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    road_panel = new QGroupBox;
    road_panel->setObjectName(QStringLiteral("road_panel"));
    v->addWidget(road_panel);
    auto* inner = new QVBoxLayout(road_panel);

    road_grid = new QTableView;
    road_grid->setObjectName(QStringLiteral("RoadGrid"));
    road_grid->setAccessibleName(QStringLiteral("도로명 주소 검색 결과"));
    setUpResultGrid(road_grid, m_model);
    // Column 0 is narrowed after the shared grid set-up, which would otherwise decide its width.
    road_grid->setColumnWidth(0, 70);
    road_grid->setMinimumSize(560, 240);
    inner->addWidget(road_grid);

    road_zip = new QLabel;
    road_zip->setObjectName(QStringLiteral("road_zip"));
    road_zip->setStyleSheet(QStringLiteral("color: red;"));
    road_zip->setAccessibleName(QStringLiteral("우편번호"));
    road_base = new QLabel;
    road_base->setObjectName(QStringLiteral("road_base"));
    road_base->setStyleSheet(QStringLiteral("color: navy;"));
    road_base->setAccessibleName(QStringLiteral("도로명 주소"));
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(road_zip);
    chosen->addWidget(road_base, 1);
    inner->addLayout(chosen);

    auto* detailLabel = new QLabel(QStringLiteral("상세주소"));
    road_detail = new QLineEdit;
    road_detail->setObjectName(QStringLiteral("road_detail"));
    road_detail->setPlaceholderText(QStringLiteral("동ㆍ층ㆍ호"));
    detailLabel->setBuddy(road_detail);
    road_detail->setAccessibleName(detailLabel->text());
    road_ok = plainButton(QStringLiteral("확인"), "road_ok");
    road_cancel = plainButton(QStringLiteral("취소"), "road_cancel");
    road_first = plainButton(QStringLiteral("처음으로"), "road_first");
    auto* detail = new QHBoxLayout;
    detail->addWidget(detailLabel);
    detail->addWidget(road_detail, 1);
    detail->addWidget(road_ok);
    detail->addWidget(road_cancel);
    detail->addWidget(road_first);
    inner->addLayout(detail);

    // Tab runs from the grid to the detail field and then across the three buttons.
    QWidget::setTabOrder(road_grid, road_detail);
    QWidget::setTabOrder(road_detail, road_ok);
    QWidget::setTabOrder(road_ok, road_cancel);
    QWidget::setTabOrder(road_cancel, road_first);

    connect(road_ok, &QPushButton::clicked, this, &RoadSearchPage::confirmed);
    connect(road_cancel, &QPushButton::clicked, this, &RoadSearchPage::cancelled);
    connect(road_first, &QPushButton::clicked, this, &RoadSearchPage::restartRequested);
    // A double-click takes the row, just as releasing Enter on the grid does.
    connect(road_grid, &QTableView::doubleClicked, this, [this] { chooseRow(); });
    // Both widgets are filtered so that Enter and Esc on them go through eventFilter().
    road_grid->installEventFilter(this);
    road_detail->installEventFilter(this);
}

RoadSearchPage::Outcome RoadSearchPage::search(const QString& typed)
{
    const RoadSearchTerms terms = RoadSearchTerms::parse(typed);
    // Text that parses to no terms never reaches the database: the page is emptied and titled with
    // a zero count.
    if (terms.isEmpty()) {
        clear();
        road_panel->setTitle(QStringLiteral("0 건이 검색 되었습니다."));
        return Outcome::NotFound;
    }
    std::vector<RoadAddress> rows;
    bool more = false;
    try {
        // The connection is opened only when it is found closed.
        if (!m_connection.isOpen())
            m_connection.open();
        RoadSearch::prepare(m_query, terms);
        m_query.open();
        // "more" comes from the full row count before the rows are read, so the title reports the
        // limit rather than the number of rows read. With a limit of 200 and 350 matches, the
        // title names 200 and asks for more input.
        more = m_query.rowCount() > RoadSearch::limit();
        rows = RoadSearch::read(m_query);
        m_query.close();
    } catch (const std::exception&) {
        m_query.close();
        clear();
        return Outcome::Failed;
    }
    const int found = int(rows.size());
    m_model->setRows(std::move(rows));
    // New rows drop the earlier choice and its labels, but the detail text is kept, unlike in
    // clear().
    m_chosen.reset();
    road_zip->clear();
    road_base->clear();
    road_panel->setTitle(more ? QStringLiteral("%1 건 넘게 검색 되었습니다. 처음 %1 건을 "
                                               "보입니다: 번호나 이름을 더 입력하여 주십시요.")
                                    .arg(RoadSearch::limit())
                              : QStringLiteral("%1 건이 검색 되었습니다.").arg(found));
    // The title is set before this return, so a search that finds nothing still shows its zero
    // count.
    if (found == 0)
        return Outcome::NotFound;
    // The first row is made current so that an Enter release on the grid chooses it without
    // moving.
    road_grid->setCurrentIndex(m_model->index(0, 0));
    return Outcome::Found;
}

void RoadSearchPage::chooseRow()
{
    const QModelIndex current = road_grid->currentIndex();
    // An invalid current index falls back to row 0. A null row, as with an empty grid, leaves the
    // choice and labels unchanged.
    const RoadAddress* row = m_model->row(current.isValid() ? current.row() : 0);
    if (!row)
        return;
    m_chosen = *row;
    road_zip->setText(row->zipCode);
    // The base address is shown with an empty detail; address() adds the typed detail later.
    road_base->setText(roadFullAddress(*row, QString()));
    // Focus moves to the detail field, where pressing Enter confirms.
    road_detail->setFocus();
}

void RoadSearchPage::clear()
{
    // The detail field is emptied too, which search() does not do.
    m_model->setRows({});
    m_chosen.reset();
    road_zip->clear();
    road_base->clear();
    road_detail->clear();
}

QString RoadSearchPage::zipCode() const
{
    // Gives an empty string while nothing is chosen.
    return m_chosen ? m_chosen->zipCode : QString();
}

QString RoadSearchPage::address() const
{
    // With no chosen row, only the trimmed detail text is returned.
    return m_chosen ? roadFullAddress(*m_chosen, road_detail->text())
                    : trimBlanks(road_detail->text());
}

bool RoadSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter and Esc key events are handled; all others go to the base filter.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape)
        return QWidget::eventFilter(watched, event);
    // As on the lot-number page: the grid chooses when Enter is released, the detail
    // field confirms as Enter is typed; Esc cancels the lookup from either.
    if (type == QEvent::KeyRelease) {
        // Only an Enter release on the grid acts. Releases are never consumed.
        if (watched == road_grid && enter)
            chooseRow();
        return false;
    }
    if (escape)
        emit cancelled();
    else if (watched == road_detail)
        emit confirmed();
    // Every Enter or Esc press on either widget is consumed. On the grid an Enter press does
    // nothing, so the row is taken on release, while Esc emits cancelled from either widget.
    return true;
}

} // namespace orvel
