/*
 * Turns typed search text into a union query on the RoadAddress table and reads the rows back.
 * parse splits a trailing number, and a "지하" before it, off the name. prepare then builds limited
 * branches that depend on whether a number was typed, and binds only the parameters those branches
 * use. read maps the columns by name and keeps at most limit() rows.
 */
#include "zipcode/RoadSearch.h"

#include "data/Query.h"
#include "zipcode/TextTrim.h"

#include <QRegularExpression>

namespace orvel
{

namespace
{

// Every branch selects this same column list, because each SELECT in a union must return the same
// columns in the same order.
const char* const kColumns = "ZIPCODE,SIDO,SIGUNGU,EUPMYEON,ROAD_NAME,UNDERGROUND,BLDG_NO,"
                             "BLDG_SUB,DONG,BLDG_NAME,LOT_NO,LOT_SUB";

// One branch of the union: rows whose `where` holds, in the order of the index it reads.
QString branch(const QString& where, const QString& order)
{
    // Each branch is capped at limit() + 1, which is 1001 rows.
    return QStringLiteral("(select %1 from RoadAddress where %2 order by %3 limit %4)")
        .arg(QLatin1String(kColumns), where, order)
        .arg(RoadSearch::limit() + 1);
}

} // namespace

RoadSearchTerms RoadSearchTerms::parse(const QString& typed)
{
    // Accepts one to six digits, optionally followed by a dash and one to six more digits.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,6})(?:-(\\d{1,6}))?$"));
    RoadSearchTerms t;
    QStringList words = trimBlanks(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A number is split off only when another word precedes it, so a lone "209" stays the name.
    // "세종대로 지하 2" gives the name 세종대로, number 2 and underground, while "지하 2" keeps 지하 as the
    // name.
    if (words.size() > 1) {
        const QRegularExpressionMatch m = number.match(words.last());
        if (m.hasMatch()) {
            t.number = m.captured(1).toInt();
            // A missing sub-number becomes -1, so any sub-number matches.
            t.sub = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
            words.removeLast();
            if (words.size() > 1 && words.last() == QStringLiteral("지하")) {
                t.underground = true;
                words.removeLast();
            }
        }
    }
    t.name = words.join(QLatin1Char(' '));
    return t;
}

QString RoadSearch::prefixPattern(const QString& text)
{
    // '!' is doubled first; otherwise the escape characters added for '%' and '_' would be doubled
    // as well. "50%_a" becomes "50!%!_a%".
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    return escaped + QLatin1Char('%');
}

void RoadSearch::prepare(Query& query, const RoadSearchTerms& terms)
{
    // The query is closed and its text cleared so that the lines below replace any earlier
    // statement instead of adding to it.
    query.close();
    query.clearSql();
    const QString like = QStringLiteral(" like :a1 escape '!'");
    QStringList branches;
    // Without a number, the name is matched as a prefix of road names, building names and legal
    // dongs.
    if (terms.number < 0) {
        branches << branch(QStringLiteral("ROAD_NAME") + like,
                           QStringLiteral("ROAD_NAME,BLDG_NO,BLDG_SUB"))
                 << branch(QStringLiteral("BLDG_NAME") + like, QStringLiteral("BLDG_NAME"))
                 << branch(QStringLiteral("DONG") + like, QStringLiteral("DONG,LOT_NO,LOT_SUB"));
    } else {
        // With a number, a road name must carry it as its building number and a legal dong as its
        // lot number, and both branches share :a2 and :a3.
        QString road = QStringLiteral("ROAD_NAME") + like + QStringLiteral(" and BLDG_NO = :a2");
        QString lot = QStringLiteral("DONG") + like + QStringLiteral(" and LOT_NO = :a2");
        if (terms.sub >= 0) {
            road += QStringLiteral(" and BLDG_SUB = :a3");
            lot += QStringLiteral(" and LOT_SUB = :a3");
        }
        if (terms.underground)
            road += QStringLiteral(" and UNDERGROUND = 1");
        branches << branch(road, QStringLiteral("ROAD_NAME,BLDG_NO,BLDG_SUB"));
        // Underground applies only to road addresses, so the lot branch is left out when it is
        // set.
        if (!terms.underground)
            branches << branch(lot, QStringLiteral("DONG,LOT_NO,LOT_SUB"));
    }
    // Union also drops rows that occur in more than one branch; the outer order and limit then
    // apply to the merged result.
    query.addLine(branches.join(QStringLiteral("\r\nunion\r\n")));
    query.addLine(QStringLiteral("order by SIDO,SIGUNGU,EUPMYEON,ROAD_NAME,UNDERGROUND,BLDG_NO,"
                                 "BLDG_SUB limit %1")
                      .arg(limit() + 1));
    query.setParam(QStringLiteral("a1"), prefixPattern(terms.name));
    // :a2 and :a3 are bound only when the statement contains them.
    if (terms.number >= 0)
        query.setParam(QStringLiteral("a2"), terms.number);
    if (terms.sub >= 0)
        query.setParam(QStringLiteral("a3"), terms.sub);
}

std::vector<RoadAddress> RoadSearch::read(const Query& query)
{
    // Columns are looked up by name once before the loop, so the order in the column list does not
    // matter here.
    const int zip = query.columnIndex(QStringLiteral("ZIPCODE"));
    const int sido = query.columnIndex(QStringLiteral("SIDO"));
    const int sigungu = query.columnIndex(QStringLiteral("SIGUNGU"));
    const int eupmyeon = query.columnIndex(QStringLiteral("EUPMYEON"));
    const int road = query.columnIndex(QStringLiteral("ROAD_NAME"));
    const int under = query.columnIndex(QStringLiteral("UNDERGROUND"));
    const int no = query.columnIndex(QStringLiteral("BLDG_NO"));
    const int sub = query.columnIndex(QStringLiteral("BLDG_SUB"));
    const int dong = query.columnIndex(QStringLiteral("DONG"));
    const int name = query.columnIndex(QStringLiteral("BLDG_NAME"));
    std::vector<RoadAddress> rows;
    // The extra fetched row is never copied; a caller can compare the query's row count against
    // limit() to tell that there were more.
    const int n = std::min(query.rowCount(), limit());
    rows.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        RoadAddress a;
        a.zipCode = query.text(r, zip);
        a.sido = query.text(r, sido);
        a.sigungu = query.text(r, sigungu);
        a.eupmyeon = query.text(r, eupmyeon);
        a.roadName = query.text(r, road);
        // Only the text "1" counts as underground.
        a.underground = query.text(r, under) == QLatin1String("1");
        a.buildingNo = query.text(r, no).toInt();
        // A non-numeric or empty sub-number becomes 0, which means no sub-number.
        a.buildingSub = query.text(r, sub).toInt();
        a.dong = query.text(r, dong);
        a.buildingName = query.text(r, name);
        rows.push_back(std::move(a));
    }
    return rows;
}

} // namespace orvel
