#pragma once

// One line of a postal service road-name address file, checked and ready to store.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace orvel::zipimport
{

/// The stored columns of one building: texts as CP949 bytes, numbers as numbers.
struct RoadRecord {
    QByteArray managementNo;
    QByteArray zipCode;
    QByteArray sido;
    QByteArray sigungu;
    QByteArray eupmyeon;
    QByteArray roadCode;
    QByteArray roadName;
    int underground = 0;
    int buildingNo = 0;
    int buildingSub = 0;
    QByteArray bulkName;
    QByteArray buildingName;
    QByteArray dongCode;
    QByteArray dong;
    QByteArray ri;
    QByteArray admDong;
    int san = 0;
    int lotNo = 0;
    int lotSub = 0;
    QByteArray oldZipCode;
};

/// The fields of a line in the file's order.
constexpr int kRoadFieldCount = 26;

/// Checks the "|"-separated CP949 fields of one line. Returns the record, or nothing with
/// the reason in `reason`: wrong field count, bad zip code, empty road name, a number or
/// mark that is not one, a text longer than its column.
std::optional<RoadRecord> parseRoadFields(const QList<QByteArray>& fields, QString* reason);

/// Whether a line (without its line end) is the header rather than a building: its first
/// field is not a zip code.
bool isHeaderLine(const QByteArray& cp949Line);

} // namespace orvel::zipimport
