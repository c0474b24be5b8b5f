// The settings file: CP949 text, defaults for what is missing, keys kept on write.
#include "../support/FileTrouble.h"
#include "appcore/IniFile.h"
#include "data/Cp949.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace orvel;
using namespace orvel::test;

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void writeCreatesFileInCp949AndKeepsOtherKeys();
    void unwritableFileThrows();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
};

void TestIniFile::missingFileGivesDefaults()
{
    // The directory stays empty, so every read falls back to its default.
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    // Without a given default, a missing key reads as an empty string or 0.
    QCOMPARE(ini.readString(QStringLiteral("User"), QStringLiteral("UserName")), QString());
    QCOMPARE(ini.readInt(QStringLiteral("User"), QStringLiteral("UserType")), 0);
}

void TestIniFile::writeCreatesFileInCp949AndKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OrvelM2008.ini"));
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::WriteOnly));
    // The seed has CRLF line ends, another section that must survive, and a UserType that is not a
    // number.
    seed.write(cp949::encode(QStringLiteral("[Other]\r\nKeep=값\r\n[User]\r\nUserType=x\r\n")));
    seed.close();

    IniFile ini(path);
    // "x" is not a number, so readInt returns the given default 5.
    QCOMPARE(ini.readInt(QStringLiteral("User"), QStringLiteral("UserType"), 5), 5);
    ini.writeInt(QStringLiteral("User"), QStringLiteral("UserType"), 1);
    ini.writeString(QStringLiteral("User"), QStringLiteral("UserName"), QStringLiteral("홍길동"));
    // The second write must replace the first, not add a second key.
    ini.writeString(QStringLiteral("User"), QStringLiteral("UserName"), QStringLiteral("김 철수"));

    // Section and key are given in lower case, so names must match regardless of case.
    QCOMPARE(ini.readString(QStringLiteral("user"), QStringLiteral("username")),
             QStringLiteral("김 철수"));
    QCOMPARE(ini.readInt(QStringLiteral("User"), QStringLiteral("UserType")), 1);
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Keep")), QStringLiteral("값"));
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(bytes.contains(cp949::encode(QStringLiteral("UserName=김 철수"))));
    // Exactly one UserName line, so the rewrite replaced the key instead of appending it.
    QCOMPARE(bytes.count("UserName"), 1);
}

void TestIniFile::unwritableFileThrows()
{
    // No file can be created under this /proc path, so the write must throw std::runtime_error.
    IniFile ini(QStringLiteral("/proc/orvel-no-such-dir/OrvelM2008.ini"));
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        ini.writeString(QStringLiteral("User"), QStringLiteral("UserName"), QStringLiteral("x")));
}

void TestIniFile::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QByteArray>("old");
    // The first three rows share the same valid CP949 content. Only the kind of trouble differs.
    const QByteArray good =
        cp949::encode(QStringLiteral("[Other]\r\nKeep=값\r\n[User]\r\nA=1\r\n"));
    QTest::addRow("read-only folder") << "readOnlyFolder" << good;
    QTest::addRow("disk full") << "diskFull" << good;
    QTest::addRow("unreadable file") << "unreadableFile" << good;
    // 0xFF starts no CP949 character: writing back would change those bytes.
    QTest::addRow("not CP949") << "none" << QByteArray("[Other]\r\nKeep=\xff\xfe\r\n");
}

void TestIniFile::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, trouble);
    QFETCH(QByteArray, old);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OrvelM2008.ini"));
    writeBytes(path, old);
    // The folder is first opened to everyone, so that only the trouble set below can make the
    // write fail.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    // Takes write permission on the folder away from everyone.
    if (trouble == QLatin1String("readOnlyFolder"))
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther);
    // The unreadableFile row makes the file write-only. Every other row leaves it readable and
    // writable.
    QFile::setPermissions(path, trouble == QLatin1String("unreadableFile")
                                    ? QFile::WriteOwner | QFile::WriteOther
                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                          QFile::WriteOther);
    IniFile ini(path);
    bool thrown = false;
    {
        // The write runs inside this block, so AsOrdinaryUser and the DiskFull set up for the
        // diskFull row both end before the permissions are restored.
        AsOrdinaryUser user;
        std::optional<DiskFull> full;
        if (trouble == QLatin1String("diskFull"))
            full.emplace(8);
        try {
            ini.writeString(QStringLiteral("User"), QStringLiteral("A"), QStringLiteral("2"));
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    // Owner permissions come back before the checks, so the test can read the file and
    // QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(thrown);
    // The old bytes must be unchanged, and no file other than the ini may be left in the folder.
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("OrvelM2008.ini")});
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
