// Road-name benchmark: the zip-code lookup's road-name search over a generated table of
// nationwide size, each search against the mariadb client running the same statement;
// then orvel-zipimport loading a generated province file against the client's LOAD DATA
// of the same file into the same table.
//   orvel-bench-roadname [--rows N] [--import-rows M] [--repeat R] [--database NAME]
#include "ClientReference.h"
#include "ProcessRun.h"
#include "RoadTableGenerator.h"
#include "data/Connection.h"
#include "data/Cp949.h"
#include "data/Deployment.h"
#include "data/Query.h"
#include "zipcode/RoadSearch.h"
#include "zipcode/RoadSearchPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>

using namespace orvel;
using namespace orvel::bench;

namespace
{

void print(const QString& name, double value, int decimals = 1)
{
    // Flushing after each line keeps what was printed when a later exception ends the run.
    std::printf("%s=%.*f\n", qPrintable(name), decimals, value);
    std::fflush(stdout);
}

// Settings come from ORVEL_TEST_DB_* environment variables, falling back to a local server on port
// 33061 as root with no password; a non-numeric port becomes 0.
ConnectionSettings server()
{
    ConnectionSettings s;
    s.host = qEnvironmentVariable("ORVEL_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("ORVEL_TEST_DB_PORT", QStringLiteral("33061")).toInt();
    s.user = qEnvironmentVariable("ORVEL_TEST_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("ORVEL_TEST_DB_PASSWORD");
    return s;
}

// A database with the member directory's schema; kept when it exists and `keep` is set.
void prepareDatabase(const QString& name, bool keep)
{
    Connection admin(QStringLiteral("admin"), server());
    admin.open();
    // With keep unset the database is dropped first, so the table is always created afresh from
    // the schema file.
    if (!keep)
        admin.execRaw("DROP DATABASE IF EXISTS " + name.toLatin1());
    admin.execRaw("CREATE DATABASE IF NOT EXISTS " + name.toLatin1() + " CHARACTER SET latin1");
    admin.execRaw("USE " + name.toLatin1());
    Query q(admin);
    q.setSql(QStringLiteral("show tables like 'RoadAddress'"));
    q.open();
    // An existing RoadAddress table is left as it is, rows included.
    if (q.rowCount() > 0)
        return;
    QFile schema(QStringLiteral(ORVEL_SOURCE_DIR "/sql/member_directory.sql"));
    schema.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(schema.readAll());
    // Only the CREATE TABLE RoadAddress statement is taken, up to but not including the first
    // ";\n" after it.
    const int start = text.indexOf(QLatin1String("CREATE TABLE RoadAddress"));
    const int end = text.indexOf(QLatin1String(";\n"), start);
    admin.execRaw(cp949::encode(text.mid(start, end - start)));
}

// The statement of a search with its parameters written in, as the client gets it.
QByteArray renderedStatement(Connection& connection, const RoadSearchTerms& terms)
{
    Query q(connection);
    RoadSearch::prepare(q, terms);
    QString sql = q.statement();
    // The placeholders are replaced as text: :a1 by the quoted prefix pattern of the name, :a2 and
    // :a3 by the building number and sub-number, giving the client the statement
    // RoadSearch::prepare built.
    sql.replace(QLatin1String(":a1"),
                connection.quoteLiteral(RoadSearch::prefixPattern(terms.name)));
    sql.replace(QLatin1String(":a2"), QString::number(terms.number));
    sql.replace(QLatin1String(":a3"), QString::number(terms.sub));
    return cp949::encode(sql);
}

void benchSearch(const QString& database, qint64 rows, int repeat)
{
    // keep is set, so an earlier table is reused; fillTable regenerates it only when its count
    // differs from rows, and only then is road_generate_ms printed.
    prepareDatabase(database, true);
    ConnectionSettings settings = server();
    settings.database = database;
    Connection connection(QStringLiteral("SDBConnect"), settings);
    connection.open();
    QElapsedTimer fill;
    fill.start();
    if (RoadTableGenerator::fillTable(connection, rows))
        print(QStringLiteral("road_generate_ms"), double(fill.elapsed()), 0);
    print(QStringLiteral("road_search_rows"), double(rows), 0);

    RoadSearchPage page(connection);
    double worst = 0;
    double ratioSum = 0;
    int n = 0;
    for (const QString& typed : RoadTableGenerator::sampleSearches()) {
        page.search(typed); // warms the server's cache for this range
        double best = -1;
        // Each search keeps the best of `repeat` timed runs, and the client loop below does the
        // same.
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            // Only a Failed outcome stops the run; every other outcome is timed.
            if (page.search(typed) == RoadSearchPage::Outcome::Failed)
                throw std::runtime_error("the road-name search failed");
            // nsecsElapsed keeps fractions of a millisecond.
            const double ms = double(t.nsecsElapsed()) / 1e6;
            best = best < 0 ? ms : std::min(best, ms);
        }
        const QByteArray statement = renderedStatement(connection, RoadSearchTerms::parse(typed));
        double client = -1;
        for (int i = 0; i < repeat; ++i) {
            const ProcessResult r = runClient(settings, database, statement);
            if (r.exitCode != 0)
                throw std::runtime_error("the mariadb client failed");
            client = client < 0 ? r.wallMs : std::min(client, r.wallMs);
        }
        // Keys are numbered from 1 in the order of sampleSearches, road_search_1 to road_search_5.
        const QString key = QStringLiteral("road_search_%1").arg(++n);
        std::fprintf(stderr, "bench: %s is \"%s\" (%d rows shown)\n", qPrintable(key),
                     qPrintable(typed), page.road_grid->model()->rowCount());
        print(key + QStringLiteral("_ms"), best);
        print(key + QStringLiteral("_client_ms"), client);
        // The ratio is ours over the client's: 12 ms against 40 ms prints 0.30, so below 1 means
        // the page was faster.
        print(key + QStringLiteral("_ratio"), best / client, 2);
        worst = std::max(worst, best);
        ratioSum += best / client;
    }
    print(QStringLiteral("road_search_worst_ms"), worst);
    print(QStringLiteral("road_search_goal_ms"), 300, 0);
    print(QStringLiteral("road_search_mean_ratio"), ratioSum / n, 2);
}

void benchImport(const QString& database, qint64 rows)
{
    // Unlike benchSearch, this database is dropped and rebuilt, so each run starts from the
    // schema.
    prepareDatabase(database, false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seoul.txt"));
    RoadTableGenerator::writeFile(file, rows);
    ConnectionSettings settings = server();
    settings.database = database;
    Deployment d;
    d.memberDirectory = settings;
    const QString deployment = dir.filePath(QStringLiteral("deployment.ini"));
    // The saved deployment file carries the benchmark's server settings and database and is handed
    // to orvel-zipimport with --deployment.
    d.save(deployment);
    Connection connection(QStringLiteral("admin"), settings);
    connection.open();

    // The table is emptied before each loader, so both load the same file into an empty table.
    connection.execRaw("TRUNCATE TABLE RoadAddress");
    const ProcessResult program = runMeasured({ORVEL_ZIPIMPORT_EXE, QFile::encodeName(file),
                                               "--deployment", QFile::encodeName(deployment)});
    if (program.exitCode != 0)
        throw std::runtime_error("orvel-zipimport failed");

    // The client loads the same CP949 file into the same table, mapping the same fields.
    connection.execRaw("TRUNCATE TABLE RoadAddress");
    // CHARACTER SET binary stores the CP949 bytes unconverted, IGNORE 1 LINES skips the header,
    // and the @ variables take the English names and serial numbers so the 26 targets line up with
    // the file's 26 fields.
    const QByteArray load =
        "LOAD DATA LOCAL INFILE '" + connection.escape(QFile::encodeName(file)) +
        "' INTO TABLE RoadAddress CHARACTER SET binary FIELDS TERMINATED BY '|' LINES "
        "TERMINATED BY '\\r\\n' IGNORE 1 LINES (ZIPCODE, SIDO, @sidoEn, SIGUNGU, @sigunguEn, "
        "EUPMYEON, @eupmyeonEn, ROAD_CODE, ROAD_NAME, @roadEn, UNDERGROUND, BLDG_NO, BLDG_SUB, "
        "BLDG_MGMT_NO, BULK_NAME, BLDG_NAME, DONG_CODE, DONG, RI, ADM_DONG, SAN, LOT_NO, @serial, "
        "LOT_SUB, OLD_ZIPCODE, @zipSerial)";
    // --no-defaults keeps option files from changing the connection, and --local-infile=1 lets the
    // client send a local file for LOAD DATA LOCAL.
    QList<QByteArray> argv{"mariadb",
                           "--no-defaults",
                           "--local-infile=1",
                           "--protocol=TCP",
                           "--host=" + settings.host.toUtf8(),
                           "--port=" + QByteArray::number(settings.port),
                           "--user=" + settings.user.toUtf8()};
    if (!settings.password.isEmpty())
        argv.append("--password=" + settings.password.toUtf8());
    argv << database.toUtf8() << "--execute=" + load;
    const ProcessResult client = runMeasured(argv);
    if (client.exitCode != 0)
        throw std::runtime_error("the mariadb client's LOAD DATA failed");
    // Rows are counted only after the client's load; the import program's own count is not
    // printed.
    Query count(connection);
    count.setSql(QStringLiteral("select count(*) from RoadAddress"));
    count.open();

    print(QStringLiteral("road_import_rows"), double(rows), 0);
    print(QStringLiteral("road_import_ms"), program.wallMs);
    // 500,000 rows in 2,500 ms prints 200000.
    print(QStringLiteral("road_import_rows_per_s"), double(rows) / program.wallMs * 1000, 0);
    print(QStringLiteral("road_import_client_load_ms"), client.wallMs);
    print(QStringLiteral("road_import_client_rows"), count.text(0, 0).toDouble(), 0);
    print(QStringLiteral("road_import_ratio"), program.wallMs / client.wallMs, 2);
    print(QStringLiteral("road_import_peak_mib"), program.peakMiB);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qint64 rows = 6000000, importRows = 500000;
    int repeat = 3;
    QString database = QStringLiteral("orvel_bench_roads");
    const QStringList args = app.arguments();
    // Options are read as name and value pairs; an unknown name is skipped with its value, and a
    // last argument without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--import-rows"))
            importRows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--database"))
            database = args[i + 1];
    }
    // A value that is not a number parses as 0 and lands here, printing the usage and exiting with
    // 2.
    if (rows <= 0 || importRows <= 0 || repeat <= 0) {
        std::fprintf(stderr,
                     "usage: orvel-bench-roadname [--rows N] [--import-rows M] [--repeat R] "
                     "[--database NAME]\n");
        return 2;
    }
    try {
        // The generated table is kept in `database`; the import loads into a second one.
        benchSearch(database, rows, repeat);
        // The import database gets an _import suffix and is dropped and recreated on every run.
        benchImport(database + QStringLiteral("_import"), importRows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
