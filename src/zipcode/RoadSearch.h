#pragma once

// The road-name address search: what the typed text asks for and the statement for it.

#include "zipcode/RoadAddress.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orvel
{

class Query;

/// The typed search text taken apart: a name (road, building or legal dong, matched at
/// its start) and, when the text ends in one, a number ("209", "152-3", "지하 2") that a
/// road name's building number or a legal dong's lot number must equal.
struct RoadSearchTerms {
    QString name;
    int number = -1; // -1: none typed
    int sub = -1;    // -1: any
    bool underground = false;

    static RoadSearchTerms parse(const QString& typed);
    bool isEmpty() const { return name.isEmpty(); }
};

/// Builds the search on a query object and reads its rows. Road names, building names and
/// legal dongs are matched with LIKE 'text%' (each has its index, read in index order), so
/// every branch stops after limit() + 1 rows however short the text.
class RoadSearch
{
public:
    /// The most rows shown; one more is fetched to tell that there were more.
    static constexpr int limit() { return 1000; }

    /// Gives the query its statement and parameters (":a1" ...) for the terms.
    static void prepare(Query& query, const RoadSearchTerms& terms);
    /// The rows of the opened query, at most limit().
    static std::vector<RoadAddress> read(const Query& query);
    /// LIKE pattern for a text matched at the start of a value (with escape '!').
    static QString prefixPattern(const QString& text);
};

} // namespace orvel
