/*
 * Builds a record-entry session and gives the tests access to its tables and widgets. The
 * constructor seeds the fixture with a member of the given level, that member's profile with the
 * chosen columns, and two zip rows. It then starts the program with the chosen masking switch,
 * shows the window, waits for it to be active, turns off panel animation and logs in, in that
 * order. It fails the test if any message box appeared. Records are written by raw SQL into the
 * member's customer table and the list is reloaded afterwards. The workspace widgets are reached
 * through the main window, so they exist only after start.
 */
#include "EntrySession.h"

#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "zipcode/TPostFindF.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace orvel::test
{

// Comma-joined with no spaces, because the profile takes it as one column list; it is also the
// default list for a session.
const QString kAllColumns = QStringLiteral(
    "no,UserID,group_name,name,email,homepage,jumin,home_post,home_address,home_tel,"
    "Office_Name,office_post,office_address,office_tel,office_fax,handphone,Member_Comment,"
    "DM_Check");

void addZipRows(MemberFixture& f)
{
    // The grid and panel tests search for "신안" and choose 760-040, so only the first row matches
    // that search.
    f.members.exec(
        QStringLiteral("insert into ZipCode (ZIPCODE,SIDO,GUGUN,DONG,RI,BLDG,ZIPFIND) values "
                       "('760-040','경북','안동시','신안동','','','경북 안동시 신안동'),"
                       "('135-080','서울','강남구','역삼동','','','서울 강남구 역삼동 1~147')"));
}

EntrySession::EntrySession(int level, const QString& columns, bool maskResidentNumbers)
{
    fixture.addMember(QStringLiteral("kim"), QStringLiteral("kim1234"), QStringLiteral("홍길동"),
                      level, QStringLiteral("영업"));
    fixture.addProfile(QStringLiteral("영업"), QStringLiteral("목록"), columns);
    addZipRows(fixture);
    // The deployment is a copy, so the masking switch has to be set on it before start reads it.
    Deployment deployment = fixture.deployment();
    deployment.maskResidentNumbers = maskResidentNumbers;
    app.start(deployment);
    app.window().show();
    // The QTest macros return only from this constructor when they fail; the failure is still
    // recorded against the running test.
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    // Without this, a switch of the entry panel would still be running when the tests check the
    // widgets right after a click.
    panel().setAnimationDuration(0);
    app.login(QStringLiteral("kim"), QStringLiteral("kim1234"));
    // The texts of every box shown are joined into the failure text, so an unexpected message
    // names itself.
    QVERIFY2(app.messages.shown().isEmpty(), qPrintable(app.messages.texts().join('\n')));
}

QString EntrySession::table() const
{
    // The per-member table is the fixture's customers name followed by "_kim", the login used by
    // the constructor.
    return fixture.customers.name() + QStringLiteral("_kim");
}

void EntrySession::addRecord(const QStringList& columnValues)
{
    QStringList columns, values;
    for (const QString& pair : columnValues) {
        // A pair without '=' gives -1 here, so left() and mid(0) both return the whole text, used
        // as both column and value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        columns << pair.left(eq);
        // Each value is quoted, so "home_tel=02-1" becomes column home_tel and value '02-1'.
        values << QLatin1Char('\'') + pair.mid(eq + 1) + QLatin1Char('\'');
    }
    fixture.customers.exec(QStringLiteral("insert into `%1` (%2) values (%3)")
                               .arg(table(), columns.join(','), values.join(',')));
    // The reload matters because the tests address rows by their position in the grid, which only
    // reflects the insert after the list is read again.
    app.window().refreshCustomerList();
}

QStringList EntrySession::rows(const QString& columnsAndTail)
{
    // The caller's %1 is filled with the backquoted table before "select " is put in front. For
    // example, "name from %1 order by no" runs as select name from `table` order by no.
    return fixture.customers.rows(
        QStringLiteral("select %1").arg(columnsAndTail.arg(QStringLiteral("`") + table() + "`")));
}

int EntrySession::count()
{
    return fixture.customers.scalar(QStringLiteral("select count(*) from `%1`").arg(table()))
        .toInt();
}

CustomerWorkspace& EntrySession::workspace()
{
    return *app.window().workspace();
}

EntryPanel& EntrySession::panel()
{
    return *workspace().entryPanel();
}

CustomerGrid& EntrySession::grid()
{
    return *workspace().grid();
}

CustomerGridModel& EntrySession::model()
{
    return *workspace().gridModel();
}

int EntrySession::column(const QString& field)
{
    // Grid indexes are built from this number, so a field missing from the profile's columns gives
    // whatever columnOf returns for an unknown name.
    return model().columnOf(field);
}

QStringList EntrySession::lastResortTexts() const
{
    QStringList texts;
    // Only boxes flagged as coming from the handler of last resort are kept, in the order they
    // were shown.
    for (const ShownMessage& m : app.messages.shown())
        if (m.lastResort)
            texts << m.message;
    return texts;
}

void chooseZip(TPostFindF* d, const QString& text, const QString& zip, const QString& detail)
{
    // Return in the search field runs the search over the zip rows.
    d->find_name->setText(text);
    QTest::keyClick(d->find_name, Qt::Key_Return);
    QAbstractItemModel* m = d->resultGrid->model();
    // Column 1 of the result grid is compared with the zip. If several rows match, the last one
    // stays current; if none does, the current row is left as it was.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toString() == zip)
            d->resultGrid->setCurrentIndex(m->index(r, 1));
    // Return on the result grid takes the chosen row, then the detail text is typed and confirmed.
    // The last Return on find_5 is what the grid test expects to close the dialog, since it then
    // finds the address and zip in the cells.
    QTest::keyClick(d->resultGrid, Qt::Key_Return);
    d->find_2->setText(detail);
    QTest::keyClick(d->find_2, Qt::Key_Return);
    QTest::keyClick(d->find_5, Qt::Key_Return);
}

} // namespace orvel::test
