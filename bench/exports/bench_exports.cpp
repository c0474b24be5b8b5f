// Spreadsheet export benchmark: a customer list of many rows prepared from a template and
// a generated CSV file, exported to .xlsx and .ods, against LibreOffice converting a CSV of
// the same rows to the same formats (its profile made beforehand, so its start-up is not
// counted twice). Prints name=value lines: times in ms (wall clock), sizes in KiB,
// *_time_ratio = LibreOffice's time / ours, *_size_ratio = our size / LibreOffice's, and
// *_readback_rows = the customer rows LibreOffice finds in our file. Arguments: the row
// count (10000), and --no-office to time our exports alone (for profiling).
#include "report/Report.h"
#include "report/data/CsvDataSource.h"
#include "report/export/ReportExport.h"
#include "report/export/SheetGrid.h"
#include "report/template/TemplateFormat.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

using namespace orvel::report;

namespace
{

const char* const ListTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.3" ReportOptions.Name="고객 목록">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PH" Left="0" Top="20" Width="718" Height="22">
      <TfrxMemoView Name="H1" Left="0" Top="0" Width="80" Height="20" Font.Style="1" Frame.Typ="8" Text="이름"/>
      <TfrxMemoView Name="H2" Left="80" Top="0" Width="60" Height="20" Font.Style="1" Frame.Typ="8" Text="우편번호"/>
      <TfrxMemoView Name="H3" Left="140" Top="0" Width="280" Height="20" Font.Style="1" Frame.Typ="8" Text="주소"/>
      <TfrxMemoView Name="H4" Left="420" Top="0" Width="110" Height="20" Font.Style="1" Frame.Typ="8" Text="휴대폰"/>
      <TfrxMemoView Name="H5" Left="530" Top="0" Width="100" Height="20" Font.Style="1" Frame.Typ="8" Text="거래액"/>
      <TfrxMemoView Name="H6" Left="630" Top="0" Width="88" Height="20" Font.Style="1" Frame.Typ="8" Text="가입일"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MD" Left="0" Top="60" Width="718" Height="20" DataSetName="RPTDB">
      <TfrxMemoView Name="Name" Left="0" Top="0" Width="80" Height="20" Font.Name="맑은 고딕" Text="[RPTDB.&#34;name&#34;]"/>
      <TfrxMemoView Name="Zip" Left="80" Top="0" Width="60" Height="20" Text="[RPTDB.&#34;zip&#34;]"/>
      <TfrxMemoView Name="Address" Left="140" Top="0" Width="280" Height="20" Text="[RPTDB.&#34;address&#34;]"/>
      <TfrxMemoView Name="Phone" Left="420" Top="0" Width="110" Height="20" Text="[RPTDB.&#34;phone&#34;]"/>
      <TfrxMemoView Name="Amount" Left="530" Top="0" Width="100" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.0n" DisplayFormat.DecimalSeparator="." DisplayFormat.ThousandSeparator="," Text="[RPTDB.&#34;amount&#34;]"/>
      <TfrxMemoView Name="Joined" Left="630" Top="0" Width="88" Height="20" DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="yyyy-mm-dd" Text="[RPTDB.&#34;joined&#34;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PF" Left="0" Top="100" Width="718" Height="22">
      <TfrxMemoView Name="PageNo" Left="630" Top="0" Width="88" Height="20" Text="[Page#]쪽"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)";

// Builds a header line and `count` rows whose values cycle with the row index i. For i = 9: family
// index 1, given index (9/8)%6 = 1, zip 9*37 = 333 padded to 00333, city index 1, building 10,
// floor 10, phone 010-1009-1063, amount 10000 + 71271 = 81271, joined nine days after the base
// date. The zip is zero-padded to five digits because readBackRows counts only rows whose zip
// reads back as five digits.
QByteArray customerCsv(int count)
{
    static const char* const family[] = {"김", "이", "박", "최", "정", "강", "조", "윤"};
    static const char* const given[] = {"민준", "서연", "도윤", "하은", "시우", "지우"};
    static const char* const city[] = {
        "서울특별시 강남구 테헤란로", "부산광역시 해운대구 센텀중앙로",
        "대구광역시 수성구 달구벌대로", "경기도 성남시 분당구 판교역로"};
    QByteArray csv = "name,zip,address,phone,amount,joined\n";
    // The address is wrapped in double quotes because it contains a comma, which would otherwise
    // split it into two CSV fields.
    for (int i = 0; i < count; ++i)
        csv += QStringLiteral("%1%2,%3,\"%4 %5, %6층\",010-%7-%8,%9,%10\n")
                   .arg(QString::fromUtf8(family[i % 8]), QString::fromUtf8(given[(i / 8) % 6]))
                   .arg(i * 37 % 100000, 5, 10, QLatin1Char('0'))
                   .arg(QString::fromUtf8(city[i % 4]))
                   .arg(1 + i % 500)
                   .arg(1 + i % 20)
                   .arg(1000 + i % 9000)
                   .arg(1000 + (i * 7) % 9000)
                   .arg(10000 + (i * 7919) % 5000000)
                   .arg(QDate(2020, 1, 1).addDays(i % 2000).toString(Qt::ISODate))
                   .toUtf8();
    return csv;
}

// Runs LibreOffice on path with its own profile; the files it made, or none.
QStringList office(const QString& profile, const QString& filter, const QString& path,
                   const QString& outdir)
{
    // Each caller passes its own output directory, so listing it afterwards finds only this
    // conversion's files.
    QDir().mkpath(outdir);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The -env:UserInstallation argument points LibreOffice at the given profile directory as a
    // file URL, so the measured runs reuse the profile the warm-up in main made.
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
             QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outdir, path});
    // The exit code is never looked at; success is judged only by which files appear in outdir.
    p.waitForFinished(600000);
    QStringList files;
    for (const QString& f : QDir(outdir).entryList(QDir::Files))
        files << QDir(outdir).filePath(f);
    return files;
}

// Customer rows (a quoted name, then a quoted five-digit zip code) in LibreOffice's CSV
// reading of a spreadsheet file.
int readBackRows(const QString& profile, const QString& path, const QString& outdir)
{
    // The row pattern below expects text cells in double quotes separated by commas, so the CSV
    // options passed here must produce that layout.
    const QStringList files =
        office(profile, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true"),
               path, outdir);
    // -1 means no output or an unreadable one, which keeps it apart from a file with zero matching
    // rows.
    if (files.isEmpty())
        return -1;
    QFile f(files.first());
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line counts when it starts with a quoted non-empty field, a comma, then exactly five
    // digits in quotes and a comma. The caption row fails because its second cell is not digits,
    // and so does a zip read back as 333 instead of the text 00333.
    static const QRegularExpression row(QStringLiteral("^\"[^\"]+\",\"\\d{5}\","));
    int n = 0;
    // Lines split on '\n' keep any trailing '\r', which does not matter because the pattern is
    // anchored only at the start.
    for (const QByteArray& line : f.readAll().split('\n'))
        n += row.match(QString::fromUtf8(line)).hasMatch();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // toInt yields 0 for text that is not a number, and std::max lifts that, or a negative count,
    // to 1 row.
    const int rows = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 10000;
    QTextStream out(stdout);
    // The CSV, the LibreOffice profile and every output live in this directory, which is removed
    // when it goes out of scope.
    QTemporaryDir dir;
    const QByteArray csv = customerCsv(rows);
    {
        QFile f(dir.filePath(QStringLiteral("customers.csv")));
        // The file holds the same bytes CsvDataSource reads below, so both tools convert identical
        // rows; a failed open or short write ends the run with status 1.
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
            return 1;
    }

    CsvDataSource data(csv);
    Report report;
    // "RPTDB" must equal the DataSetName of the data band in ListTemplate.
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    TemplateFormat format;
    auto templ = format.readBytes(ListTemplate);
    if (!templ) {
        out << "error=" << format.errorString() << "\n";
        return 1;
    }
    report.reportTemplate() = *templ;
    QElapsedTimer timer;
    // The template is parsed before the timer starts, so exports_prepare_ms covers
    // report.prepare() alone.
    timer.start();
    report.prepare();
    const PreparedReport& prepared = report.prepared();
    out << "exports_rows=" << rows << "\n";
    out << "exports_pages=" << prepared.pages.size() << "\n";
    out << "exports_prepare_ms=" << timer.elapsed() << "\n";

    timer.restart();
    // The grid is built with default options and timed on its own; exports_grid_rows is the
    // row-height count of its first sheet.
    const SheetGrid grid = SheetGrid::build(prepared, {});
    out << "exports_grid_ms=" << timer.elapsed() << "\n";
    out << "exports_grid_rows=" << grid.sheets.at(0).rowHeights.size() << "\n";

    const bool haveOffice = !app.arguments().contains(QStringLiteral("--no-office")) &&
                            !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    if (haveOffice) { // makes the profile, so no measured run pays for it
        QFile tiny(dir.filePath(QStringLiteral("tiny.csv")));
        if (tiny.open(QIODevice::WriteOnly))
            tiny.write("a,b\n1,2\n");
        tiny.close();
        // The warm-up writes into its own directory, so its output never shows up in the listings
        // of the measured conversions.
        office(profile, QStringLiteral("xlsx"), tiny.fileName(), dir.filePath("warm"));
    }

    for (const QString& ext : {QStringLiteral("xlsx"), QStringLiteral("ods")}) {
        // A null exporter means no writer is known for the extension; it is reported and the next
        // format is tried.
        auto e = ReportExport::forExtension(ext);
        if (!e) {
            out << ext << "_missing=1\n";
            continue;
        }
        const QString ours = dir.filePath(QStringLiteral("ours.") + ext);
        QFile file(ours);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        timer.restart();
        const bool ok = e->write(prepared, &file);
        // Closing before the timer is read makes flushing the last bytes count towards our time.
        file.close();
        // Clamping to at least 1 ms keeps the ratios below from dividing by zero.
        const double ourMs = std::max<qint64>(1, timer.elapsed());
        if (!ok) {
            out << ext << "_error=" << e->errorString() << "\n";
            continue;
        }
        const double ourKiB = QFileInfo(ours).size() / 1024.0;
        out << ext << "_ms=" << ourMs << "\n" << ext << "_kib=" << qRound(ourKiB) << "\n";
        if (!haveOffice)
            continue;
        timer.restart();
        // This time includes starting the LibreOffice process as well as the conversion itself.
        const QStringList made = office(profile, ext, dir.filePath(QStringLiteral("customers.csv")),
                                        dir.filePath(QStringLiteral("lo-") + ext));
        const double officeMs = std::max<qint64>(1, timer.elapsed());
        if (made.isEmpty()) {
            out << ext << "_office_error=1\n";
            continue;
        }
        const double officeKiB = QFileInfo(made.first()).size() / 1024.0;
        out << ext << "_office_ms=" << officeMs << "\n"
            << ext << "_office_kib=" << qRound(officeKiB) << "\n"
            << ext << "_time_ratio=" << QString::number(officeMs / ourMs, 'f', 2) << "\n"
            << ext << "_size_ratio=" << QString::number(ourKiB / officeKiB, 'f', 2) << "\n";
        // The read-back is not timed; when every customer survives, the count equals the row
        // count.
        out << ext << "_readback_rows="
            << readBackRows(profile, ours, dir.filePath(QStringLiteral("back-") + ext)) << "\n";
        out.flush();
    }
    return 0;
}
