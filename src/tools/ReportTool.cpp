#include "tools/ReportTool.h"

#include "report/Report.h"
#include "report/export/ImageExport.h"
#include "report/export/ReportExport.h"
#include "report/prepared/PreparedFormat.h"
#include "tools/CommandOptions.h"
#include "tools/TemplateScan.h"

#include <QFileInfo>
#include <QSaveFile>

namespace orvel::tools
{

using namespace orvel::report;

namespace
{

QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

QString ReportTool::usage()
{
    return QStringLiteral(
        "usage:\n"
        "  orvel-report render TEMPLATE.fr3 DATA... [--deployment FILE] --out FILE\n"
        "  orvel-report render TEMPLATE.fr3 --no-data --out FILE\n"
        "  orvel-report convert FILE.fp3 --out FILE\n"
        "  orvel-report texts TEMPLATE.fr3\n"
        "DATA, one or more in any mix:\n"
        "  --csv DATA.csv | --sql STATEMENT  the main data set, named by --dataset (RPTDB)\n"
        "  --csv NAME=DATA.csv               a CSV file as the data set NAME\n"
        "  --sql NAME=STATEMENT              a statement's rows as the data set NAME\n"
        "  (with no unnamed one, the first given is the main set; --sql needs --deployment)\n"
        "The output format follows the extension: .pdf .csv .html .txt .png .jpg .bmp .gif .tif"
        " .prn .fp3\n"
        "(page images: --dpi N; pages after the first go to NAME_2.png, NAME_3.png ...)\n"
        "texts prints the fixed texts of the title, header and footer bands, one a line.\n");
}

int ReportTool::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << usage();
        return args.isEmpty() ? Usage : Ok;
    }
    try {
        if (args[0] == QLatin1String("render"))
            return render(args.mid(1), out, err);
        if (args[0] == QLatin1String("convert"))
            return convert(args.mid(1), out, err);
        if (args[0] == QLatin1String("texts"))
            return texts(args.mid(1), out, err);
    } catch (const ReportError& e) {
        err << "orvel-report: " << e.message() << "\n";
        return Failed;
    }
    err << "orvel-report: unknown command " << args[0] << "\n" << usage();
    return Usage;
}

bool ReportTool::writeOutput(const PreparedReport& prepared, const QString& path, double dpi,
                             QString* error)
{
    const QString ext = suffixOf(path);
    if (ext == QLatin1String("fp3")) {
        PreparedFormat format;
        if (!format.writeFile(prepared, path)) {
            *error = format.errorString();
            return false;
        }
        return true;
    }
    auto exporter = ReportExport::forExtension(ext);
    auto* image = dynamic_cast<ImageExport*>(exporter.get());
    const int files = image ? std::max<int>(1, int(prepared.pages.size())) : 1;
    for (int page = 0; page < files; ++page) {
        QString target = path;
        if (page > 0) {
            const QFileInfo info(path);
            target = info.path() + QLatin1Char('/') + info.completeBaseName() +
                     QStringLiteral("_%1.").arg(page + 1) + info.suffix();
        }
        if (image) {
            image->setPage(page);
            image->setDpi(dpi);
        }
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
            return false;
        }
        if (!exporter->write(prepared, &file)) {
            *error = exporter->errorString();
            return false;
        }
        if (!file.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
            return false;
        }
    }
    return true;
}

static bool knownOutput(const QString& path)
{
    const QString ext = suffixOf(path);
    return ext == QLatin1String("fp3") || ReportExport::forExtension(ext) != nullptr;
}

static bool dpiOption(const CommandOptions& o, double* dpi, QTextStream& err)
{
    if (!o.has(QStringLiteral("dpi")))
        return true;
    bool ok = false;
    *dpi = o.value(QStringLiteral("dpi")).toDouble(&ok);
    if (!ok || *dpi < 10 || *dpi > 600) {
        err << "orvel-report: --dpi must be a number from 10 to 600\n";
        return false;
    }
    return true;
}

static int usageError(const QString& message, QTextStream& err)
{
    err << "orvel-report: " << message << "\n" << ReportTool::usage();
    return ReportTool::Usage;
}

int ReportTool::render(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString csv = QStringLiteral("csv"), sql = QStringLiteral("sql"),
                  noData = QStringLiteral("no-data"), dataset = QStringLiteral("dataset"),
                  deployment = QStringLiteral("deployment");
    const CommandOptions o = CommandOptions::parse(
        args, {{deployment, dataset, QStringLiteral("out"), QStringLiteral("dpi")},
               {csv, sql},
               {noData}});
    if (!o.error().isEmpty())
        return usageError(o.error(), err);
    if (o.positional().size() != 1 || !o.has(QStringLiteral("out")))
        return usageError(QStringLiteral("bad arguments"), err);
    const auto dataOptions = o.inOrder({csv, sql});
    if (dataOptions.empty() == !o.has(noData))
        return usageError(QStringLiteral("bad arguments: give the data (--csv, --sql) or "
                                         "--no-data"),
                          err);
    DataSetBinding data;
    QString error;
    if (!data.parse(dataOptions, o.value(dataset, QStringLiteral("RPTDB")), &error))
        return usageError(error, err);
    if (o.has(dataset) && !data.hasUnnamed())
        return usageError(QStringLiteral("--dataset names a --csv or --sql value given without "
                                         "NAME="),
                          err);
    if (data.needsDatabase() && !o.has(deployment)) {
        err << "orvel-report: --sql needs --deployment FILE\n";
        return Usage;
    }
    const QString templatePath = o.positional()[0];
    const QString outPath = o.value(QStringLiteral("out"));
    double dpi = 96;
    if (!dpiOption(o, &dpi, err))
        return Usage;
    if (!knownOutput(outPath)) {
        err << "orvel-report: unknown output format: " << outPath << "\n";
        return Usage;
    }
    Report report;
    if (!report.loadTemplate(templatePath)) {
        err << "orvel-report: template not found: " << templatePath << "\n";
        return Failed;
    }
    const TemplateScan scan(report.reportTemplate());
    if (!data.checkNames(scan, &error) || !data.open(m_sql, o.value(deployment), &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    data.bind(report);
    for (const QString& warning : data.warnings(scan))
        err << "orvel-report: warning: " << warning << "\n";
    report.prepare();
    if (!writeOutput(report.prepared(), outPath, dpi, &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    out << outPath << ": " << report.prepared().pages.size() << " pages\n";
    return Ok;
}

int ReportTool::convert(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const CommandOptions o =
        CommandOptions::parse(args, {{QStringLiteral("out"), QStringLiteral("dpi")}, {}, {}});
    if (!o.error().isEmpty())
        return usageError(o.error(), err);
    if (o.positional().size() != 1 || !o.has(QStringLiteral("out")))
        return usageError(QStringLiteral("bad arguments"), err);
    const QString outPath = o.value(QStringLiteral("out"));
    double dpi = 96;
    if (!dpiOption(o, &dpi, err))
        return Usage;
    if (!knownOutput(outPath)) {
        err << "orvel-report: unknown output format: " << outPath << "\n";
        return Usage;
    }
    Report report;
    if (!report.loadPrepared(o.positional()[0])) {
        err << "orvel-report: prepared report not found: " << o.positional()[0] << "\n";
        return Failed;
    }
    QString error;
    if (!writeOutput(report.prepared(), outPath, dpi, &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    out << outPath << ": " << report.prepared().pages.size() << " pages\n";
    return Ok;
}

int ReportTool::texts(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const CommandOptions o = CommandOptions::parse(args, {});
    if (!o.error().isEmpty())
        return usageError(o.error(), err);
    if (o.positional().size() != 1)
        return usageError(QStringLiteral("bad arguments"), err);
    Report report;
    if (!report.loadTemplate(o.positional()[0])) {
        err << "orvel-report: template not found: " << o.positional()[0] << "\n";
        return Failed;
    }
    for (const QString& text : TemplateScan(report.reportTemplate()).staticTexts())
        out << text << "\n";
    return Ok;
}

} // namespace orvel::tools
