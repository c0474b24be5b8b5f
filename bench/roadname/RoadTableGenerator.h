#pragma once

// Generated road-name addresses for the benchmark: a nationwide-sized table made on the
// server, and a province file in the postal service's layout.

#include "data/Connection.h"

#include <QString>

namespace orvel::bench
{

/// Names built from syllable lists: about 150,000 roads of 40 buildings each, one
/// building in five named, 1,600 legal dongs, in 17 provinces. Row i is the same in the
/// table and in a file.
class RoadTableGenerator
{
public:
    /// Makes the RoadAddress table of the connection's database hold exactly `rows`
    /// generated buildings; returns false when it already did and was kept.
    static bool fillTable(Connection& connection, qint64 rows);
    /// Writes a CP949 province file (header, CRLF) of `rows` buildings of one province.
    static void writeFile(const QString& path, qint64 rows);
    /// Search texts that hit the generated table: a road name, a road and number, a
    /// building name's start, a legal dong and lot number, and one syllable.
    static QStringList sampleSearches();
};

} // namespace orvel::bench
