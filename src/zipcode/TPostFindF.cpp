/*
 * Runs the modal zip-code lookup dialog over three stacked pages. Find1 takes the search text and
 * the mode. Find2 lists rows from the ZipFindDB query. Find3 is the road-name page. search()
 * either queries the lot-number directory itself or hands the text to searchRoads(), which lets
 * RoadSearchPage do the work and switches pages by its outcome. Choosing a row fills the chosen
 * labels, and after accept() the caller reads zipCode() and address(), which look at whichever
 * page is current. Slots that touch the database run inside guarded(), and a database failure
 * shows a message and rejects the dialog.
 */
#include "zipcode/TPostFindF.h"

#include "appcore/MainServices.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"
#include "zipcode/ResultGrid.h"
#include "zipcode/RoadSearchPage.h"
#include "zipcode/TextTrim.h"
#include "zipcode/ZipAddress.h"
#include "zipcode/ZipResultModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvel
{

namespace
{

// Counts both the main Return key and the keypad Enter key as Enter.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QPushButton* plainButton(const QString& text, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the fields' own handlers, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// The window flags give a title bar and a close button only. The result model reads from the same
// ZipFindDB query that search() fills.
TPostFindF::TPostFindF(MainServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_services(services), m_model(new ZipResultModel(services.db().ZipFindDB, this))
{
    setObjectName(QStringLiteral("TPostFindF"));
    setWindowTitle(QStringLiteral("우편번호 및 지번 검색 (Search Zipcode)"));
    setModal(true);

    zip_back = new QStackedWidget;
    zip_back->setObjectName(QStringLiteral("zip_back"));
    Find1 = buildSearchPage();
    Find2 = buildResultPage();
    // The road-name page works on SDBConnect, the connection the lot-number search also opens.
    Find3 = new RoadSearchPage(services.db().SDBConnect);
    zip_back->addWidget(Find1);
    zip_back->addWidget(Find2);
    zip_back->addWidget(Find3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(zip_back);
    // The fixed size constraint stops the user from resizing the dialog; its size follows the
    // layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn_s, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(btn_c, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_first, &QPushButton::clicked, this, [this] { guarded([this] { reset(); }); });
    connect(Find3, &RoadSearchPage::confirmed, this, &QDialog::accept);
    connect(Find3, &RoadSearchPage::cancelled, this, &QDialog::reject);
    connect(Find3, &RoadSearchPage::restartRequested, this,
            [this] { guarded([this] { reset(); }); });
    // toggled fires when mode_road is both checked and unchecked, so either switch refreshes the
    // texts. The two radio buttons share a parent, so they exclude each other.
    connect(mode_road, &QRadioButton::toggled, this, [this] {
        showModeTexts();
        find_name->setFocus();
    });
    connect(resultGrid, &QTableView::doubleClicked, this,
            [this] { guarded([this] { chooseRow(); }); });
    // Both the combo and its line edit are filtered, since typed keys arrive at the line edit that
    // holds focus.
    for (QObject* o : {static_cast<QObject*>(find_name), static_cast<QObject*>(resultGrid),
                       static_cast<QObject*>(find_2), static_cast<QObject*>(find_5),
                       static_cast<QObject*>(find_5->lineEdit())})
        o->installEventFilter(this);

    // The constructor ends in the same state that the "first" button restores.
    reset();
}

QWidget* TPostFindF::buildSearchPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Find1"));
    auto* v = new QVBoxLayout(page);
    m_prompt = new QLabel;
    m_prompt->setAlignment(Qt::AlignCenter);
    m_example = new QLabel;
    m_example->setAlignment(Qt::AlignCenter);
    // The lot-number search is the default; the road-name search is the second choice.
    mode_lot = new QRadioButton(QStringLiteral("지번 주소"));
    mode_lot->setObjectName(QStringLiteral("mode_lot"));
    // Lot-number mode is checked at start, and reset() never changes the mode.
    mode_lot->setChecked(true);
    mode_road = new QRadioButton(QStringLiteral("도로명 주소"));
    mode_road->setObjectName(QStringLiteral("mode_road"));
    auto* modes = new QHBoxLayout;
    modes->addStretch();
    modes->addWidget(mode_lot);
    modes->addWidget(mode_road);
    modes->addStretch();
    find_name = new QLineEdit;
    find_name->setObjectName(QStringLiteral("find_name"));
    find_name->setAccessibleName(QStringLiteral("읍ㆍ면ㆍ동ㆍ리의 이름"));
    find_name->setMinimumWidth(220);
    btn_s = plainButton(QStringLiteral("찾기"), "btn_s");
    btn_c = plainButton(QStringLiteral("취소"), "btn_c");
    auto* row = new QHBoxLayout;
    row->addWidget(find_name, 1);
    row->addWidget(btn_s);
    row->addWidget(btn_c);
    v->addWidget(m_prompt);
    v->addWidget(m_example);
    v->addLayout(row);
    v->addLayout(modes);
    v->addStretch();
    // Tab runs from the search field to the two buttons and then to the mode choices.
    QWidget::setTabOrder(find_name, btn_s);
    QWidget::setTabOrder(btn_s, btn_c);
    QWidget::setTabOrder(btn_c, mode_lot);
    QWidget::setTabOrder(mode_lot, mode_road);
    // Called once here so that the texts match the initial mode before any toggle.
    showModeTexts();
    return page;
}

void TPostFindF::showModeTexts()
{
    // The prompt, the example and the search field's accessible name all follow the checked mode.
    if (mode_road->isChecked()) {
        m_prompt->setText(QStringLiteral("도로명 주소를 검색합니다.\n도로명, 건물명 또는 동 이름을 "
                                         "입력하여 주십시요."));
        m_example->setText(QStringLiteral("( 예: 세종대로 209, 테헤란로, 강남파이낸스센터 )"));
        find_name->setAccessibleName(QStringLiteral("도로명, 건물명 또는 동 이름"));
    } else {
        m_prompt->setText(QStringLiteral("우편번호를 검색합니다.\n찾고자 하는 읍ㆍ면ㆍ동ㆍ리의 "
                                         "이름을 입력하여 주십시요."));
        m_example->setText(QStringLiteral("( 예: 신안동 또는 항곡리 )"));
        find_name->setAccessibleName(QStringLiteral("읍ㆍ면ㆍ동ㆍ리의 이름"));
    }
}

QWidget* TPostFindF::buildResultPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Find2"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    f_panel = new QGroupBox;
    f_panel->setObjectName(QStringLiteral("f_panel"));
    v->addWidget(f_panel);
    auto* inner = new QVBoxLayout(f_panel);

    resultGrid = new QTableView;
    resultGrid->setObjectName(QStringLiteral("ZipGrid"));
    resultGrid->setAccessibleName(QStringLiteral("검색 결과"));
    setUpResultGrid(resultGrid, m_model);
    // The grid is sized after the shared set-up so that the minimum size holds.
    resultGrid->setMinimumSize(480, 240);
    inner->addWidget(resultGrid);

    find_0 = new QLabel;
    find_0->setObjectName(QStringLiteral("find_0"));
    find_0->setStyleSheet(QStringLiteral("color: red;"));
    find_0->setAccessibleName(QStringLiteral("우편번호"));
    find_1 = new QLabel;
    find_1->setObjectName(QStringLiteral("find_1"));
    find_1->setStyleSheet(QStringLiteral("color: navy;"));
    find_1->setAccessibleName(QStringLiteral("주소"));
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(find_0);
    chosen->addWidget(find_1, 1);
    inner->addLayout(chosen);

    auto* detailLabel = new QLabel(QStringLiteral("상세주소"));
    find_2 = new QLineEdit;
    find_2->setObjectName(QStringLiteral("find_2"));
    detailLabel->setBuddy(find_2);
    find_2->setAccessibleName(detailLabel->text());
    find_5 = new QComboBox;
    find_5->setObjectName(QStringLiteral("find_5"));
    find_5->setEditable(true);
    // A typed lot number stays as edit text only; it is never added to the list.
    find_5->setInsertPolicy(QComboBox::NoInsert);
    find_5->setAccessibleName(QStringLiteral("번지"));
    auto* lotLabel = new QLabel(QStringLiteral("번지"));
    btn_ok = plainButton(QStringLiteral("확인"), "btn_ok");
    btn_cancel = plainButton(QStringLiteral("취소"), "btn_cancel");
    btn_first = plainButton(QStringLiteral("처음으로"), "btn_first");
    auto* detail = new QHBoxLayout;
    detail->addWidget(detailLabel);
    detail->addWidget(find_2, 3);
    detail->addWidget(find_5, 1);
    detail->addWidget(lotLabel);
    detail->addWidget(btn_ok);
    detail->addWidget(btn_cancel);
    detail->addWidget(btn_first);
    inner->addLayout(detail);

    QWidget::setTabOrder(resultGrid, find_2);
    QWidget::setTabOrder(find_2, find_5);
    QWidget::setTabOrder(find_5, btn_ok);
    QWidget::setTabOrder(btn_ok, btn_cancel);
    QWidget::setTabOrder(btn_cancel, btn_first);
    return page;
}

void TPostFindF::reset()
{
    // Every page is emptied, including the road-name page, so no earlier choice can be read after
    // a restart.
    zip_back->setCurrentWidget(Find1);
    find_0->clear();
    find_1->clear();
    find_2->clear();
    find_5->clear();
    find_5->setEditText(QString());
    find_name->clear();
    Find3->clear();
    find_name->setFocus();
    // Hangul input is switched on at every reset, including a restart from either result page.
    m_services.setHangeulMode(true);
}

void TPostFindF::search()
{
    // An empty field starts no search. Text made only of spaces is still searched.
    if (find_name->text().isEmpty()) {
        find_name->setFocus();
        return;
    }
    if (mode_road->isChecked()) {
        searchRoads();
        return;
    }
    TMainDB& db = m_services.db();
    Query& zip = db.ZipFindDB;
    int found = 0;
    // beginReload precedes any change to the query, and both exits call endReload so that the
    // model is never left mid-reload.
    m_model->beginReload();
    try {
        if (!db.SDBConnect.isOpen())
            db.SDBConnect.open();
        // The query is closed and its SQL rebuilt on every search.
        zip.close();
        zip.clearSql();
        zip.addLine(QStringLiteral("select no,ZIPCODE,SIDO,GUGUN,DONG,RI,BLDG,ST_BUNJI,ED_BUNJI,"
                                   "ZIPFIND,SEQ,DCode1,DCode2,DCode3,DCode4 from ZipCode where "
                                   "ZIPFIND like :a1 "));
        // "%" and "_" typed keep their pattern meaning; a backslash is only itself.
        QString typed = find_name->text();
        // Only backslashes are doubled, and the text is wrapped in "%" on both sides. For example,
        // a\b becomes the pattern %a\\b%.
        typed.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        zip.setParam(QStringLiteral("a1"), QLatin1Char('%') + typed + QLatin1Char('%'));
        zip.open();
        // The row count of the opened query decides which page comes next.
        found = zip.rowCount();
    } catch (const std::exception&) {
        zip.close();
        m_model->endReload();
        m_services.msgDlg(QStringLiteral("서버와 접속이 되지 않습니다."), 0);
        reject();
        return;
    }
    m_model->endReload();
    // Column visibility and width are applied again after every reload.
    hideUnusedColumns();

    // The title shows the count, zero included.
    f_panel->setTitle(QString::number(found) + QStringLiteral(" 가 검색 되었습니다."));
    if (found > 0) {
        zip_back->setCurrentWidget(Find2);
        // The first row is made current in the grid column that the query gives for ZIPCODE, so an
        // Enter release chooses it.
        resultGrid->setCurrentIndex(m_model->index(0, zip.columnIndex(QStringLiteral("ZIPCODE"))));
        resultGrid->setFocus();
    } else {
        // With no match, the dialog stays on Find1 with an emptied field for another try.
        find_name->clear();
        find_name->setFocus();
    }
}

void TPostFindF::searchRoads()
{
    switch (Find3->search(find_name->text())) {
    // A road-name failure ends the dialog the same way a lot-number failure does.
    case RoadSearchPage::Outcome::Failed:
        m_services.msgDlg(QStringLiteral("서버와 접속이 되지 않습니다."), 0);
        reject();
        return;
    // The dialog stays on Find1, as with a lot-number search that finds nothing.
    case RoadSearchPage::Outcome::NotFound:
        find_name->clear();
        find_name->setFocus();
        return;
    case RoadSearchPage::Outcome::Found:
        // Once Find3 is current, zipCode() and address() read from the road-name page.
        zip_back->setCurrentWidget(Find3);
        Find3->road_grid->setFocus();
        return;
    }
}

void TPostFindF::hideUnusedColumns()
{
    // Each column's visibility comes from the model's own hidden-column rule.
    for (int c = 0; c < m_model->columnCount(); ++c)
        resultGrid->setColumnHidden(c, m_model->isHiddenColumn(c));
    // Column 1 is widened when there are at least two columns; otherwise column 0 is.
    resultGrid->setColumnWidth(m_model->columnCount() > 1 ? 1 : 0, 70);
}

void TPostFindF::chooseRow()
{
    Query& zip = m_services.db().ZipFindDB;
    const QModelIndex current = resultGrid->currentIndex();
    // The grid's row number is used as the query's row position, since the model reads that same
    // query. An invalid index falls back to row 0.
    zip.seek(current.isValid() ? current.row() : 0);
    ZipRow row;
    row.zipCode = zip.fieldAsString(QStringLiteral("ZIPCODE"));
    row.sido = zip.fieldAsString(QStringLiteral("SIDO"));
    row.gugun = zip.fieldAsString(QStringLiteral("GUGUN"));
    row.dong = zip.fieldAsString(QStringLiteral("DONG"));
    row.ri = zip.fieldAsString(QStringLiteral("RI"));
    row.bldg = zip.fieldAsString(QStringLiteral("BLDG"));
    find_0->setText(row.zipCode);
    // Only the zip code and the base address are shown. The lot number is typed separately in
    // find_5.
    find_1->setText(baseAddress(row));
    // The lot number typed for an earlier row is dropped, but the detail text in find_2 is kept.
    find_5->clear();
    find_5->setEditText(QString());
    find_2->setFocus();
}

QString TPostFindF::zipCode() const
{
    // The current page decides which choice is returned.
    if (zip_back->currentWidget() == Find3)
        return Find3->zipCode();
    return find_0->text();
}

QString TPostFindF::address() const
{
    if (zip_back->currentWidget() == Find3)
        return Find3->address();
    // Combines the base address label, the detail and the lot-number text as currently shown.
    return chosenAddress(find_1->text(), find_2->text(), find_5->currentText());
}

bool TPostFindF::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = isEnter(key);
    const bool escape = key->key() == Qt::Key_Escape;
    if (!enter && !escape)
        return QDialog::eventFilter(watched, event);

    // The search field and the result grid act when the key is released.
    if (watched == find_name || watched == resultGrid) {
        // These two widgets act on release. An Enter release in the search field searches, Esc
        // there rejects, and Enter on the grid chooses the row. An Esc release on the grid does
        // nothing here. Only presses in the search field are consumed.
        if (type == QEvent::KeyRelease) {
            if (watched == find_name && enter)
                guarded([this] { search(); });
            else if (watched == find_name && escape)
                reject();
            else if (enter)
                guarded([this] { chooseRow(); });
        }
        // The press must not reach the dialog (it would close it on Esc before the
        // release arrives, which is the same result, but keep one path).
        return type == QEvent::KeyPress && watched == find_name;
    }
    // The detail and lot-number fields act as the key is typed.
    if (type != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // On a press, Esc rejects. Enter in the detail field moves to the lot-number field with its
    // text selected, so typing replaces it. Enter in the combo or its line edit accepts.
    if (escape) {
        reject();
    } else if (watched == find_2) {
        find_5->setFocus();
        find_5->lineEdit()->selectAll();
    } else {
        accept();
    }
    // Every Enter or Esc press handled here is consumed.
    return true;
}

} // namespace orvel
