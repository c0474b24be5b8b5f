// The road-name search of the zip-code lookup: the address as written from a building's
// row, and the search, choice and confirmation in the dialog against the demo's rows.
#include "AppHarness.h"
#include "ModalDriver.h"
#include "app/TMainF.h"
#include "data/TMainDB.h"
#include "zipcode/RoadAddress.h"
#include "zipcode/RoadSearch.h"
#include "zipcode/RoadSearchPage.h"
#include "zipcode/RunZipLookup.h"
#include "zipcode/TPostFindF.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

// Arms the modal driver before RunZipLookup, so the drive runs inside the dialog's own event loop
// and RunZipLookup then returns what the dialog chose. If no TPostFindF became modal, whenModal
// closes whatever was modal after five seconds and only a warning is logged; the caller's checks
// on the returned choice then fail the test.
std::optional<ZipChoice> lookup(AppHarness& app, std::function<void(TPostFindF*)> drive)
{
    bool seen = false;
    // The step is moved into the driver; `seen` is set only when a TPostFindF was found and the
    // step actually ran.
    whenModal<TPostFindF>(std::move(drive), &seen);
    std::optional<ZipChoice> choice = RunZipLookup(app.window());
    if (!seen)
        qWarning("the lookup dialog never became modal");
    return choice;
}

// Clicks the road switch first, so the typed text goes to the road-name search rather than the
// default lot-number search. Return in find_name starts the search: the tests expect page Find3 on
// a match and Find1 on none.
void searchRoads(TPostFindF* d, const QString& text)
{
    QTest::mouseClick(d->mode_road, Qt::LeftButton);
    d->find_name->setText(text);
    QTest::keyClick(d->find_name, Qt::Key_Return);
}

// Returns the first row whose column 0 equals `zip` exactly and whose column 1 starts with
// `addressStart`, or -1 if none does. With the default empty `addressStart` any address matches,
// so rowOf(grid, "06236") picks the first row with that zip whatever its address.
int rowOf(QTableView* grid, const QString& zip, const QString& addressStart = {})
{
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == zip &&
            m->index(r, 1).data().toString().startsWith(addressStart))
            return r;
    return -1;
}

} // namespace

class TestZipRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writtenAddress_data();
    void writtenAddress();
    void searchTerms_data();
    void searchTerms();
    void lotNumberSearchIsTheDefault();
    void chooseAndConfirmByKeys();
    void chooseByMouseAndConfirmByButton();
    void searchFinds_data();
    void searchFinds();
    void noMatchStaysOnTheSearchPage();
    void escapeInDetailCancels();
    void startAgainKeepsTheRoadSwitch();

private:
    std::unique_ptr<MemberFixture> m_fixture;
    std::unique_ptr<AppHarness> m_app;
};

void TestZipRoad::initTestCase()
{
    // Static because a lambda with no captures is the only kind that converts to the
    // QtMessageHandler function pointer; the previous handler is reached through this variable
    // instead of a capture.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Drops only this one platform warning and passes every other message on to the
            // handler that was installed before.
            if (!text.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, text);
        });
}

void TestZipRoad::init()
{
    m_fixture = std::make_unique<MemberFixture>();
    // The demo road-address rows are loaded before the harness starts, so the program opens
    // against a database that already holds them.
    m_fixture->members.load(QStringLiteral("sql/demo/roadaddress_data.sql"));
    m_app = std::make_unique<AppHarness>();
    m_app->start(m_fixture->deployment());
}

void TestZipRoad::cleanup()
{
    // The program is torn down before the fixture whose deployment it was started on.
    m_app.reset();
    m_fixture.reset();
}

void TestZipRoad::writtenAddress_data()
{
    // sido, sigungu, eupmyeon, road, underground, number, sub, dong, building, detail
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    // Each row below traces one rule of the written address: the detail follows a comma after the
    // number, and the note in parentheses holds the legal dong and the building name. Example:
    // "named building, detail" gives "테헤란로 152", then ", 12층" with the detail's spaces trimmed,
    // then "(역삼동, 강남파이낸스센터)".
    QTest::addRow("dong area, no building name")
        << QStringList{"서울특별시", "종로구", "", "세종대로", "0", "209", "0", "세종로", ""} << ""
        << "서울특별시 종로구 세종대로 209 (세종로)";
    QTest::addRow("named building, detail")
        << QStringList{"서울특별시", "강남구", "",       "테헤란로",        "0",
                       "152",        "0",      "역삼동", "강남파이낸스센터"}
        << " 12층 "
        << "서울특별시 강남구 테헤란로 152, 12층 (역삼동, 강남파이낸스센터)";
    QTest::addRow("underground") << QStringList{"서울특별시", "중구", "",          "세종대로", "1",
                                                "2",          "0",    "태평로1가", ""}
                                 << ""
                                 << "서울특별시 중구 세종대로 지하 2 (태평로1가)";
    QTest::addRow("sub-number") << QStringList{"서울특별시", "강남구", "", "테헤란로7길", "0", "22",
                                               "3",          "역삼동", ""}
                                << "201호"
                                << "서울특별시 강남구 테헤란로7길 22-3, 201호 (역삼동)";
    // In eup and myeon areas the dong is left out of the note, so only a building name can fill
    // it, and with no building name there is no note at all.
    QTest::addRow("eup area: no legal dong, apartment named")
        << QStringList{"경기도", "화성시", "봉담읍", "동화길",        "0",
                       "8",      "4",      "봉담읍", "봉담자이아파트"}
        << "101동 1001호"
        << "경기도 화성시 봉담읍 동화길 8-4, 101동 1001호 (봉담자이아파트)";
    QTest::addRow("myeon area without a building name: no note")
        << QStringList{"경기도", "양평군", "용문면", "용문산로", "0", "30", "0", "용문면", ""} << ""
        << "경기도 양평군 용문면 용문산로 30";
    QTest::addRow("apartment in a dong area")
        << QStringList{"서울특별시", "송파구", "",       "올림픽로", "0",
                       "435",        "0",      "신천동", "파크리오"}
        << ""
        << "서울특별시 송파구 올림픽로 435 (신천동, 파크리오)";
    QTest::addRow("district in two words")
        << QStringList{"경기도", "수원시 팔달구", "", "정조로", "0", "825", "0", "남창동", ""} << ""
        << "경기도 수원시 팔달구 정조로 825 (남창동)";
}

void TestZipRoad::writtenAddress()
{
    QFETCH(QStringList, row);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    RoadAddress a;
    // A fixed zip that appears in no expected string: the written address never includes the zip
    // code.
    a.zipCode = QStringLiteral("00000");
    a.sido = row[0];
    a.sigungu = row[1];
    a.eupmyeon = row[2];
    a.roadName = row[3];
    // Only the text "1" means underground; it adds "지하" before the number.
    a.underground = row[4] == QLatin1String("1");
    a.buildingNo = row[5].toInt();
    a.buildingSub = row[6].toInt();
    a.dong = row[7];
    a.buildingName = row[8];
    QCOMPARE(roadFullAddress(a, detail), expected);
}

void TestZipRoad::searchTerms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("underground");
    // Surrounding spaces are trimmed, and -1 stands for a number or sub-number that was not typed.
    QTest::addRow("name only") << " 테헤란로 "
                               << "테헤란로" << -1 << -1 << false;
    QTest::addRow("road and number") << "세종대로 209"
                                     << "세종대로" << 209 << -1 << false;
    // "22-3" splits into number 22 and sub-number 3, and the road name is everything before it.
    QTest::addRow("number with sub") << "테헤란로7길 22-3"
                                     << "테헤란로7길" << 22 << 3 << false;
    QTest::addRow("underground") << "세종대로 지하 2"
                                 << "세종대로" << 2 << -1 << true;
    // A number with no words before it is kept as the name rather than read as a building number.
    QTest::addRow("a number alone is a name") << "209"
                                              << "209" << -1 << -1 << false;
    QTest::addRow("words of a name kept") << "강남 파이낸스"
                                          << "강남 파이낸스" << -1 << -1 << false;
}

void TestZipRoad::searchTerms()
{
    QFETCH(QString, typed);
    const RoadSearchTerms t = RoadSearchTerms::parse(typed);
    QTEST(t.name, "name");
    QTEST(t.number, "number");
    QTEST(t.sub, "sub");
    QTEST(t.underground, "underground");
}

// The dialog starts on the lot-number search: its switch is on and the first page is shown.
void TestZipRoad::lotNumberSearchIsTheDefault()
{
    TPostFindF d(m_app->window(), &m_app->window());
    QVERIFY(d.mode_lot->isChecked());
    QVERIFY(!d.mode_road->isChecked());
    QCOMPARE(d.zip_back->currentWidget(), d.Find1);
}

void TestZipRoad::chooseAndConfirmByKeys()
{
    QString title, zipLabel, baseLabel;
    // The checks run inside the dialog's loop, so the values are copied to locals and compared
    // after the dialog has closed.
    auto choice = lookup(*m_app, [&](TPostFindF* d) {
        searchRoads(d, QStringLiteral("테헤란로 152"));
        QCOMPARE(d->zip_back->currentWidget(), d->Find3);
        QCOMPARE(QApplication::focusWidget(), d->Find3->road_grid);
        title = d->Find3->road_panel->title();
        QTableView* grid = d->Find3->road_grid;
        const int row = rowOf(grid, QStringLiteral("06236"));
        QVERIFY(row >= 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        // Return on the chosen row opens the detail step: the zip and base-address labels are
        // filled and focus moves to the detail field.
        QTest::keyClick(grid, Qt::Key_Return);
        zipLabel = d->Find3->road_zip->text();
        baseLabel = d->Find3->road_base->text();
        QCOMPARE(QApplication::focusWidget(), d->Find3->road_detail);
        d->Find3->road_detail->insert(QStringLiteral("12층"));
        // Return in the detail field confirms and closes the dialog, and the detail is joined into
        // the address by the rules of writtenAddress.
        QTest::keyClick(d->Find3->road_detail, Qt::Key_Return);
    });
    QVERIFY(title.endsWith(QStringLiteral(" 건이 검색 되었습니다.")));
    QCOMPARE(zipLabel, QStringLiteral("06236"));
    QCOMPARE(baseLabel,
             QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)"));
    QVERIFY(choice.has_value());
    QCOMPARE(choice->zipCode, QStringLiteral("06236"));
    QCOMPARE(choice->address,
             QStringLiteral("서울특별시 강남구 테헤란로 152, 12층 (역삼동, 강남파이낸스센터)"));
    // A successful lookup shows no message box.
    QVERIFY(m_app->messages.shown().isEmpty());
}

void TestZipRoad::chooseByMouseAndConfirmByButton()
{
    auto choice = lookup(*m_app, [&](TPostFindF* d) {
        searchRoads(d, QStringLiteral("세종대로 209"));
        QTableView* grid = d->Find3->road_grid;
        const int row = rowOf(grid, QStringLiteral("03172"));
        QVERIFY(row >= 0);
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        // The single click selects the row and the double click chooses it, as Return does; with
        // no detail typed the address has no comma part.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(d->Find3->road_ok, Qt::LeftButton);
    });
    QVERIFY(choice.has_value());
    QCOMPARE(choice->zipCode, QStringLiteral("03172"));
    QCOMPARE(choice->address, QStringLiteral("서울특별시 종로구 세종대로 209 (세종로)"));
}

void TestZipRoad::searchFinds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("zip");
    QTest::addColumn<QString>("address");
    // Each row expects at least one result with this zip and address, matched as a prefix by rowOf
    // and then compared in full.
    QTest::addRow("building name from its start")
        << "강남파이낸스"
        << "06236"
        << "서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)";
    QTest::addRow("legal dong and lot number")
        << "역삼동 737"
        << "06236"
        << "서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)";
    QTest::addRow("underground number") << "세종대로 지하 2"
                                        << "04524"
                                        << "서울특별시 중구 세종대로 지하 2 (태평로1가, "
                                           "시청역지하상가)";
    QTest::addRow("sub-number") << "테헤란로7길 22-3"
                                << "06134"
                                << "서울특별시 강남구 테헤란로7길 22-3 (역삼동)";
    QTest::addRow("CP949 file's rows, eup area")
        << "봉담자이"
        << "18301"
        << "경기도 화성시 봉담읍 동화길 8-4 (봉담자이아파트)";
    // An empty zip means no result is expected: "테헤란_" finds nothing, so the underscore is not
    // taken as a wildcard that would match 테헤란로.
    QTest::addRow("pattern characters are plain text") << "테헤란_"
                                                       << ""
                                                       << "";
}

void TestZipRoad::searchFinds()
{
    QFETCH(QString, typed);
    QFETCH(QString, zip);
    QFETCH(QString, address);
    // Drives the search page directly on the program's SDBConnect connection, without the dialog
    // or its modal loop.
    RoadSearchPage page(m_app->db().SDBConnect);
    const RoadSearchPage::Outcome outcome = page.search(typed);
    if (zip.isEmpty()) {
        QCOMPARE(outcome, RoadSearchPage::Outcome::NotFound);
        return;
    }
    QCOMPARE(outcome, RoadSearchPage::Outcome::Found);
    const int row = rowOf(page.road_grid, zip, address);
    QVERIFY2(row >= 0, qPrintable(typed));
    QCOMPARE(page.road_grid->model()->index(row, 1).data().toString(), address);
    // Every row found answers the text: by road name, building name or legal dong.
    const QString name = RoadSearchTerms::parse(typed).name;
    for (int r = 0; r < page.road_grid->model()->rowCount(); ++r)
        QVERIFY(page.road_grid->model()->index(r, 1).data().toString().contains(name));
}

// A search with no match stays on Find1, clears the typed text, keeps the road switch on and shows
// no message box.
void TestZipRoad::noMatchStaysOnTheSearchPage()
{
    TPostFindF d(m_app->window(), &m_app->window());
    d.show();
    searchRoads(&d, QStringLiteral("없는길"));
    QCOMPARE(d.zip_back->currentWidget(), d.Find1);
    QCOMPARE(d.find_name->text(), QString());
    QVERIFY(d.mode_road->isChecked());
    QVERIFY(m_app->messages.shown().isEmpty());
}

void TestZipRoad::escapeInDetailCancels()
{
    auto choice = lookup(*m_app, [&](TPostFindF* d) {
        searchRoads(d, QStringLiteral("올림픽로 435"));
        // Return is pressed on whatever row is current; Escape in the detail step then cancels the
        // whole lookup, so no choice comes back even though a detail was typed.
        QTest::keyClick(d->Find3->road_grid, Qt::Key_Return);
        d->Find3->road_detail->setText(QStringLiteral("101동"));
        QTest::keyClick(d->Find3->road_detail, Qt::Key_Escape);
    });
    QVERIFY(!choice.has_value());
}

void TestZipRoad::startAgainKeepsTheRoadSwitch()
{
    TPostFindF d(m_app->window(), &m_app->window());
    d.show();
    searchRoads(&d, QStringLiteral("테헤란로"));
    QTest::keyClick(d.Find3->road_grid, Qt::Key_Return);
    d.Find3->road_detail->setText(QStringLiteral("2층"));
    // Starting again goes back to Find1 and clears the search text and the zip, base and detail
    // fields, while the road switch stays on.
    QTest::mouseClick(d.Find3->road_first, Qt::LeftButton);
    QCOMPARE(d.zip_back->currentWidget(), d.Find1);
    QVERIFY(d.mode_road->isChecked());
    for (const QString& text : {d.find_name->text(), d.Find3->road_zip->text(),
                                d.Find3->road_base->text(), d.Find3->road_detail->text()})
        QCOMPARE(text, QString());
    // Back on the lot-number search, the old directory answers as before.
    QTest::mouseClick(d.mode_lot, Qt::LeftButton);
    d.find_name->setText(QStringLiteral("역삼"));
    QTest::keyClick(d.find_name, Qt::Key_Return);
    QCOMPARE(d.zip_back->currentWidget(), d.Find1); // the road fixture has no ZipCode rows
    // The count is 0, so the lot-number search still answers with its own title and stays on its
    // first page.
    QCOMPARE(d.f_panel->title(), QStringLiteral("0 가 검색 되었습니다."));
}

QTEST_MAIN(TestZipRoad)
#include "tst_zipcode_road.moc"
