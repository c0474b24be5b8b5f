// orvel-zipimport: loads the postal service's road-name address files into the member
// directory named by a deployment file.
#include "data/Connection.h"
#include "data/Deployment.h"
#include "tools/CommandOptions.h"
#include "zipimport/RoadImporter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace orvel;

namespace
{

const char* const kUsage =
    "usage: orvel-zipimport FILE... --deployment FILE [--refusal-limit PERCENT]\n"
    "Loads road-name address files (one per province, \"|\"-separated, UTF-8 or CP949) into\n"
    "the RoadAddress table of the deployment's member directory. Each file replaces the\n"
    "rows of its province in one transaction. A file with more refused lines than the\n"
    "limit (default 1 percent) is not stored.\n";

// Prints each refusal as "path:line:", then one summary line. "-" is shown when the report carries
// no encoding.
void printReport(const zipimport::FileReport& r, QTextStream& out)
{
    for (const zipimport::Refusal& refusal : r.refusals)
        out << r.path << ':' << refusal.line << ": refused: " << refusal.reason << '\n';
    out << r.path << ": " << (r.encoding.isEmpty() ? QStringLiteral("-") : r.encoding) << ", "
        << r.read << " read, " << r.inserted << " stored, " << r.duplicates << " duplicate, "
        << r.refusals.size() << " refused";
    // Replaced provinces are listed only for a stored file. A file that was not stored left the
    // table as it was.
    if (r.stored && !r.provinces.isEmpty())
        out << "; replaced " << r.provinces.join(QStringLiteral(", "));
    if (!r.stored)
        out << "; NOT STORED: " << r.error;
    out << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Only deployment and refusal-limit take values. Every other argument is positional and is
    // taken as a file path.
    const tools::CommandOptions o = tools::CommandOptions::parse(
        app.arguments().mid(1),
        {QStringList{QStringLiteral("deployment"), QStringLiteral("refusal-limit")}, {}, {}});
    bool limitOk = true;
    // The limit is given in percent, with "1" as the default. Text that is not a number leaves
    // limitOk false.
    const double limit =
        o.value(QStringLiteral("refusal-limit"), QStringLiteral("1")).toDouble(&limitOk);
    // Exit code 2 marks a usage error: a bad option, no file, no deployment, or a limit that is
    // not a number or lies outside 0–100.
    if (!o.error().isEmpty() || o.positional().isEmpty() || !o.has(QStringLiteral("deployment")) ||
        !limitOk || limit < 0 || limit > 100) {
        if (!o.error().isEmpty())
            err << "orvel-zipimport: " << o.error() << '\n';
        err << kUsage;
        return 2;
    }
    const QString deploymentFile = o.value(QStringLiteral("deployment"));
    if (!QFileInfo(deploymentFile).isFile()) {
        err << "orvel-zipimport: deployment file not found: " << deploymentFile << '\n';
        return 2;
    }
    Connection connection(QStringLiteral("SDBConnect"),
                          Deployment::load(deploymentFile).memberDirectory);
    try {
        // A failed connection exits with 1 before any file is read.
        connection.open();
    } catch (const std::exception& e) {
        err << "orvel-zipimport: cannot reach the member directory: " << e.what() << '\n';
        return 1;
    }

    zipimport::RoadImporter importer(connection);
    // Converts percent to a share. For example, 2.5 becomes 0.025, so a file with 25 refused lines
    // in 1,000 read is still stored.
    importer.setRefusalLimit(limit / 100);
    // Progress goes to stderr and is flushed on each call, so it stays apart from the reports on
    // stdout and shows up at once.
    importer.setProgress([&err](const QString& file, qint64 lines, double share) {
        err << file << ": " << lines << " lines, " << int(share * 100) << "%\n";
        err.flush();
    });
    qint64 read = 0, stored = 0, refused = 0;
    int failed = 0;
    // Files are imported in command-line order. A file that is not stored does not stop the rest,
    // and each report is flushed as soon as it is printed.
    for (const QString& path : o.positional()) {
        const zipimport::FileReport r = importer.importFile(path);
        printReport(r, out);
        out.flush();
        read += r.read;
        stored += r.inserted;
        refused += r.refusals.size();
        failed += r.stored ? 0 : 1;
    }
    out << "total: " << read << " read, " << stored << " stored, " << refused << " refused";
    if (failed > 0)
        out << ", " << failed << " file(s) not stored";
    out << '\n';
    // Returns 1 if any file was not stored, otherwise 0.
    return failed > 0 ? 1 : 0;
}
