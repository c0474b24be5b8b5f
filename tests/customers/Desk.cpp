/*
 * Test helpers that run the customer desk as kim, a member whose profile lists sixteen customer
 * columns. Desk logs in on a shown main window and acts on the grid and the entry panel through
 * mouse and keyboard events. Its accessors reach the workspace parts through the main window on
 * every call. storedCustomers reads kim's customer table over a separate connection, to see what
 * was actually saved.
 */
#include "Desk.h"

#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "data/Query.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace orvel::test
{

void addDeskMember(MemberFixture& fixture)
{
    fixture.addMember(QStringLiteral("kim"), QStringLiteral("kim1234"), QStringLiteral("홍길동"), 8,
                      QStringLiteral("영업"));
    fixture.addProfile(QStringLiteral("영업"), QStringLiteral("목록"),
                       QStringLiteral("no,group_name,name,home_post,home_address,home_tel,"
                                      "handphone,jumin,email,homepage,Office_Name,office_post,"
                                      "office_address,office_tel,office_fax,Member_Comment"));
}

QString deskTable(const MemberFixture& fixture)
{
    // kim's own customer table: the customers database's name followed by "_kim".
    return fixture.customers.name() + QStringLiteral("_kim");
}

QStringList storedCustomers(const MemberFixture& fixture)
{
    Connection c(QStringLiteral("check"), fixture.customers.settings());
    Query q(c);
    // The name is quoted with backticks, and rows come in order of no.
    q.setSql(
        QStringLiteral("select name, home_tel, no from `%1` order by no").arg(deskTable(fixture)));
    q.open();
    QStringList rows;
    for (int r = 0; r < q.rowCount(); ++r)
        rows << q.text(r, 0) + QLatin1Char('|') + q.text(r, 1) + QLatin1Char('|') + q.text(r, 2);
    return rows;
}

Desk::Desk(const Deployment& deployment)
{
    app.start(deployment);
    // The window is shown and exposed before the login, so that mouse events and visualRect work
    // on a laid-out grid.
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    // A zero duration makes the panel open and close at once, without waiting for an animation.
    panel().setAnimationDuration(0);
    app.login(QStringLiteral("kim"), QStringLiteral("kim1234"));
}

CustomerWorkspace& Desk::workspace()
{
    return *app.window().workspace();
}

EntryPanel& Desk::panel()
{
    return *workspace().entryPanel();
}

CustomerGrid& Desk::grid()
{
    return *workspace().grid();
}

CustomerGridModel& Desk::model()
{
    return *workspace().gridModel();
}

int Desk::rowOf(const QString& name)
{
    const int column = model().columnOf(QStringLiteral("name"));
    for (int r = 0; r < model().rowCount(); ++r)
        if (model().cellText(r, column) == name)
            return r;
    // Returns the first row whose name cell matches, or -1 if none does.
    return -1;
}

void Desk::loadForEdit(int row)
{
    const QModelIndex cell = model().index(row, model().columnOf(QStringLiteral("name")));
    grid().setCurrentIndex(cell);
    // Double-clicks the centre of the name cell, as a user would, to load that row into the panel.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
}

void Desk::save()
{
    QTest::mouseClick(panel().saveButton, Qt::LeftButton);
}

void Desk::registerCustomer(const QStringList& four)
{
    // Expands the panel first, then fills fields 1–4. A list shorter than four leaves the
    // remaining fields empty, through value().
    if (!panel().isExpanded())
        panel().setExpanded(true);
    for (int n = 1; n <= 4; ++n)
        panel().setText(n, four.value(n - 1));
    save();
}

void Desk::deleteRow(int row)
{
    grid().setCurrentIndex(model().index(row, model().columnOf(QStringLiteral("name"))));
    QTest::mouseClick(workspace().deleteButton(), Qt::LeftButton);
}

void Desk::editCell(int row, const QString& field, const QString& value)
{
    const QModelIndex cell = model().index(row, model().columnOf(field));
    app.window().activateWindow();
    grid().setFocus();
    grid().setCurrentIndex(cell);
    grid().edit(cell);
    QLineEdit* editor = nullptr;
    // Takes the last visible line edit in the viewport as the cell's editor.
    for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY2(editor, "no cell editor");
    editor->selectAll();
    QTest::keyClicks(editor, value);
    // Leaving the cell commits the editor; leaving the row saves it.
    grid().setCurrentIndex(model().index(row == 0 ? 1 : 0, model().columnOf(field)));
}

QStringList Desk::fieldTexts()
{
    QStringList texts;
    // The panel's fields are numbered from 1 to 15.
    for (int n = 1; n <= 15; ++n)
        texts << panel().text(n);
    return texts;
}

} // namespace orvel::test
