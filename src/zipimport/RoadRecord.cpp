/*
 * Turns one "|"-separated line of a road-name address file into a RoadRecord, or refuses it with a
 * reason. parseRoadFields first checks the field count, then trims every field. It then checks the
 * zip code, road name, province and management number, and reads the marks and numbers through
 * number(). Last, it copies each text after checking it against its column width. The first failed
 * check ends the parse and sets the reason. isHeaderLine tells the header apart from a building
 * line by whether its first field is a five-digit zip code. Reasons quote at most 60 bytes of the
 * offending field.
 */
#include "zipimport/RoadRecord.h"

#include "data/Cp949.h"

namespace orvel::zipimport
{

namespace
{

// Positions of the fields in a line.
enum Field {
    // Only these positions are read; the other positions among the 26 fields are never looked at.
    Zip = 0,
    Sido = 1,
    Sigungu = 3,
    Eupmyeon = 5,
    RoadCode = 7,
    RoadName = 8,
    Underground = 10,
    BuildingNo = 11,
    BuildingSub = 12,
    ManagementNo = 13,
    BulkName = 14,
    BuildingName = 15,
    DongCode = 16,
    Dong = 17,
    Ri = 18,
    AdmDong = 19,
    San = 20,
    LotNo = 21,
    LotSub = 23,
    OldZip = 24,
};

// Returns true for an empty array, so callers that need a value check for emptiness themselves, as
// the management number check does.
bool allDigits(const QByteArray& s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A whole number of at most nine digits; empty reads `empty`.
std::optional<int> number(const QByteArray& s, int empty)
{
    // Empty gives the caller's default: 0 for the marks, sub numbers and lot numbers, but -1 for
    // the building number, so that an empty one fails its "> 0" check.
    if (s.isEmpty())
        return empty;
    // Nine digits at most keeps the value below 1,000,000,000, inside int, so toInt cannot
    // overflow. A sign, a space or a tenth digit is refused: "1234567890" gives nullopt.
    if (s.size() > 9 || !allDigits(s))
        return std::nullopt;
    return s.toInt();
}

QString shown(const QByteArray& s)
{
    // Cuts the field to 60 bytes before decoding, so a long field does not flood the refusal
    // reason.
    return cp949::decode(s.left(60));
}

} // namespace

bool isHeaderLine(const QByteArray& cp949Line)
{
    // Without a '|', indexOf gives -1 and left(-1) keeps the whole line. Example: "06236|…" gives
    // "06236", five digits, so it is a building line. A text caption or an empty first field
    // counts as the header.
    const QByteArray first = cp949Line.left(cp949Line.indexOf('|')).trimmed();
    return !(first.size() == 5 && allDigits(first));
}

std::optional<RoadRecord> parseRoadFields(const QList<QByteArray>& raw, QString* reason)
{
    // The count is checked before any indexing, so every f[...] below is in range.
    if (raw.size() != kRoadFieldCount) {
        *reason = QStringLiteral("wrong field count %1 (%2 expected)")
                      .arg(raw.size())
                      .arg(kRoadFieldCount);
        return std::nullopt;
    }
    QList<QByteArray> f;
    f.reserve(raw.size());
    for (const QByteArray& field : raw)
        f.append(field.trimmed());

    RoadRecord r;
    // The zip code must be exactly five digits: "0623" and "06236-1" are both refused.
    if (f[Zip].size() != 5 || !allDigits(f[Zip])) {
        *reason = QStringLiteral("bad zip code '%1'").arg(shown(f[Zip]));
        return std::nullopt;
    }
    if (f[RoadName].isEmpty()) {
        *reason = QStringLiteral("empty road name");
        return std::nullopt;
    }
    if (f[Sido].isEmpty()) {
        *reason = QStringLiteral("empty province (시도)");
        return std::nullopt;
    }
    if (f[ManagementNo].isEmpty() || !allDigits(f[ManagementNo])) {
        *reason = QStringLiteral("bad building management number '%1'").arg(shown(f[ManagementNo]));
        return std::nullopt;
    }
    // A mark may be empty (read as 0), "0" or "1". Anything else, such as "2" or "Y", refuses the
    // line.
    const auto under = number(f[Underground], 0);
    const auto san = number(f[San], 0);
    if (!under || *under > 1 || !san || *san > 1) {
        *reason = QStringLiteral("bad underground or mountain mark '%1' / '%2'")
                      .arg(shown(f[Underground]), shown(f[San]));
        return std::nullopt;
    }
    // Example: building "12" with sub "" reads as 12-0. A building number of "" (read as -1) or
    // "0" is refused.
    const auto no = number(f[BuildingNo], -1);
    const auto sub = number(f[BuildingSub], 0);
    if (!no || *no <= 0 || !sub) {
        *reason = QStringLiteral("bad building number '%1-%2'")
                      .arg(shown(f[BuildingNo]), shown(f[BuildingSub]));
        return std::nullopt;
    }
    // Lot numbers get no range check. Empty reads as 0, and any value of up to nine digits is
    // kept.
    const auto lot = number(f[LotNo], 0);
    const auto lotSub = number(f[LotSub], 0);
    if (!lot || !lotSub) {
        *reason = QStringLiteral("bad lot number '%1-%2'").arg(shown(f[LotNo]), shown(f[LotSub]));
        return std::nullopt;
    }

    // Texts with the widths of their columns; a longer one is refused, never cut.
    struct Text {
        QByteArray* target;
        int field;
        int width;
        const char* name;
    };
    // Widths count CP949 bytes, not characters. A Hangul syllable takes two bytes, so an 80-byte
    // road name holds about forty of them.
    const Text texts[] = {
        {&r.managementNo, ManagementNo, 25, "building management number"},
        {&r.zipCode, Zip, 5, "zip code"},
        {&r.sido, Sido, 40, "province"},
        {&r.sigungu, Sigungu, 40, "district"},
        {&r.eupmyeon, Eupmyeon, 40, "town"},
        {&r.roadCode, RoadCode, 12, "road code"},
        {&r.roadName, RoadName, 80, "road name"},
        {&r.bulkName, BulkName, 200, "bulk delivery name"},
        {&r.buildingName, BuildingName, 200, "building name"},
        {&r.dongCode, DongCode, 10, "legal dong code"},
        {&r.dong, Dong, 40, "legal dong"},
        {&r.ri, Ri, 40, "village"},
        {&r.admDong, AdmDong, 40, "administrative dong"},
        {&r.oldZipCode, OldZip, 7, "old zip code"},
    };
    // The order only decides which reason is reported. Texts already copied into r are discarded
    // with it when a later one fails.
    for (const Text& t : texts) {
        if (f[t.field].size() > t.width) {
            *reason = QStringLiteral("%1 longer than %2 bytes '%3'")
                          .arg(QLatin1String(t.name))
                          .arg(t.width)
                          .arg(shown(f[t.field]));
            return std::nullopt;
        }
        *t.target = f[t.field];
    }
    // Numbers are set only after every text has passed, so a refused line never yields a partial
    // record.
    r.underground = *under;
    r.buildingNo = *no;
    r.buildingSub = *sub;
    r.san = *san;
    r.lotNo = *lot;
    r.lotSub = *lotSub;
    return r;
}

} // namespace orvel::zipimport
