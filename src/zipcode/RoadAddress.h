#pragma once

// One building of the road-name address table and the address texts written from it.

#include <QString>

namespace orvel
{

/// A building's road-name address, as far as the address text is written from it.
struct RoadAddress {
    QString zipCode;  // five digits
    QString sido;     // province or metropolitan city
    QString sigungu;  // city, county or district
    QString eupmyeon; // town or township; empty in dong areas
    QString roadName;
    bool underground = false;
    int buildingNo = 0;
    int buildingSub = 0; // 0: none
    QString dong;        // legal dong (in eup/myeon areas the eup/myeon again)
    QString buildingName;
};

/// "시도 시군구 [읍면] 도로명 [지하 ]번호[-부번]".
QString roadBaseAddress(const RoadAddress& a);

/// The note in parentheses: the legal dong in dong areas and the building's name when it
/// has one, joined by ", ", inside "( )"; empty when neither applies.
QString roadAddressNote(const RoadAddress& a);

/// The whole address: the base, ", " and the detail when one is typed, then one space and
/// the note when there is one. The detail is trimmed of blanks.
QString roadFullAddress(const RoadAddress& a, const QString& detail);

} // namespace orvel
