// Scripted report benchmark: preparing a 10,000-row customer list whose data band runs an
// OnBeforePrint handler on every row (colouring a memo by a condition, counting, setting a
// text), against the same template without the handler and without any script.
// Prints name=value lines (times in ms of CPU, ratios as plain numbers).
#include "report/prepare/ReportPreparer.h"
#include "report/template/TemplateFormat.h"

#include <QGuiApplication>
#include <QTextStream>
#include <sys/resource.h>

using namespace orvel::report;

namespace
{

constexpr int Rows = 10000;

double cpuMs()
{
    // RUSAGE_SELF covers the whole process; user and system time are summed, so 1 s user plus
    // 250,000 µs system gives 1250 ms.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

MemoryDataSource customers()
{
    std::vector<QVariantList> rows;
    rows.reserve(Rows);
    // amount is (i*37) % 500, 0 to 499, so the handler's test of 250 or more splits the rows;
    // every third row (i % 3 == 0) has an empty tel, so the handler hides MTel there. Example: i =
    // 7 gives amount 259 and tel 010-1007, so MName turns red and MTel stays visible.
    for (int i = 0; i < Rows; ++i)
        rows.push_back({QStringLiteral("고객%1").arg(i + 1), (i * 37) % 500,
                        QStringLiteral("서울특별시 중구 세종대로 %1").arg(1 + i % 300),
                        i % 3 == 0 ? QString() : QStringLiteral("010-%1").arg(1000 + i % 9000)});
    return MemoryDataSource({"name", "amount", "address", "tel"}, std::move(rows));
}

// The procedure's name must match the OnBeforePrint attribute in listTemplate, and MName and MTel
// must match memo names there.
const char* const Script = R"(var Count: Integer;
procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  Inc(Count);
  if <RPTDB."amount"> >= 250 then
    MName.Font.Color := clRed
  else
    MName.Font.Color := clBlack;
  MTel.Visible := <RPTDB."tel"> <> '';
end;
begin
end.)";

QString escaped(QString s)
{
    // '&' is replaced first so the entities made by later replacements are not escaped twice;
    // newlines become CR LF character references so the script's lines survive inside the XML
    // attribute.
    return s.replace('&', QLatin1String("&amp;"))
        .replace('"', QLatin1String("&quot;"))
        .replace('<', QLatin1String("&lt;"))
        .replace('>', QLatin1String("&gt;"))
        .replace('\n', QLatin1String("&#13;&#10;"));
}

/// The list: a page header, a data band of four texts, a page footer with the page number.
QByteArray listTemplate(const QString& script, bool handler)
{
    // The placeholders take the name, left edge, width and text in that order, filled by chained
    // arg calls.
    const QString memo = QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" "
                                        "Width=\"%3\" Height=\"18\" Text=\"%4\"/>");
    const QString field = QStringLiteral("[RPTDB.&quot;%1&quot;]");
    // %3 receives the OnBeforePrint attribute only when handler is set, so otherwise the script
    // sits in the template without the band ever calling it.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\" "
               "ScriptText.Text=\"%1\"><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
               "PaperHeight=\"297\"><TfrxPageHeader Name=\"PageHeader1\" Left=\"0\" "
               "Top=\"20\" Width=\"718\" Height=\"22\">%2</TfrxPageHeader>"
               "<TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"60\" Width=\"718\" "
               "Height=\"20\" DataSet=\"RPTDB\" DataSetName=\"RPTDB\" %3>%4%5%6%7"
               "</TfrxMasterData><TfrxPageFooter Name=\"PageFooter1\" Left=\"0\" Top=\"120\" "
               "Width=\"718\" Height=\"20\">%8</TfrxPageFooter></TfrxReportPage></TfrxReport>")
        .arg(escaped(script), memo.arg("Head").arg(0).arg(300).arg("고객 목록"),
             handler ? QStringLiteral("OnBeforePrint=\"MasterData1OnBeforePrint\"") : QString(),
             memo.arg("MName").arg(0).arg(150).arg(field.arg("name")),
             memo.arg("MAmount").arg(150).arg(80).arg(field.arg("amount")),
             memo.arg("MAddress").arg(230).arg(330).arg(field.arg("address")),
             memo.arg("MTel").arg(560).arg(150).arg(field.arg("tel")),
             memo.arg("Foot").arg(0).arg(300).arg("[Page#] / [TotalPages#]"))
        .toUtf8();
}

struct Run {
    double ms = 0;
    int pages = 0;
};

// Best CPU time of a few runs (the machine is shared).
Run measure(const QByteArray& xml, QTextStream& err)
{
    TemplateFormat format;
    const auto t = format.readBytes(xml);
    if (!t) {
        err << format.errorString() << "\n";
        return {-1, 0};
    }
    // Starting from 1e300 lets the first run set the minimum.
    Run best{1e300, 0};
    for (int i = 0; i < 5; ++i) {
        // Each run builds a fresh data source and preparer before the clock starts, so only
        // prepare() is timed.
        MemoryDataSource data = customers();
        ReportPreparer preparer(*t, &data, QStringLiteral("RPTDB"));
        PreparedReport out;
        const double start = cpuMs();
        if (!preparer.prepare(&out)) {
            err << preparer.errorString() << "\n";
            // -1 ms marks a failure, which main checks.
            return {-1, 0};
        }
        best.ms = std::min(best.ms, cpuMs() - start);
        best.pages = int(out.pages.size());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    // The first variant has no script, the second carries it without attaching the handler, and
    // only the third runs the handler on each of the 10,000 rows.
    const Run plain = measure(listTemplate({}, false), err);
    const Run unused = measure(listTemplate(QString::fromUtf8(Script), false), err);
    const Run handler = measure(listTemplate(QString::fromUtf8(Script), true), err);
    if (plain.ms < 0 || unused.ms < 0 || handler.ms < 0)
        return 1;
    out << "script_report_rows=" << Rows << "\n";
    out << "script_report_pages=" << handler.pages << "\n";
    out << "script_report_plain_ms=" << plain.ms << "\n";
    out << "script_report_unused_script_ms=" << unused.ms << "\n";
    out << "script_report_handler_ms=" << handler.ms << "\n";
    // 180 ms with the handler against 120 ms plain prints 1.5.
    out << "script_handler_ratio=" << handler.ms / plain.ms << "\n";
    return 0;
}
