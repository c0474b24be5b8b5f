// In-cell entry in the customer grid: Enter, the pick list, the zip lookup, new rows.
#include "EntrySession.h"
#include "ModalDriver.h"
#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/entry/EntryController.h"
#include "customers/entry/GridEntry.h"
#include "customers/entry/TInputF.h"
#include "zipcode/TPostFindF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

// no(0) name(1) home_post(2) home_address(3) office_address(4) office_post(5) home_tel(6)
// DM_Check(7): the last column.
const QString kColumns =
    QStringLiteral("no,name,home_post,home_address,office_address,office_post,home_tel,DM_Check");

// Fills every column of kColumns except no. The tests make distinct rows by replacing only the
// name pair.
const QStringList kFilled{"name=가",       "home_post=1", "home_address=a", "office_address=b",
                          "office_post=2", "home_tel=t1", "DM_Check=1"};

// The key goes to the grid itself rather than to a cell editor, so the grid's own Enter handling
// moves or saves.
void pressEnter(EntrySession& s)
{
    QTest::keyClick(&s.grid(), Qt::Key_Return);
}

// Focus comes first so that the keys the tests send afterwards reach the grid.
void goTo(EntrySession& s, int row, const QString& field)
{
    s.grid().setFocus();
    s.grid().setCurrentIndex(s.model().index(row, s.column(field)));
}

// Reads the model's text for the cell, not the stored record, so unsaved edits show here.
QString cell(EntrySession& s, int row, const QString& field)
{
    return s.model().cellText(row, s.column(field));
}

} // namespace

// Each test builds its own EntrySession and so its own logged-in window.
class TestGridEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedCellThenEnterToTheLastColumnSavesTheRow();
    void emptyZipCellsRunTheLookupForTheirPair_data();
    void emptyZipCellsRunTheLookupForTheirPair();
    void pickListOffersTheWholeColumn_data();
    void pickListOffersTheWholeColumn();
    void enterInAnEmptyListAddsRows();
    void downOnTheLastRowByLevel_data();
    void downOnTheLastRowByLevel();
    void refusedRowKeepsItsValues();
    void typedNumbersByColumnKind_data();
    void typedNumbersByColumnKind();
    void leavingAnEditedRowSavesIt();
    void duplicateViewIsNotEdited();
    void deletingAnUnsavedNewRowDiscardsIt();
};

void TestGridEntry::initTestCase()
{
    // Static so the lambda, which has no captures and therefore converts to a plain handler
    // pointer, can still reach the handler it replaces.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Only warnings with this text are dropped; every other message goes on to the
            // previous handler for the whole run.
            if (!text.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, text);
        });
}

void TestGridEntry::typedCellThenEnterToTheLastColumnSavesTheRow()
{
    EntrySession s(7, kColumns);
    s.addRecord(kFilled);
    s.addRecord(QStringList(kFilled).replaceInStrings("name=가", "name=나"));
    goTo(s, 0, "name");
    // Typing opens the cell editor; Enter there makes the text the cell's value first.
    QTest::keyClick(&s.grid(), Qt::Key_X);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != &s.grid());
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(cell(s, 0, "name"), QStringLiteral("x"));
    // Enter in the editor commits the text and moves one column to the right, from name (1) to
    // home_post (2).
    QCOMPARE(s.grid().currentIndex().column(), s.column("home_post"));
    QCOMPARE(s.rows("name from %1 order by no"), (QStringList{"가", "나"})); // not yet saved
    // Five more presses walk home_post, home_address, office_address, office_post and home_tel,
    // ending on DM_Check (7).
    for (int i = 0; i < 5; ++i)
        pressEnter(s);
    QCOMPARE(s.grid().currentIndex().column(), s.column("DM_Check"));
    // Enter on the last column is what saves the row.
    pressEnter(s);
    QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
    QCOMPARE(s.rows("name,UserID,home_tel from %1 order by no"),
             (QStringList{"x|kim|t1", "나|kim|t1"}));
    // After the save the cursor moves to the next row's name column, which is column 1 in
    // kColumns.
    QCOMPARE(s.grid().currentIndex(), s.model().index(1, 1));
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Browsing);
    // On the last row the cursor stays on its row.
    goTo(s, 1, "DM_Check");
    // On the last row, Enter on the last column neither adds a row nor leaves the row.
    pressEnter(s);
    QCOMPARE(s.grid().currentIndex(), s.model().index(1, 1));
    QCOMPARE(s.model().rowCount(), 2);
}

void TestGridEntry::emptyZipCellsRunTheLookupForTheirPair_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("zip");
    QTest::addRow("home zip code") << "home_post"
                                   << "home_address"
                                   << "home_post";
    QTest::addRow("home address") << "home_address"
                                  << "home_address"
                                  << "home_post";
    QTest::addRow("office address") << "office_address"
                                    << "office_address"
                                    << "office_post";
    QTest::addRow("office zip code") << "office_post"
                                     << "office_address"
                                     << "office_post";
}

void TestGridEntry::emptyZipCellsRunTheLookupForTheirPair()
{
    QFETCH(QString, field);
    QFETCH(QString, address);
    QFETCH(QString, zip);
    EntrySession s(7, kColumns);
    s.addRecord({"name=가", "home_tel=t"});
    goTo(s, 0, field);
    bool seen = false;
    // The handler is registered before Enter because the lookup is modal and blocks pressEnter
    // until it closes; seen records that it opened.
    whenModal<TPostFindF>(
        [](TPostFindF* d) {
            chooseZip(d, QStringLiteral("신안"), QStringLiteral("760-040"), QStringLiteral("5"));
        },
        &seen);
    pressEnter(s);
    QVERIFY(seen);
    // The expected text is the chosen row's address, followed by the detail "5" and a trailing
    // space.
    QCOMPARE(cell(s, 0, address), QStringLiteral("경북 안동시 신안동 5 "));
    QCOMPARE(cell(s, 0, zip), QStringLiteral("760-040"));
    // The cursor moves one column to the right of the field whichever cell of the pair started the
    // lookup. The row stays in Editing because nothing has been saved yet.
    QCOMPARE(s.grid().currentIndex().column(), s.column(field) + 1);
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Editing);
    // A filled cell of a pair only moves on.
    goTo(s, 0, zip);
    pressEnter(s);
    QCOMPARE(s.grid().currentIndex().column(), s.column(zip) + 1);
}

void TestGridEntry::pickListOffersTheWholeColumn_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addRow("typed value is trimmed") << true;
    QTest::addRow("cancelled leaves the cell empty") << false;
}

void TestGridEntry::pickListOffersTheWholeColumn()
{
    QFETCH(bool, confirm);
    EntrySession s(7, kColumns);
    s.addRecord({"name=가", "home_tel=02-2"});
    s.addRecord({"name=나", "home_tel=02-1"});
    s.addRecord({"name=다", "home_tel=02-1"});
    // This row has no home_tel, and only this row stays listed after the search below.
    s.addRecord({"name=라"});
    // The current search shows one record; the list offers the whole table's values.
    s.app.window().context().ListCondition = QStringLiteral("name='라'");
    s.app.window().refreshCustomerList();
    QCOMPARE(s.model().rowCount(), 1);
    goTo(s, 0, "home_tel");
    QString title;
    QStringList offered;
    // The pick list has to be read inside the handler because the dialog exists only while it is
    // modal.
    whenModal<TInputF>([&](TInputF* d) {
        title = d->windowTitle();
        for (int i = 0; i < d->input_text->count(); ++i)
            offered << d->input_text->itemText(i);
        if (confirm) {
            // The tabs and spaces around the number are expected to be trimmed away before the
            // value reaches the cell.
            d->input_text->setEditText(QStringLiteral("  031-555 \t"));
            QTest::keyClick(d->input_text, Qt::Key_Return);
        } else {
            QTest::keyClick(d->input_text, Qt::Key_Escape);
        }
    });
    pressEnter(s);
    QCOMPARE(title, QStringLiteral("집 전화을(를) 입력 하세요."));
    // The whole table's values are offered, not just the one shown row. Duplicate 02-1 appears
    // once, and the list starts with an empty entry and is sorted.
    QCOMPARE(offered, (QStringList{"", "02-1", "02-2"}));
    QCOMPARE(cell(s, 0, "home_tel"), confirm ? QStringLiteral("031-555") : QString());
    // Confirming and cancelling both move the cursor on to DM_Check.
    QCOMPARE(s.grid().currentIndex().column(), s.column("DM_Check"));
}

void TestGridEntry::enterInAnEmptyListAddsRows()
{
    EntrySession s(7, kColumns);
    QCOMPARE(s.model().rowCount(), 0);
    s.grid().setFocus();
    // With no rows, Enter asks for a name first; OK then starts a new row holding that name.
    whenModal<TInputF>([](TInputF* d) {
        d->input_text->setEditText(QStringLiteral("새사람"));
        QTest::mouseClick(d->btn_ok, Qt::LeftButton);
    });
    pressEnter(s);
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Inserting);
    QCOMPARE(s.model().rowCount(), 1);
    QCOMPARE(cell(s, 0, "name"), QStringLiteral("새사람"));
    // The new row's cursor starts after the name, on home_post.
    QCOMPARE(s.grid().currentIndex(), s.model().index(0, s.column("home_post")));
    // Set straight in the model, so no editor or pick list is involved.
    s.model().setCellText(0, s.column("home_tel"), QStringLiteral("010"));
    // The last column is empty: its pick list is confirmed empty, then the row is saved.
    goTo(s, 0, "DM_Check");
    // Return with the list's empty text confirms DM_Check as empty; the stored row below still
    // reads 1 there.
    whenModal<TInputF>([](TInputF* d) { QTest::keyClick(d->input_text, Qt::Key_Return); });
    pressEnter(s);
    QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
    QCOMPARE(s.rows("name,home_tel,home_post,UserID,DM_Check from %1"),
             QStringList{"새사람|010||kim|1"});
    // The saved row stays with its number; the next new row has started.
    QCOMPARE(s.model().rowCount(), 2);
    // The saved row keeps the number the database gave it, which shows that the grid reread it
    // after the insert.
    QCOMPARE(cell(s, 0, "no"), s.rows("no from %1").value(0));
    QCOMPARE(cell(s, 0, "DM_Check"), QStringLiteral("1"));
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Inserting);
    // Saving a new row immediately starts another one, with the cursor on its name column.
    QCOMPARE(s.grid().currentIndex(), s.model().index(1, 1));
    // The tab caption keeps the count of the last reload.
    QCOMPARE(s.workspace().tabText(0), QStringLiteral("고객자료-[검색=0명]"));
}

void TestGridEntry::downOnTheLastRowByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("rows");
    // Level 7: Down on the last row does not leave a new row behind. Level 8: Down appends a
    // third, blank row.
    QTest::addRow("level 7 takes the blank row back") << 7 << 2;
    QTest::addRow("level 8 keeps it") << 8 << 3;
}

void TestGridEntry::downOnTheLastRowByLevel()
{
    QFETCH(int, level);
    QFETCH(int, rows);
    EntrySession s(level, kColumns);
    s.addRecord(kFilled);
    s.addRecord(kFilled);
    goTo(s, 1, "name");
    QTest::keyClick(&s.grid(), Qt::Key_Down);
    QCOMPARE(s.model().rowCount(), rows);
    // In both cases the cursor ends on the last row.
    QCOMPARE(s.grid().currentIndex().row(), rows - 1);
    if (level == 8) {
        // Leaving the untouched new row drops it, as does the focus going elsewhere.
        QTest::keyClick(&s.grid(), Qt::Key_Up);
        QCOMPARE(s.model().rowCount(), 2);
        QTest::keyClick(&s.grid(), Qt::Key_Down);
        QCOMPARE(s.model().rowCount(), 3);
        // Moving focus to the delete button is enough to drop the untouched new row.
        s.workspace().deleteButton()->setFocus();
        QCOMPARE(s.model().rowCount(), 2);
    }
    // Down typed in a cell editor of the last row saves what was typed first.
    goTo(s, 1, "home_tel");
    // The key opens an editor on the last saved row holding "7".
    QTest::keyClick(&s.grid(), Qt::Key_7);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != &s.grid());
    QTest::keyPress(editor, Qt::Key_Down);
    // The release goes to the grid because the press on the editor has already closed it.
    QTest::keyRelease(&s.grid(), Qt::Key_Down); // the editor has gone by then
    // Down from the editor committed and saved "7" before moving, and only the stored row changed.
    QCOMPARE(s.rows("home_tel from %1 order by no"), (QStringList{"t1", "7"}));
    // Each level ends with the same row count as after its first Down, and the table still holds
    // only two records.
    QCOMPARE(s.model().rowCount(), rows);
    QCOMPARE(s.count(), 2);
}

void TestGridEntry::refusedRowKeepsItsValues()
{
    EntrySession s(7, kColumns);
    s.addRecord(kFilled);
    goTo(s, 0, "DM_Check");
    // Both edits go straight into the model. The zip text is what makes the save fail, and the
    // changed name rides along.
    s.model().setCellText(0, s.column("home_post"), QStringLiteral("123-4567890"));
    s.model().setCellText(0, s.column("name"), QStringLiteral("바뀐이름"));
    // The cursor is already on DM_Check, so Enter tries to save the row.
    pressEnter(s);
    const QStringList reported = s.lastResortTexts();
    // The failure reaches the handler of last resort exactly once, and its text names home_post.
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QLatin1String("home_post")), qPrintable(reported.first()));
    // Neither edit was stored, yet the model keeps both typed values and stays in Editing on the
    // same cell.
    QCOMPARE(s.rows("name,home_post from %1"), QStringList{"가|1"});
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Editing);
    QCOMPARE(cell(s, 0, "home_post"), QStringLiteral("123-4567890"));
    QCOMPARE(cell(s, 0, "name"), QStringLiteral("바뀐이름"));
    QCOMPARE(s.grid().currentIndex(), s.model().index(0, s.column("DM_Check")));
    // A text that is no number is refused in a number column.
    QVERIFY_THROWS_EXCEPTION(std::exception, s.model().setCellText(0, s.column("DM_Check"), "abc"));
}

void TestGridEntry::typedNumbersByColumnKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // byEnter chooses the path: Enter in the editor, or leaving the cell by moving to row 1.
    QTest::addColumn<bool>("byEnter");   // else the cell is left by moving to another row
    QTest::addColumn<QString>("stored"); // null: refused, the old value stays
    // amount decimal(12,2), ratio double, visits int, DM_Check smallint, name text.
    QTest::addRow("decimal") << "amount"
                             << "1.50" << true << "1.50";
    QTest::addRow("decimal below zero") << "amount"
                                        << "-0.5" << true << "-0.50";
    // Commas are accepted where they group digits in threes, as in "1,234.5"; the decimal column
    // then pads to two places, giving 1234.50.
    QTest::addRow("decimal grouped") << "amount"
                                     << "1,234.5" << false << "1234.50";
    QTest::addRow("decimal without whole part") << "amount"
                                                << ".75" << true << "0.75";
    QTest::addRow("double") << "ratio"
                            << "1.50" << false << "1.5";
    QTest::addRow("double below zero") << "ratio"
                                       << "-0.5" << true << "-0.5";
    QTest::addRow("double grouped") << "ratio"
                                    << "1,234.5" << true << "1234.5";
    QTest::addRow("int below zero") << "visits"
                                    << "-7" << true << "-7";
    QTest::addRow("int grouped") << "visits"
                                 << "1,234" << false << "1234";
    QTest::addRow("smallint") << "DM_Check"
                              << "0" << true << "0";
    QTest::addRow("text takes a dash") << "name"
                                       << "-" << true << "-";
    QTest::addRow("text takes dots") << "name"
                                     << "1.2.3" << true << "1.2.3";
    // A default QString is null, unlike an empty string; the test tells refused rows apart from
    // stored ones with isNull().
    const QString refused;
    QTest::addRow("decimal lone dash") << "amount"
                                       << "-" << true << refused;
    QTest::addRow("decimal two points") << "amount"
                                        << "1.2.3" << true << refused;
    QTest::addRow("decimal letters") << "amount"
                                     << "abc" << false << refused;
    // "12,34.5" is refused because its comma does not sit before a group of three digits.
    QTest::addRow("decimal bad grouping") << "amount"
                                          << "12,34.5" << true << refused;
    QTest::addRow("double lone point") << "ratio"
                                       << "." << true << refused;
    QTest::addRow("int lone dash") << "visits"
                                   << "-" << true << refused;
    QTest::addRow("int decimal") << "visits"
                                 << "1.50" << true << refused;
    QTest::addRow("int letters") << "visits"
                                 << "abc" << true << refused;
    QTest::addRow("int two points") << "visits"
                                    << "1.2.3" << false << refused;
    QTest::addRow("smallint lone dash") << "DM_Check"
                                        << "-" << true << refused;
}

void TestGridEntry::typedNumbersByColumnKind()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, stored);
    EntrySession s(7, kColumns);
    // These three columns exist only in this test's member table. ListSelect is replaced so the
    // grid lists them, and the reload in addRecord picks it up.
    s.fixture.customers.exec(
        QStringLiteral(
            "alter table `%1` add amount decimal(12,2), add ratio double, add visits int")
            .arg(s.table()));
    s.app.window().context().ListSelect =
        QStringLiteral("SELECT no,name,amount,ratio,visits,DM_Check FROM `%1`").arg(s.table());
    s.addRecord({"name=가", "amount=9.25", "ratio=2.5", "visits=3", "DM_Check=1"});
    s.addRecord({"name=나"});
    const QString select = field + QStringLiteral(" from %1 order by no");
    // The stored value and the shown text are kept, so a refusal can be checked to have changed
    // neither.
    const QString before = s.rows(select).first();
    const QString shownBefore = cell(s, 0, field);

    goTo(s, 0, field);
    // The first character goes to the grid so it opens the editor with that character. The rest is
    // typed into the editor.
    QTest::keyClick(&s.grid(), typed.at(0).toLatin1()); // opens the editor with the key
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, typed.mid(1));
    QCOMPARE(editor->text(), typed);
    if (byEnter) {
        QTest::keyClick(editor, Qt::Key_Return);
        // A refusal on Enter shows one message naming the typed text, keeps focus and text in the
        // editor, and leaves the row in Browsing.
        if (stored.isNull()) {
            // Said so; the editor stays on the cell with the text, nothing is taken.
            QCOMPARE(s.app.messages.texts().size(), 1);
            QVERIFY2(s.app.messages.texts().first().contains(typed),
                     qPrintable(s.app.messages.texts().first()));
            QCOMPARE(QApplication::focusWidget(), editor);
            QCOMPARE(editor->text(), typed);
            QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Browsing);
            // Escape drops the editor's text, so leaving the row below has nothing new to save and
            // no second message appears.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
    goTo(s, 1, "name"); // leaving the row saves it
    if (stored.isNull()) {
        // Polls because the message for a refused leave may come only after later events. It is
        // the only message in either path and contains "숫자".
        QTRY_COMPARE(s.app.messages.texts().size(), 1);
        QVERIFY2(s.app.messages.texts().first().contains(QStringLiteral("숫자")),
                 qPrintable(s.app.messages.texts().first()));
        // The cell is put back to what it showed before, and the stored value is unchanged.
        QCOMPARE(cell(s, 0, field), shownBefore);
        QCOMPARE(s.rows(select).first(), before);
    } else {
        QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
        QCOMPARE(s.rows(select).first(), stored);
    }
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Browsing);
}

void TestGridEntry::leavingAnEditedRowSavesIt()
{
    EntrySession s(7, kColumns);
    s.addRecord(kFilled);
    s.addRecord(kFilled);
    goTo(s, 0, "home_tel");
    // Set straight in the model; moving to row 1 is what writes it.
    s.model().setCellText(0, s.column("home_tel"), QStringLiteral("999"));
    goTo(s, 1, "home_tel");
    QCOMPARE(s.rows("home_tel from %1 order by no"), (QStringList{"999", "t1"}));

    // The record of an edited row was deleted meanwhile: said so, typed values kept.
    s.model().setCellText(1, s.column("home_tel"), QStringLiteral("888"));
    // Only row 1's record still has t1, since row 0 was just saved as 999.
    s.fixture.customers.exec(QStringLiteral("delete from `%1` where home_tel='t1'").arg(s.table()));
    goTo(s, 0, "home_tel");
    // Leaving row 1 tries to save a record that no longer exists. The message is shown, the cursor
    // stays on row 1, and 888 is kept in the cell.
    QCOMPARE(s.app.messages.texts(), QStringList{EntryController::recordGoneText()});
    QCOMPARE(s.grid().currentIndex().row(), 1);
    QCOMPARE(cell(s, 1, "home_tel"), QStringLiteral("888"));
}

void TestGridEntry::duplicateViewIsNotEdited()
{
    EntrySession s(7); // the grouping needs group_name
    s.addRecord(kFilled);
    s.addRecord(kFilled);
    // findDuplicates groups the two identical records into one row, which is why this session uses
    // kAllColumns, including group_name.
    s.workspace().findDuplicates();
    QCOMPARE(s.model().rowCount(), 1);
    goTo(s, 0, "home_tel");
    pressEnter(s);
    // Enter in the duplicate view only shows the refusal message. The cells report no editable
    // flag, and the row stays in Browsing.
    QCOMPARE(s.app.messages.texts(), QStringList{GridEntry::duplicateViewText()});
    QVERIFY(!(s.model().flags(s.model().index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Browsing);
}

QTEST_MAIN(TestGridEntry)
#include "tst_grid_entry.moc"

void TestGridEntry::deletingAnUnsavedNewRowDiscardsIt()
{
    EntrySession s(8, kColumns);
    s.addRecord(kFilled);
    goTo(s, 0, "name");
    // Level 8, so Down on the last row appends a new row.
    QTest::keyClick(&s.grid(), Qt::Key_Down);
    QCOMPARE(s.model().rowCount(), 2);
    s.model().setCellText(1, s.column("name"), QStringLiteral("새 고객"));
    // The button's action without the grid losing the focus first: the new row has no
    // record, so nothing is asked or reported and nothing is deleted.
    s.workspace().deleteButton()->click();
    QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
    QCOMPARE(s.model().rowCount(), 1);
    QCOMPARE(s.model().rowState(), CustomerGridModel::RowState::Browsing);
    // The new row is removed from the grid without any prompt, and the table keeps its one record.
    QCOMPARE(s.count(), 1);
}
