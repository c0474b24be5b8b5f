/*
 * Logs a member in and sets up the customer workspace. login looks up the typed id and password in
 * zetyx_member_table and saves the user type and id to the settings file. It refuses levels above
 * 8, then reopens DBConnect with the database settings stored on the member's row and fills the
 * login context. EnsureCustomerTable then makes sure the member's own customer table exists.
 * EnterWorkspace builds the list query from the user level and access level and loads the lists.
 * Any std::exception during login ends with one general message.
 */
#include "app/Login.h"

#include "app/TMainF.h"
#include "appcore/IniFile.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerWorkspace.h"
#include "customers/EntryPanel.h"
#include "customers/FindPanel.h"
#include "data/SqlText.h"
#include "data/TMainDB.h"
#include "platform/CollapsiblePanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStackedWidget>

namespace orvel
{

// This is every customer column except Picture_Dir. Level-1 users get it as their list columns.
QString fullColumnList()
{
    return QStringLiteral("no,UserID,group_name,name,email,homepage,jumin,home_post,home_address,"
                          "home_tel,Office_Name,office_post,office_address,office_tel,office_fax,"
                          "handphone,Member_Comment,DM_Check");
}

// The create statement is split into lines for Query::addLine. The table name is quoted as an
// identifier, and the member's id is quoted as a literal to become the default UserID.
QStringList customerTableStatement(Connection& connection, const QString& table,
                                   const QString& userId)
{
    return {
        QStringLiteral("Create table ") + sql::quoteIdentifier(table) +
            QStringLiteral(" (no int(20) not null auto_increment primary key ,UserID char(50) "
                           "DEFAULT ") +
            connection.quoteLiteral(userId) + QStringLiteral(","),
        QStringLiteral(" group_name char(100),name char(20) not null,email char(255),"
                       "homepage char(255),"),
        QStringLiteral(" jumin char(18),home_post char(7),home_address char(255),"
                       "home_tel char(20),"),
        QStringLiteral(" Office_Name char(255),office_post char(7),office_address char(255),"
                       "office_tel char(20),office_fax char(20),"),
        QStringLiteral(" handphone char(20),Picture_Dir char(255),Member_Comment char(255),"
                       "DM_Check smallint (6) DEFAULT '1' NULL)"),
    };
}

// Any exception from the probe counts as a missing table, including failures that have other
// causes.
bool CustomerTableExists(Connection& connection, const QString& table)
{
    try {
        Query probe(connection, QStringLiteral("TableProbe"));
        // "limit 0": the statement still fails for a missing table, but a large table
        // is not downloaded just to learn that it exists.
        probe.addLine(QStringLiteral("select * from ") + sql::quoteIdentifier(table) +
                      QStringLiteral(" limit 0"));
        probe.open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Failure shows only as false. EnsureCustomerTable does not look at the result.
bool CreateCustomerTable(Connection& connection, const QString& table, const QString& userId)
{
    try {
        Query create(connection, QStringLiteral("TableCreate"));
        for (const QString& line : customerTableStatement(connection, table, userId))
            create.addLine(line);
        create.exec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// After the message, the id box gets focus with its text selected so the user can type it again.
void LoginController::refuse(const QString& message)
{
    m_window.msgDlg(message, 0);
    m_window.idField()->setFocus();
    m_window.idField()->selectAll();
}

void LoginController::login()
{
    TMainF& w = m_window;
    // The login reads the customer table and the list; on a large table that takes a
    // while, so the busy cursor shows for all of it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every way out: normal end, early returns and the
    // catch.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        TMainDB& db = w.db();
        LoginContext& ctx = w.context();
        // 1-2: look the member up with the server's password hash.
        if (!db.SDBConnect.isOpen())
            db.SDBConnect.open();
        Query& q = db.STemp_Data;
        // STemp_Data is shared with other screens, so it is closed before its SQL is rewritten.
        q.close();
        q.clearSql();
        q.addLine(QStringLiteral("select user_id, password, name, level, DB_Host, DB_Port, "
                                 "DB_DataBase, DB_UserName, DB_PassWord, acc_level"));
        q.addLine(QStringLiteral("from zetyx_member_table"));
        q.addLine(QStringLiteral("where user_id = :a1 and password = password(:a2)"));
        q.setParam(QStringLiteral("a1"), w.idField()->text());
        q.setParam(QStringLiteral("a2"), w.passwordField()->text());
        // The match uses the hash computed by the server. A wrong id and a wrong password give the
        // same empty result and the same message.
        q.open();
        // 3
        if (q.rowCount() == 0) {
            refuse(QStringLiteral("아이디 또는 비밀번호가 맞지 않습니다."));
            return;
        }
        // 4: remembered before the approval test, so an unapproved id is kept too.
        IniFile settings(w.settingsFilePath());
        settings.writeInt(QStringLiteral("User"), QStringLiteral("UserType"),
                          w.userType()->currentIndex());
        settings.writeString(QStringLiteral("User"), QStringLiteral("UserName"),
                             w.idField()->text());
        // 5
        const qint64 level = q.fieldAsInt(QStringLiteral("level"));
        // For example, level 9 is refused and level 8 is let in.
        if (level > 8) {
            refuse(w.idField()->text() +
                   QStringLiteral(" 아이디는 승인되지 않은 아이디입니다. 관리자에게 문의 하여 "
                                  "주십시오."));
            return;
        }
        // 6: the member's own customer database; the deployment's socket does not apply.
        const QString userId = q.fieldAsString(QStringLiteral("user_id"));
        const QString name = q.fieldAsString(QStringLiteral("name"));
        const QString accessLevel = q.fieldAsString(QStringLiteral("acc_level"));
        const QString database = q.fieldAsString(QStringLiteral("DB_DataBase"));
        if (db.DBConnect.isOpen())
            db.DBConnect.close();
        // Starting from the current settings keeps the fields not set below. Clearing the socket
        // makes the connection use the row's host and port.
        ConnectionSettings member = db.DBConnect.settings();
        member.socket.clear();
        member.host = q.fieldAsString(QStringLiteral("DB_Host"));
        member.port = int(q.fieldAsInt(QStringLiteral("DB_Port")));
        member.database = database;
        member.user = q.fieldAsString(QStringLiteral("DB_UserName"));
        member.password = q.fieldAsString(QStringLiteral("DB_PassWord"));
        db.DBConnect.setSettings(member);
        db.DBConnect.open();
        // 7-10
        ctx.UserId = userId;
        ctx.UserLevel = int(level);
        ctx.AccessLevel = accessLevel;
        w.userLabel()->setText(name + QLatin1Char('(') + ctx.UserId + QLatin1Char(')'));
        // For example, database "crm" and id "user1" give the table name "crm_user1".
        ctx.CustomerTable = database + QLatin1Char('_') + ctx.UserId;
        ctx.LoggedIn = true;
        // 11-12
        if (db.DBConnect.isOpen())
            w.topBar()->setCurrentWidget(w.jobPage());
        // The plain password is kept for PasswordChange, which compares the current-password box
        // against it.
        ctx.UserPassword = w.passwordField()->text();
        // 13
        EnsureCustomerTable();
        EnterWorkspace();
    } catch (const std::exception&) {
        // Only std::exception is caught here. Any other exception type leaves this function.
        w.msgDlg(QStringLiteral("접속 환경을 접검하여 주세요."), 0);
    }
}

void LoginController::EnsureCustomerTable()
{
    TMainDB& db = m_window.db();
    const LoginContext& ctx = m_window.context();
    if (!CustomerTableExists(db.DBConnect, ctx.CustomerTable))
        CreateCustomerTable(db.DBConnect, ctx.CustomerTable, ctx.UserId);
}

void LoginController::EnterWorkspace()
{
    TMainF& w = m_window;
    CustomerWorkspace* ws = w.workspace();
    LoginContext& ctx = w.context();
    // 1-3
    if (ws->findPanel()->isExpanded())
        ws->findPanel()->setExpanded(false);
    if (ws->entryPanel()->isExpanded())
        ws->entryPanel()->setExpanded(false);
    ws->deleteStrip()->show();
    ws->entryPanel()->show();
    w.A_ReportList->setVisible(true);
    w.A_RptEdit->setVisible(true);
    w.A_Import->setVisible(true);
    // Cells become editable only once the context says the user is logged in.
    ws->grid()->setCellEditing(ctx.LoggedIn);
    // 4-5
    Query& q = w.db().STemp_Data;
    q.close();
    q.clearSql();
    q.addLine(QStringLiteral("select * From RunLevel where Level_Name = :a1 "));
    q.setParam(QStringLiteral("a1"), ctx.AccessLevel);
    q.open();
    QString columns;
    // Level 1 always gets the full column list. Other users get Var_Values from the RunLevel row
    // that matches their access level.
    if (ctx.UserLevel == 1)
        columns = fullColumnList();
    else if (q.rowCount() > 0)
        columns = q.fieldAsString(QStringLiteral("Var_Values"));
    ctx.ListSelect = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                     sql::quoteIdentifier(ctx.CustomerTable);
    // 6-7
    ctx.ListCondition.clear();
    // A fresh login starts with no filter condition and the list ordered by Name.
    ctx.ListOrder = QStringLiteral("Name");
    ws->findPanel()->tf_1->clear();
    ws->findPanel()->tf_2->setText(QStringLiteral("[고객명]"));
    // 8-9
    w.loadPrintFormList();
    w.loadGroupNames();
    w.refreshCustomerList();
    // Index 1 is shown only after the lists are loaded.
    w.mainArea()->setCurrentIndex(1);
}

} // namespace orvel
