/*
 * Generates synthetic road-address rows in two ways that share most values row for row: chunked
 * INSERT … SELECT statements the server computes from MariaDB's sequence tables, and building() in
 * C++ for a CP949 pipe-separated file. Both derive each value from the 1-based row number i, with
 * road r = (i-1)/40 and position k = (i-1)%40, and pick names from the same lists, which elt turns
 * into SQL. The file writes a fixed province and dong code where the table derives them from r and
 * i.
 */
#include "RoadTableGenerator.h"

#include "data/Cp949.h"
#include "data/Query.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace orvel::bench
{

namespace
{

// building() splits values below 1600 into %40 and /40 to index this list, so it must keep exactly
// 40 entries; the SQL uses the same list through ELT.
const QStringList kSyllables =
    QStringLiteral("가 나 다 라 마 바 사 아 자 차 카 타 파 하 강 남 동 서 북 중 "
                   "신 성 한 대 명 원 평 화 수 산 천 금 은 정 영 봉 청 광 월 송")
        .split(QLatin1Char(' '));
const QStringList kProvinces =
    QStringLiteral("서울특별시 부산광역시 대구광역시 인천광역시 광주광역시 "
                   "대전광역시 울산광역시 세종특별자치시 경기도 강원도 충청북도 "
                   "충청남도 전라북도 전라남도 경상북도 경상남도 제주특별자치도")
        .split(QLatin1Char(' '));
const QStringList kSuffixes{QStringLiteral("로"), QStringLiteral("길"), QStringLiteral("대로")};
const QStringList kBuildingKinds =
    QStringLiteral("빌딩 아파트 타워 센터 프라자").split(QLatin1Char(' '));

// ELT(index + 1, ...) over a list, as SQL text.
QString elt(const QString& index, const QStringList& values)
{
    // Entries go between single quotes as they stand, so none may contain a quote; the +1 maps a
    // 0-based index onto ELT's 1-based one.
    QStringList quoted;
    for (const QString& v : values)
        quoted << QLatin1Char('\'') + v + QLatin1Char('\'');
    return QStringLiteral("ELT((%1) + 1, %2)").arg(index, quoted.join(QLatin1Char(',')));
}

// One generated building, computed the same way as the SQL below.
struct Building {
    QString zip, sido, sigungu, road, name, dong, managementNo;
    int underground, number, sub, lot;
};

Building building(qint64 i)
{
    // Example i = 41: road 1, k 0, base 1, suffix 0, branch 0, so the road is syllable 1, syllable
    // 0, then the first suffix; number 1, sub 0, not underground, no building name since 41 % 5 is
    // not 0, zip 01001, d = 324679 % 1600 = 1479. Roads from 4800 on repeat earlier names with a
    // numbered branch appended.
    const qint64 road = (i - 1) / 40, k = (i - 1) % 40, base = road % 1600;
    const qint64 suffix = (road / 1600) % 3, branch = road / 4800, d = (i * 7919) % 1600;
    Building b;
    b.road = kSyllables[base % 40] + kSyllables[base / 40] + kSuffixes[suffix] +
             (branch == 0 ? QString() : QString::number(branch) + QStringLiteral("번길"));
    b.sido = kProvinces[road % 17];
    b.sigungu = kSyllables[(road / 17) % 40] + QStringLiteral("구");
    b.number = int(1 + 2 * k);
    // Only k = 7, 14, 21, 28 and 35 get a sub-number, 1 to 5; k = 0 passes the test but gives 0.
    b.sub = k % 7 == 0 ? int(k / 7) : 0;
    b.underground = k == 39 ? 1 : 0;
    b.name = i % 5 == 0
                 ? kSyllables[base / 40] + kSyllables[base % 40] + kBuildingKinds[(i / 5) % 5]
                 : QString();
    b.dong = kSyllables[d % 40] + kSyllables[d / 40] + QStringLiteral("동");
    b.lot = int(1 + (i * 31) % 3000);
    b.zip = QStringLiteral("%1").arg(1000 + road % 60000, 5, 10, QLatin1Char('0'));
    b.managementNo = QStringLiteral("%1").arg(i, 25, 10, QLatin1Char('0'));
    return b;
}

qint64 countRows(Connection& connection)
{
    Query q(connection);
    q.setSql(QStringLiteral("select count(*) from RoadAddress"));
    q.open();
    return q.text(0, 0).toLongLong();
}

} // namespace

bool RoadTableGenerator::fillTable(Connection& connection, qint64 rows)
{
    // Only the count is compared: a match keeps whatever the table holds, any other count
    // truncates it and regenerates every row.
    if (countRows(connection) == rows)
        return false;
    connection.execRaw("TRUNCATE TABLE RoadAddress");
    const QString select = QStringLiteral(
        "INSERT INTO RoadAddress (BLDG_MGMT_NO,ZIPCODE,SIDO,SIGUNGU,ROAD_CODE,ROAD_NAME,"
        "UNDERGROUND,BLDG_NO,BLDG_SUB,BLDG_NAME,DONG_CODE,DONG,LOT_NO) SELECT "
        "lpad(i,25,'0'), lpad(1000 + r %% 60000,5,'0'), %1, concat(%2,'구'), lpad(r,12,'0'), "
        "concat(%3,%4,%5,if(r div 4800 = 0,'',concat(r div 4800,'번길'))), k = 39, 1 + 2*k, "
        "if(k %% 7 = 0, k div 7, 0), if(i %% 5 = 0, concat(%4,%3,%6),''), lpad(i*7919 %% "
        "1600,10,'0'), "
        "concat(%7,%8,'동'), 1 + (i*31) %% 3000 FROM (SELECT seq AS i, (seq-1) div 40 AS r, "
        "(seq-1) %% 40 AS k FROM seq_1_to_%9 WHERE seq BETWEEN %10 AND %11) t");
    // 6,000,000 rows take 24 statements; 600,001 rows take three, the last covering 500,001 to
    // 600,001.
    const qint64 chunk = 250000;
    for (qint64 from = 1; from <= rows; from += chunk) {
        const qint64 to = std::min(rows, from + chunk - 1);
        QString sql = select;
        // "%%" stands for SQL's % operator; hiding it as \x01 keeps the arg passes from reading
        // it, and it becomes a single % after the last pass.
        sql.replace(QLatin1String("%%"), QLatin1String("\x01"));
        // This pass fills %1 to %9; %10 and %11, the chunk bounds, are left for the two arg calls
        // that follow.
        sql = sql.arg(elt(QStringLiteral("r % 17"), kProvinces),
                      elt(QStringLiteral("(r div 17) % 40"), kSyllables),
                      elt(QStringLiteral("(r % 1600) % 40"), kSyllables),
                      elt(QStringLiteral("(r % 1600) div 40"), kSyllables),
                      elt(QStringLiteral("(r div 1600) % 3"), kSuffixes),
                      elt(QStringLiteral("(i div 5) % 5"), kBuildingKinds),
                      elt(QStringLiteral("(i*7919 % 1600) % 40"), kSyllables),
                      elt(QStringLiteral("(i*7919 % 1600) div 40"), kSyllables),
                      QString::number(rows))
                  .arg(from)
                  .arg(to);
        sql.replace(QLatin1Char('\x01'), QLatin1Char('%'));
        connection.execRaw(cp949::encode(sql));
        // Progress goes to stderr so stdout keeps only name=value lines.
        std::fprintf(stderr, "bench: %lld of %lld road-name rows\n", to, rows);
    }
    return true;
}

void RoadTableGenerator::writeFile(const QString& path, qint64 rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the import file");
    // The header's 26 fields match the 26 values joined for each row below.
    QString header = QStringLiteral(
        "우편번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명코드|도로명|도로명영문|"
        "지하여부|"
        "건물번호본번|건물번호부번|건물관리번호|다량배달처명|시군구용건물명|법정동코드|법정동명|"
        "리명|"
        "행정동명|산여부|지번본번|읍면동일련번호|지번부번|구우편번호|우편번호일련번호\r\n");
    f.write(cp949::encode(header));
    QString text;
    for (qint64 i = 1; i <= rows; ++i) {
        const Building b = building(i);
        // Every row names the same province in Korean and English and the same dong code, whatever
        // building() computed for sido.
        text += QStringList{b.zip,
                            QStringLiteral("서울특별시"),
                            QStringLiteral("Seoul"),
                            b.sigungu,
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("%1").arg((i - 1) / 40, 12, 10, QLatin1Char('0')),
                            b.road,
                            QString(),
                            QString::number(b.underground),
                            QString::number(b.number),
                            QString::number(b.sub),
                            b.managementNo,
                            QString(),
                            b.name,
                            QStringLiteral("1100000000"),
                            b.dong,
                            QString(),
                            b.dong,
                            QStringLiteral("0"),
                            QString::number(b.lot),
                            QStringLiteral("01"),
                            QStringLiteral("0"),
                            QString(),
                            QStringLiteral("001")}
                    .join(QLatin1Char('|')) +
                QStringLiteral("\r\n");
        // The buffer is encoded and written every 10,000 rows and at the last row; with rows of 0
        // or less only the header is written.
        if (i % 10000 == 0 || i == rows) {
            f.write(cp949::encode(text));
            text.clear();
        }
    }
}

QStringList RoadTableGenerator::sampleSearches()
{
    // These strings are composed from the syllable, suffix and building-kind lists, so changing
    // those lists can make the searches miss.
    return {QStringLiteral("하남로"), QStringLiteral("하남로 21"), QStringLiteral("남하아파트"),
            QStringLiteral("하남동 238"), QStringLiteral("가")};
}

} // namespace orvel::bench
