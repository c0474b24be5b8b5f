// orvel-zipimport against a scratch member directory: both file encodings, replacing a
// province, refused lines with their numbers, and a failed run that keeps the old rows.
#include "TestDatabase.h"
#include "data/Cp949.h"
#include "data/Deployment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel;

namespace
{

// Demo files: per the data rows below, the Seoul file is read as UTF-8 with a byte-order mark and
// the Gyeonggi file as CP949.
const QString kSeoul = QStringLiteral(ORVEL_SOURCE_DIR "/sql/demo/road_seoul.txt");
const QString kGyeonggi = QStringLiteral(ORVEL_SOURCE_DIR "/sql/demo/road_gyeonggi.txt");
// Header of 26 pipe-separated columns; data lines must have the same count.
const QString kHeader = QStringLiteral(
    "우편번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명코드|도로명|도로명영문|지하여부|"
    "건물번호본번|건물번호부번|건물관리번호|다량배달처명|시군구용건물명|법정동코드|법정동명|리명|"
    "행정동명|산여부|지번본번|읍면동일련번호|지번부번|구우편번호|우편번호일련번호");

// A Seoul building line; the management number is made from `n`.
QString seoulLine(int n, const QString& road = QStringLiteral("시험로"),
                  const QString& name = QString(), const QString& zip = QStringLiteral("04500"))
{
    // The building number doubles as the lot number; the management number is the 11-digit prefix
    // plus n zero-padded to 14 digits, e.g. n=7 gives "11140101001" + "00000000000007", 25 digits
    // like those in the sample files.
    const QString number = QString::number(n);
    const QString managementNo =
        QStringLiteral("11140101001") + QStringLiteral("%1").arg(n, 14, 10, QLatin1Char('0'));
    return QStringList{zip,       "서울특별시",   "Seoul", "중구",      "Jung-gu",    "",
                       "",        "111403199999", road,    "Siheom-ro", "0",          number,
                       "0",       managementNo,   "",      name,        "1114010100", "무교동",
                       "",        "명동",         "0",     number,      "01",         "0",
                       "100-170", "001"}
        .join(QLatin1Char('|'));
}

} // namespace

class TstToolZipImport : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test, so each test starts with the member directory schema and
    // no RoadAddress rows, as usageErrors' zero count shows.
    std::unique_ptr<test::ScratchDatabase> m_db;
    QTemporaryDir m_dir;
    QString m_deployment;

    struct Result {
        int code = -1;
        QString out;
        QString err;
    };

    // Args are taken by value so --deployment can be appended without touching the caller's list;
    // stdout carries the summary and refusal lines, stderr the usage text.
    Result run(QStringList args)
    {
        args << QStringLiteral("--deployment") << m_deployment;
        QProcess p;
        p.start(QStringLiteral(ORVEL_ZIPIMPORT_EXE), args);
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Truncates any existing file; a write failure stops the whole test run through qFatal.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

    // Returns the count as text from scalar(); the default condition "1" counts every row.
    QString count(const QString& where = QStringLiteral("1"))
    {
        return m_db->scalar(QStringLiteral("select count(*) from RoadAddress where ") + where);
    }

private slots:
    void init()
    {
        // Each test gets a new scratch database loaded with the member directory schema, and the
        // deployment file points memberDirectory at it.
        m_db =
            std::make_unique<test::ScratchDatabase>(QStringLiteral("latin1"), QStringLiteral("zi"));
        m_db->load(QStringLiteral("sql/member_directory.sql"));
        Deployment d;
        d.memberDirectory = m_db->settings();
        m_deployment = m_dir.filePath(QStringLiteral("deployment.ini"));
        d.save(m_deployment);
    }
    void cleanup() { m_db.reset(); }

    void importsEitherEncoding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("managementNo");
        QTest::addColumn<QString>("expected");
        // Each sample file repeats one building: one line more than rows stored.
        QTest::addRow("UTF-8 with byte-order mark")
            << kSeoul << "UTF-8 with BOM" << 279 << "1168010100107370000000001"
            << "06236/서울특별시/강남구//테헤란로/0/152/0/강남파이낸스센터/역삼동/737/0";
        QTest::addRow("CP949")
            << kGyeonggi << "CP949" << 134 << "4159025321105240000000001"
            << "18301/경기도/화성시/봉담읍/동화길/0/8/4/봉담자이아파트/봉담읍/524/0";
    }

    void importsEitherEncoding()
    {
        QFETCH(QString, file);
        QFETCH(QString, encoding);
        QFETCH(int, rows);
        QFETCH(QString, managementNo);
        QFETCH(QString, expected);
        const Result r = run({file});
        QCOMPARE(r.code, 0);
        // Example: the Seoul file gives "UTF-8 with BOM, 280 read, 279 stored, 1 duplicate, 0
        // refused".
        QVERIFY2(r.out.contains(QStringLiteral(": %1, %2 read, %3 stored, 1 duplicate, 0 refused")
                                    .arg(encoding)
                                    .arg(rows + 1)
                                    .arg(rows)),
                 qPrintable(r.out));
        QCOMPARE(count(), QString::number(rows));
        const QString where =
            QStringLiteral(" from RoadAddress where BLDG_MGMT_NO = '%1'").arg(managementNo);
        // concat_ws skips NULLs but not empty strings, so the "//" in the Seoul row shows EUPMYEON
        // stored as an empty string.
        QCOMPARE(m_db->scalar(QStringLiteral("select concat_ws('/', ZIPCODE, SIDO, SIGUNGU, "
                                             "EUPMYEON, ROAD_NAME, UNDERGROUND, BLDG_NO, BLDG_SUB, "
                                             "BLDG_NAME, DONG, LOT_NO, LOT_SUB)") +
                              where),
                 expected);
        // Stored as CP949 bytes, whatever the file's encoding.
        QCOMPARE(m_db->scalar(QStringLiteral("select hex(ROAD_NAME)") + where),
                 QString::fromLatin1(
                     cp949::encode(expected.section(QLatin1Char('/'), 4, 4)).toHex().toUpper()));
    }

    void reimportReplacesOnlyItsProvince()
    {
        // Both provinces are loaded first: 279 Seoul rows and 134 Gyeonggi rows.
        QCOMPARE(run({kSeoul, kGyeonggi}).code, 0);
        // A Seoul building that is no longer in the file, and another province's row.
        m_db->exec(QStringLiteral(
            "insert into RoadAddress (BLDG_MGMT_NO, ZIPCODE, SIDO, ROAD_NAME, BLDG_NO) values "
            "('1111099999999999999999999', '03000', '서울특별시', '없어진로', 1), "
            "('2611099999999999999999999', '48000', '부산광역시', '중앙대로', 1)"));
        // Re-importing Seoul deletes every Seoul row, including the added road that is not in the
        // file, and restores the file's 279, while the Busan and Gyeonggi rows stay.
        const Result r = run({kSeoul});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("replaced 서울특별시")), qPrintable(r.out));
        QCOMPARE(count(QStringLiteral("SIDO = '서울특별시'")), QStringLiteral("279"));
        QCOMPARE(count(QStringLiteral("ROAD_NAME = '없어진로'")), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("SIDO = '부산광역시'")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("SIDO = '경기도'")), QStringLiteral("134"));
    }

    void refusedLinesAreNamedWithTheirNumbers()
    {
        QStringList lines{kHeader};
        for (int n = 1; n <= 4; ++n)
            lines << seoulLine(n);
        lines << seoulLine(5).section(QLatin1Char('|'), 0, 24)                            // line 6
              << seoulLine(6, QStringLiteral("시험로"), {}, "0450")                       // line 7
              << seoulLine(7, QString())                                                  // line 8
              << seoulLine(8, QStringLiteral("시험로"), QStringLiteral("빌딩\U0001F3E2")) // 9
              << seoulLine(9, QStringLiteral("시험로"), QStringLiteral("한빛빌딩"));
        // The byte-order mark makes the tool read the file as UTF-8.
        const QString file =
            writeFile(QStringLiteral("damaged.txt"),
                      "\xEF\xBB\xBF" + lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        // With the default limit (1%) four refusals in nine lines store nothing.
        Result r = run({file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("NOT STORED: 4 of 9 lines refused")),
                 qPrintable(r.out));
        QCOMPARE(count(), QStringLiteral("0"));

        // A 50% limit allows 4 refusals in 9 lines (about 44%), so the five good lines are stored
        // and the exit code is 0.
        r = run({file, QStringLiteral("--refusal-limit"), QStringLiteral("50")});
        QCOMPARE(r.code, 0);
        const QStringList expected{
            file + ":6: refused: wrong field count 25 (26 expected)",
            file + ":7: refused: bad zip code '0450'",
            file + ":8: refused: empty road name",
            file + QString::fromUtf8(":9: refused: text CP949 cannot hold: '\U0001F3E2'"),
        };
        // The trailing newline makes each message match a whole line ending there.
        for (const QString& line : expected)
            QVERIFY2(r.out.contains(line + QLatin1Char('\n')), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("9 read, 5 stored, 0 duplicate, 4 refused")),
                 qPrintable(r.out));
        QCOMPARE(count(QStringLiteral("BLDG_NAME = '한빛빌딩'")), QStringLiteral("1"));
    }

    void invalidCp949BytesAreRefused()
    {
        // The file is written entirely in CP949 with no byte-order mark; the summary shows it was
        // read as CP949.
        QByteArray bytes =
            cp949::encode(kHeader + QLatin1Char('\n') + seoulLine(1) + QLatin1Char('\n'));
        // A lead byte followed by a byte that cannot end a CP949 character.
        bytes += cp949::encode(seoulLine(2)).replace("Siheom-ro", "\x81\x20ro") + '\n';
        const QString file = writeFile(QStringLiteral("broken949.txt"), bytes);
        const Result r = run({file, QStringLiteral("--refusal-limit"), QStringLiteral("50")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(file + ":3: refused: bytes that are not CP949\n"),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("CP949, 2 read, 1 stored")), qPrintable(r.out));
    }

    void failedRunKeepsTheProvince()
    {
        // The first import leaves 279 Seoul rows that the failing run must not lose.
        QCOMPARE(run({kSeoul}).code, 0);
        // The server refuses one building late in the file, after the province's old rows
        // were deleted and earlier batches inserted.
        m_db->exec(QStringLiteral(
            "create trigger refuse_road before insert on RoadAddress for each row "
            "if new.ROAD_NAME = '고장로' then signal sqlstate '45000' set message_text = "
            "'refused by the server'; end if"));
        QStringList lines{kHeader};
        // Only line n=2400 of 2500 uses the refused road; the file is CP949 with CRLF line ends.
        for (int n = 1; n <= 2500; ++n)
            lines << seoulLine(n, n == 2400 ? QStringLiteral("고장로") : QStringLiteral("시험로"));
        const QString file = writeFile(QStringLiteral("fails.txt"),
                                       cp949::encode(lines.join(QStringLiteral("\r\n"))));
        const Result r = run({file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("NOT STORED: refused by the server")),
                 qPrintable(r.out));
        // Still 279 Seoul rows and no 시험로 rows: both the deletion and the earlier inserted batches
        // were undone.
        QCOMPARE(count(QStringLiteral("SIDO = '서울특별시'")), QStringLiteral("279"));
        QCOMPARE(count(QStringLiteral("ROAD_NAME = '시험로'")), QStringLiteral("0"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addRow("no file") << QStringList{};
        QTest::addRow("unknown option") << QStringList{kSeoul, "--fast"};
        QTest::addRow("bad limit") << QStringList{kSeoul, "--refusal-limit", "x"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Result r = run(args);
        // Usage errors exit with 2, unlike the exit code 1 of a failed import, print the usage
        // text on stderr and store nothing.
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("usage: orvel-zipimport")));
        QCOMPARE(count(), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TstToolZipImport)
#include "tst_tool_zipimport.moc"
