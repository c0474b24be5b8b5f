#pragma once

// One program instance at a desk: the main window and its data module logged in on a
// member fixture's databases, driven through its widgets.

#include "AppHarness.h"

#include <QString>
#include <QStringList>

namespace orvel
{
class CustomerGrid;
class CustomerGridModel;
class CustomerWorkspace;
class EntryPanel;
} // namespace orvel

namespace orvel::test
{

/// The member every desk logs in as; level 8 edits by double click.
void addDeskMember(MemberFixture& fixture);

class Desk
{
public:
    /// Starts the program on the deployment and logs the desk member in; the window is
    /// shown and the entry panel switches without animation.
    explicit Desk(const Deployment& deployment);

    CustomerWorkspace& workspace();
    EntryPanel& panel();
    CustomerGrid& grid();
    CustomerGridModel& model();
    /// The grid row whose name reads `name`; -1 when none does.
    int rowOf(const QString& name);
    /// Double-clicks the row's name cell (loads it into the entry panel).
    void loadForEdit(int row);
    /// Clicks "저장" of the entry panel.
    void save();
    /// Registers a customer through the entry panel: group, name, home zip, address.
    void registerCustomer(const QStringList& four);
    /// Clicks "선택 항목 삭제" on the row.
    void deleteRow(int row);
    /// Types a value into a grid cell through its editor and moves to another row, which
    /// saves the edited one.
    void editCell(int row, const QString& field, const QString& value);
    /// The texts of the fifteen entry fields.
    QStringList fieldTexts();

    AppHarness app;
};

/// The customer table's rows, read over a connection of its own: name|home_tel|no, by no.
QStringList storedCustomers(const MemberFixture& fixture);
/// The customer table of the desk member.
QString deskTable(const MemberFixture& fixture);

} // namespace orvel::test
