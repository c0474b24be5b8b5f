// Reading the files a user imports customers from, and guessing their columns.

#include "SheetFiles.h"
#include "customers/import/ColumnGuess.h"
#include "customers/import/CsvTable.h"
#include "customers/import/XlsxTable.h"
#include "data/Cp949.h"

#include <QtTest>

using namespace orvel;

namespace
{

/// The rows as "LINE:cell|cell|...", one string per row.
QStringList rowTexts(const SheetTable& t)
{
    // Each row becomes its file line, a colon, then its cells joined by '|', so one string shows
    // both the line numbering and the cell contents.
    QStringList out;
    for (const SheetRow& r : t.rows)
        out << QStringLiteral("%1:%2").arg(r.line).arg(r.cells.join(QLatin1Char('|')));
    return out;
}

QByteArray utf16le(const QString& text)
{
    // Starts with the UTF-16 little-endian byte order mark FF FE, then appends the text's code
    // units, two bytes each.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

// Covers the file readers and the column guess alone, with no database or window.
class TestImportFiles : public QObject
{
    Q_OBJECT
private slots:
    void csv_data();
    void csv();
    void csvRefusesAnOpenQuote();
    void guess_data();
    void guess();
    void xlsxFromLibreOffice();
    void xlsxRefusesDamagedFiles_data();
    void xlsxRefusesDamagedFiles();
    void cellReferences();
};

void TestImportFiles::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("rows");

    const QString korean = QStringLiteral("이름,주소\n홍길동,서울 강남구\n");
    QTest::addRow("utf-8") << korean.toUtf8() << "UTF-8" << QStringList{"이름", "주소"}
                           << QStringList{"2:홍길동|서울 강남구"};
    // The UTF-8 mark is dropped rather than kept as part of the first title.
    QTest::addRow("utf-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + korean.toUtf8() << "UTF-8" << QStringList{"이름", "주소"}
        << QStringList{"2:홍길동|서울 강남구"};
    // The same text as CP949 bytes is told apart from UTF-8 and reported as CP949.
    QTest::addRow("cp949") << cp949::encode(korean) << "CP949" << QStringList{"이름", "주소"}
                           << QStringList{"2:홍길동|서울 강남구"};
    // The mark selects UTF-16LE, CRLF ends the lines, and tabs separate the cells.
    QTest::addRow("utf-16 with mark, tabs")
        << utf16le(QStringLiteral("이름\t전화\r\n김철수\t02-123-4567\r\n")) << "UTF-16LE"
        << QStringList{"이름", "전화"} << QStringList{"2:김철수|02-123-4567"};
    // The separator is chosen from the title line, which has one semicolon and no comma, so the
    // comma in Seoul, Gangnam stays inside its cell.
    QTest::addRow("semicolons beat commas in the title line")
        << QByteArray("name;address\nKim;Seoul, Gangnam\n") << "UTF-8"
        << QStringList{"name", "address"} << QStringList{"2:Kim|Seoul, Gangnam"};
    // The quoted title holds two semicolons, and the single comma outside the quotes still makes
    // commas the separator.
    QTest::addRow("separators inside quotes do not count")
        << QByteArray("\"a;b;c\",d\n1,2\n") << "UTF-8" << QStringList{"a;b;c", "d"}
        << QStringList{"2:1|2"};
    // Lines count physical lines: blank lines are skipped but counted, a quoted line
    // break keeps its record on the line it started.
    QTest::addRow("line numbers")
        << QByteArray("name,memo\r\n\r\nKim,\"two\r\nlines\"\r\nLee,\"say \"\"hi\"\"\"\r\n\r\n"
                      "Park,")
        << "UTF-8" << QStringList{"name", "memo"}
        << QStringList{"3:Kim|two\nlines", "5:Lee|say \"hi\"", "7:Park|"};
    // Blanks around titles are trimmed, but cells keep theirs.
    QTest::addRow("titles trimmed, cells as written")
        << QByteArray(" name , zip\n Kim , 135-080\n") << "UTF-8" << QStringList{"name", "zip"}
        << QStringList{"2: Kim | 135-080"};
}

void TestImportFiles::csv()
{
    QFETCH(QByteArray, bytes);
    SheetTable t;
    QString error;
    QVERIFY2(CsvTable::read(bytes, &t, &error), qPrintable(error));
    QTEST(t.encoding, "encoding");
    QTEST(t.header, "header");
    QTEST(rowTexts(t), "rows");
}

void TestImportFiles::csvRefusesAnOpenQuote()
{
    SheetTable t;
    QString error;
    QVERIFY(!CsvTable::read("name,memo\nKim,ok\nLee,\"never closed\nPark,x\n", &t, &error));
    QVERIFY2(error.contains(QStringLiteral("3번째 줄")), qPrintable(error));
    // Empty input is refused as well, since it has no title line to read.
    QVERIFY(!CsvTable::read(QByteArray(), &t, &error));
}

void TestImportFiles::guess_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("korean") << QStringList{"그룹", "성명",   "우편번호", "주소",
                                           "전화", "휴대폰", "이메일",   "비고"}
                            << QStringList{"group_name",   "name",          "home_post",
                                           "home_address", "home_tel",      "handphone",
                                           "email",        "Member_Comment"};
    QTest::addRow("english") << QStringList{"Group", "Name",   "ZIP",    "Address",
                                            "Tel",   "Mobile", "E-mail", "Fax"}
                             << QStringList{"group_name", "name",      "home_post", "home_address",
                                            "home_tel",   "handphone", "email",     "office_fax"};
    // Words for a workplace (회사, 직장, 근무처) send a title to office fields even when it also says 주소
    // or 전화.
    QTest::addRow("workplace before home")
        << QStringList{"회사 주소", "직장 우편번호", "회사 전화", "집 주소", "근무처"}
        << QStringList{"office_address", "office_post", "office_tel", "home_address",
                       "Office_Name"};
    QTest::addRow("words inside longer titles")
        << QStringList{"고객 이름", "자택 전화번호", "휴대 전화", "메일 주소"}
        << QStringList{"name", "home_tel", "handphone", "email"};
    // Field names themselves, such as home_post, are accepted as titles.
    QTest::addRow("the list's own titles and field names")
        << QStringList{"그룹명", "이름", "집 전화", "기타(특이 사항)", "DM", "home_post"}
        << QStringList{"group_name", "name", "home_tel", "Member_Comment", "DM_Check", "home_post"};
    // The exact 이름 in column 2 takes name although 고객 이름 comes first, and neither of the other
    // columns gets a field.
    QTest::addRow("a column is claimed once, an exact title first")
        << QStringList{"고객 이름", "이름", "이름"} << QStringList{"", "name", ""};
    QTest::addRow("unknown and empty titles")
        << QStringList{"순번", "", "생일"} << QStringList{"", "", ""};
}

void TestImportFiles::guess()
{
    QFETCH(QStringList, titles);
    QTEST(guessColumns(titles), "fields");
}

void TestImportFiles::xlsxFromLibreOffice()
{
    // Without soffice no workbook can be made, so the test is skipped.
    if (test::soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("customers.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("customers.xlsx"));
    // Shared strings, a number cell, an empty cell inside a row, a comma inside a quoted
    // field, a blank row and the same text twice (one shared string).
    QVERIFY(test::writeFile(csv, QStringLiteral("그룹,이름,우편번호,주소,DM\n"
                                                "친구,홍길동,135-080,\"서울 강남구, 역삼동\",1\n"
                                                "친구,김철수,,경북 안동시,0\n"
                                                ",,,,\n"
                                                "회사,Lee & \"Sons\" <b>,760-040,,25\n")
                                     .toUtf8()));
    QString log;
    // The workbook comes from LibreOffice rather than this program, so the reader has to handle
    // another writer's layout.
    QVERIFY2(test::csvToXlsx(csv, xlsx, &log), qPrintable(log));
    SheetTable t;
    QString error;
    // readSheetFile is given only the path and reports encoding xlsx for a workbook.
    QVERIFY2(readSheetFile(xlsx, &t, &error), qPrintable(error));
    QCOMPARE(t.encoding, QStringLiteral("xlsx"));
    QCOMPARE(t.header, (QStringList{"그룹", "이름", "우편번호", "주소", "DM"}));
    QCOMPARE(rowTexts(t), (QStringList{"2:친구|홍길동|135-080|서울 강남구, 역삼동|1",
                                       "3:친구|김철수||경북 안동시|0",
                                       "5:회사|Lee & \"Sons\" <b>|760-040||25"}));
}

void TestImportFiles::xlsxRefusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("not a zip") << QByteArray("name,address\nKim,Seoul\n");
    QTest::addRow("empty") << QByteArray();
    // Ten bytes: a zip local header that stops partway.
    QTest::addRow("cut short") << QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
}

void TestImportFiles::xlsxRefusesDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
    QVERIFY(test::writeFile(path, bytes));
    SheetTable t;
    QString error;
    QVERIFY(!readSheetFile(path, &t, &error));
    // Every damaged case gets the same message prefix.
    QVERIFY2(error.startsWith(QStringLiteral("엑셀 파일을 읽을 수 없습니다")), qPrintable(error));
}

void TestImportFiles::cellReferences()
{
    // Column letters count in base 26 with A as 1, and one is subtracted: A gives 0, and AA gives
    // 26.
    QCOMPARE(XlsxTable::columnOf(u"A1"), 0);
    QCOMPARE(XlsxTable::columnOf(u"Z9"), 25);
    QCOMPARE(XlsxTable::columnOf(u"AA10"), 26);
    // For XFD, (24*26+6)*26+4 = 16384, and minus one gives 16383.
    QCOMPARE(XlsxTable::columnOf(u"XFD1"), 16383);
    // A reference with no letters gives -1.
    QCOMPARE(XlsxTable::columnOf(u"12"), -1);
    // ZZZZ lies past XFD and also gives -1.
    QCOMPARE(XlsxTable::columnOf(u"ZZZZ1"), -1);
}

// Nothing here needs widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestImportFiles)
#include "tst_import_files.moc"
