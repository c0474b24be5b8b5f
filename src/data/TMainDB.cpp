#include "data/TMainDB.h"

#include <QElapsedTimer>

namespace orvel
{

TMainDB::TMainDB(const ConnectionSettings& customerStartup,
                 const ConnectionSettings& memberDirectory)
    : DBConnect(QStringLiteral("DBConnect"), customerStartup),
      SDBConnect(QStringLiteral("SDBConnect"), memberDirectory),
      Temp_Data(DBConnect, QStringLiteral("Temp_Data")), GoDB(DBConnect, QStringLiteral("GoDB")),
      RPTListDB(DBConnect, QStringLiteral("RPTListDB")), RPTDB(DBConnect, QStringLiteral("RPTDB")),
      SDate(DBConnect, QStringLiteral("SDate")),
      STemp_Data(SDBConnect, QStringLiteral("STemp_Data")),
      UserListDB(SDBConnect, QStringLiteral("UserListDB")),
      ZipFindDB(SDBConnect, QStringLiteral("ZipFindDB")),
      SSDate(SDBConnect, QStringLiteral("SSDate"))
{
}

void TMainDB::open()
{
    DBConnect.open();
    SDBConnect.open();
}

void TMainDB::keepAlive()
{
    auto once = [](Query& q) {
        try {
            q.close();
            q.clearSql();
            q.addLine(QStringLiteral("select now() as S_Date"));
            q.open();
            return true;
        } catch (...) {
            return false;
        }
    };
    // The customer side runs even when its connection is closed, which reopens it. A
    // handle left over from before a server restart fails at once and is closed; the
    // harmless query then runs again on a fresh connection, so one run is enough to have
    // the connection back. A slow failure (a server not answering) is not tried again,
    // so the window waits one timeout at most. Other failures are ignored; the next run
    // tries again.
    const bool wasOpen = DBConnect.isOpen();
    QElapsedTimer clock;
    clock.start();
    if (!once(SDate) && wasOpen && !DBConnect.isOpen() && clock.elapsed() < 1000)
        once(SDate);
    // The member side runs only while open; a failure leaves it closed until next used.
    if (SDBConnect.isOpen())
        once(SSDate);
}

} // namespace orvel
