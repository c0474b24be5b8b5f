/*
 * Runs the orvel-report command line: run picks render, convert or texts, and each command parses
 * its own options, checks them against one another, loads its input and writes the result. render
 * binds the data sets to a template, prepares it, writes it through writeOutput and may mail it.
 * convert writes an already prepared report through the same writeOutput, and texts lists a
 * template's fixed texts. Mistakes found in the arguments alone return Usage. Load, open, write
 * and mail failures return Failed, as does a ReportError thrown by any command.
 */
#include "tools/ReportTool.h"

#include "platform/PrintJobs.h"
#include "report/Report.h"
#include "report/export/ExportFile.h"
#include "report/export/ReportExport.h"
#include "report/prepared/PreparedFormat.h"
#include "tools/CommandOptions.h"
#include "tools/MailOption.h"
#include "tools/TemplateScan.h"

#include <QBuffer>
#include <QFileInfo>

namespace orvel::tools
{

using namespace orvel::report;

namespace
{

// Lower-cased, so "OUT.PDF" is handled as pdf; a path without a suffix gives an empty string.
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
               "  (with no unnamed one, the first given is the main set; --sql needs "
               "--deployment)\n"
               "The output format follows the extension: .pdf .csv .html .txt .png .jpg .bmp .gif "
               ".tif"
               " .prn .xlsx .xml .ods .rtf .odt .fp3\n"
               "(page images: --dpi N; pages after the first go to NAME_2.png, NAME_3.png ...)\n"
               "Output options of render and convert:\n"
               "  --pages RANGE       only these pages, e.g. 1-3,5\n"
               "  --option KEY=VALUE  a setting of the output format (repeatable); a wrong key "
               "lists\n"
               "                      the format's settings\n"
               "  --printer NAME      send the dot-matrix output (.prn) to the print queue NAME as "
               "it\n"
               "                      is; --out is then optional and, when given, names a .prn "
               "file\n"
               "texts prints the fixed texts of the title, header and footer bands, one a "
               "line.\n") +
           MailOption::usage();
}

int ReportTool::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // No arguments prints the usage to err and returns Usage; --help or -h prints it to out and
    // returns Ok.
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        (args.isEmpty() ? err : out) << usage();
        return args.isEmpty() ? Usage : Ok;
    }
    // A ReportError thrown anywhere in a command ends that command with Failed and the error's
    // message.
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
    // An unknown command is followed by the full usage text.
    err << "orvel-report: unknown command " << args[0] << "\n" << usage();
    return Usage;
}

bool ReportTool::writeOutput(const PreparedReport& prepared, const Output& output, QString* error)
{
    QList<int> pages;
    // The range is checked against the prepared page count and turned into the page list for
    // pagesOf.
    if (!output.pages.isEmpty() &&
        !parsePageRange(output.pages, int(prepared.pages.size()), &pages, error))
        return false;
    // A subset is built only with --pages; report then refers to it, and otherwise to the whole
    // prepared report.
    const PreparedReport chosen =
        output.pages.isEmpty() ? PreparedReport() : pagesOf(prepared, pages);
    const PreparedReport& report = output.pages.isEmpty() ? prepared : chosen;
    const QString ext = suffixOf(output.path);
    // A .fp3 output stores the prepared report itself, so dpi, options and the printer play no
    // part.
    if (ext == QLatin1String("fp3")) {
        PreparedFormat format;
        if (!format.writeFile(report, output.path)) {
            *error = format.errorString();
            return false;
        }
        return true;
    }
    // Without --out, the destination is --printer or mail, so the dot-matrix exporter is used;
    // render and convert have already checked any --out extension with knownOutput.
    auto exporter = ReportExport::forExtension(output.path.isEmpty() ? QStringLiteral("prn") : ext);
    if (output.dpi > 0)
        exporter->setOption(QStringLiteral("dpi"), output.dpi);
    for (const auto& [key, value] : output.options)
        exporter->setOption(key, value); // checked by checkOptions
    // With both --out and --printer, the same exporter writes twice: to the file here and to
    // memory below.
    if (!output.path.isEmpty() && !exportToFile(*exporter, report, output.path, error))
        return false;
    if (output.printer.isEmpty())
        return true;
    // The printer receives the exporter's bytes as they are, under the report's title, or
    // "orvel-report" when the report has none.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!exporter->write(report, &buffer)) {
        *error = exporter->errorString();
        return false;
    }
    return PrintJobs::printRaw(
        output.printer, bytes,
        report.title.isEmpty() ? QStringLiteral("orvel-report") : report.title, error);
}

static bool knownOutput(const QString& path)
{
    const QString ext = suffixOf(path);
    // fp3 has no exporter of its own, so it is accepted by name.
    return ext == QLatin1String("fp3") || ReportExport::forExtension(ext) != nullptr;
}

static bool dpiOption(const CommandOptions& o, double* dpi, QTextStream& err)
{
    if (!o.has(QStringLiteral("dpi")))
        return true;
    bool ok = false;
    *dpi = o.value(QStringLiteral("dpi")).toDouble(&ok);
    // Accepts 10 to 600, e.g. "72" or "150.5"; callers cut the value down to an int.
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

/// The output's --option, --pages, --printer and --dpi, checked against its format;
/// false after telling what is wrong (with the format's settings for a wrong one).
static bool outputOptions(const CommandOptions& o, ReportTool::Output* output, QTextStream& err)
{
    output->path = o.value(QStringLiteral("out"));
    output->pages = o.value(QStringLiteral("pages"));
    output->printer = o.value(QStringLiteral("printer"));
    // A --pages that is given but blank, e.g. --pages "", is an error, whereas leaving it out
    // means all pages.
    if (o.has(QStringLiteral("pages")) && output->pages.trimmed().isEmpty()) {
        err << "orvel-report: --pages needs pages, e.g. 1-3,5\n";
        return false;
    }
    // The same exporter bytes go to both the file and the printer, so the file must be .prn too.
    if (!output->printer.isEmpty() && !output->path.isEmpty() &&
        suffixOf(output->path) != QLatin1String("prn")) {
        err << "orvel-report: --printer sends dot-matrix output: --out must name a .prn file\n";
        return false;
    }
    // Without --out, the output is judged as .prn, the format writeOutput then uses.
    const QString ext = output->path.isEmpty() ? QStringLiteral("prn") : suffixOf(output->path);
    const auto exporter = ReportExport::forExtension(ext);
    QStringList keys;
    // Settings with fixed choices are listed as "key (a|b)" in the error messages.
    if (exporter)
        for (const ExportOption& option : exporter->options())
            keys << (option.choices.isEmpty()
                         ? option.key
                         : QStringLiteral("%1 (%2)").arg(option.key, option.choices.join(u'|')));
    const QString known =
        keys.isEmpty()
            ? QStringLiteral(".%1 output has no settings").arg(ext)
            : QStringLiteral(".%1 settings: %2").arg(ext, keys.join(QLatin1String(", ")));
    // Each --option is checked in the order given, and the first bad one stops the command.
    for (const auto& given : o.inOrder({QStringLiteral("option")})) {
        // The key is the text before the first '=' and the value is everything after it: "a=b=c"
        // gives key "a" and value "b=c".
        const QString key = given.second.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = given.second.section(QLatin1Char('='), 1);
        if (!given.second.contains(QLatin1Char('='))) {
            err << "orvel-report: --option needs KEY=VALUE: " << given.second << "\n";
            return false;
        }
        // A throwaway exporter tells whether the format takes the key and the value.
        const auto probe = ReportExport::forExtension(ext);
        bool knownKey = false;
        // probe is null for an unknown format, which leaves knownKey false and returns before
        // probe is used.
        if (probe)
            for (const ExportOption& option : probe->options())
                knownKey = knownKey || option.key == key;
        if (!knownKey) {
            err << "orvel-report: unknown setting " << key << "; " << known << "\n";
            return false;
        }
        // Only the probe's answer is used here; the pair is stored and applied to the real
        // exporter in writeOutput.
        if (!probe->setOption(key, value)) {
            err << "orvel-report: bad value for " << key << ": " << value << "; " << known << "\n";
            return false;
        }
        output->options.emplace_back(key, value);
    }
    return true;
}

int ReportTool::render(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString csv = QStringLiteral("csv"), sql = QStringLiteral("sql"),
                  noData = QStringLiteral("no-data"), dataset = QStringLiteral("dataset"),
                  deployment = QStringLiteral("deployment");
    // The name lists are, in order, the single options, the repeatable ones (the data sets and
    // --option) and the --no-data flag.
    const CommandOptions o = CommandOptions::parse(
        args, {QStringList{deployment, dataset, QStringLiteral("out"), QStringLiteral("dpi"),
                           QStringLiteral("pages"), QStringLiteral("printer")} +
                   MailOption::names(),
               {csv, sql, QStringLiteral("option")},
               {noData}});
    if (!o.error().isEmpty())
        return usageError(o.error(), err);
    // Requires exactly one positional argument, the template, and at least one of --out, --printer
    // or --mail-to.
    if (o.positional().size() != 1 ||
        !(o.has(QStringLiteral("out")) || o.has(QStringLiteral("printer")) ||
          o.has(QStringLiteral("mail-to"))))
        return usageError(QStringLiteral("bad arguments"), err);
    const auto dataOptions = o.inOrder({csv, sql});
    // Data and --no-data exclude each other: giving neither and giving both are equally errors.
    if (dataOptions.empty() == !o.has(noData))
        return usageError(QStringLiteral("bad arguments: give the data (--csv, --sql) or "
                                         "--no-data"),
                          err);
    DataSetBinding data;
    QString error;
    // Unnamed values take the --dataset name, or RPTDB when --dataset is absent.
    if (!data.parse(dataOptions, o.value(dataset, QStringLiteral("RPTDB")), &error))
        return usageError(error, err);
    // --dataset only names an unnamed value, so with only NAME= values it has nothing to name.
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
    // 96 only seeds the check; output.dpi stays 0 without --dpi, so writeOutput sets no dpi on the
    // exporter.
    double dpi = 96;
    if (!dpiOption(o, &dpi, err))
        return Usage;
    if (!outPath.isEmpty() && !knownOutput(outPath)) {
        err << "orvel-report: unknown output format: " << outPath << "\n";
        return Usage;
    }
    Output output;
    output.dpi = o.has(QStringLiteral("dpi")) ? int(dpi) : 0;
    if (!outputOptions(o, &output, err))
        return Usage;
    MailOption mail;
    // Mail options are read before the template is loaded, so their mistakes stop the command
    // before any rendering.
    if (!mail.read(o, !outPath.isEmpty(), &error))
        return usageError(error, err);
    Report report;
    if (!report.loadTemplate(templatePath)) {
        err << "orvel-report: template not found: " << templatePath << "\n";
        return Failed;
    }
    const TemplateScan scan(report.reportTemplate());
    // Names are checked before open, so a misnamed set fails before any database is contacted.
    if (!data.checkNames(scan, &error) || !data.open(m_sql, o.value(deployment), &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    // Bound before prepare; the warnings come after open so that the field checks can ask the
    // opened sources.
    data.bind(report);
    for (const QString& warning : data.warnings(scan))
        err << "orvel-report: warning: " << warning << "\n";
    report.prepare();
    if (!writeOutput(report.prepared(), output, &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    // Mail follows the write, so with --out the attachment is the file just written.
    if (mail.wanted() && !mail.send(report.prepared(), outPath, &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    if (mail.wanted())
        out << "mailed to " << o.value(QStringLiteral("mail-to")) << "\n";
    // The summary names the printer when there is no --out file.
    out << (outPath.isEmpty() ? output.printer : outPath) << ": " << report.prepared().pages.size()
        << " pages\n";
    return Ok;
}

int ReportTool::convert(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // convert takes no data, --no-data or mail options, since its input is a report that is
    // already prepared.
    const CommandOptions o =
        CommandOptions::parse(args, {{QStringLiteral("out"), QStringLiteral("dpi"),
                                      QStringLiteral("pages"), QStringLiteral("printer")},
                                     {QStringLiteral("option")},
                                     {}});
    if (!o.error().isEmpty())
        return usageError(o.error(), err);
    if (o.positional().size() != 1 ||
        !(o.has(QStringLiteral("out")) || o.has(QStringLiteral("printer"))))
        return usageError(QStringLiteral("bad arguments"), err);
    const QString outPath = o.value(QStringLiteral("out"));
    double dpi = 96;
    if (!dpiOption(o, &dpi, err))
        return Usage;
    if (!outPath.isEmpty() && !knownOutput(outPath)) {
        err << "orvel-report: unknown output format: " << outPath << "\n";
        return Usage;
    }
    Output output;
    output.dpi = o.has(QStringLiteral("dpi")) ? int(dpi) : 0;
    if (!outputOptions(o, &output, err))
        return Usage;
    Report report;
    if (!report.loadPrepared(o.positional()[0])) {
        err << "orvel-report: prepared report not found: " << o.positional()[0] << "\n";
        return Failed;
    }
    QString error;
    if (!writeOutput(report.prepared(), output, &error)) {
        err << "orvel-report: " << error << "\n";
        return Failed;
    }
    out << (outPath.isEmpty() ? output.printer : outPath) << ": " << report.prepared().pages.size()
        << " pages\n";
    return Ok;
}

int ReportTool::texts(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // With empty Names, any "--" argument is an unknown option here.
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
    // Prints each fixed text the scan returns, one to a line.
    for (const QString& text : TemplateScan(report.reportTemplate()).staticTexts())
        out << text << "\n";
    return Ok;
}

} // namespace orvel::tools
