#pragma once

// The customer list the spreadsheet export tests prepare and read back, and a reader of the
// page breaks a spreadsheet file asks for.

#include "CsvReport.h"
#include "OfficeReader.h"

#include <QDate>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace orvel::report::test
{

/// A customer list: a bold, bottom-bordered page header (one heading in a named Korean font),
/// a data band with Korean names in another named font, zip codes as text, an amount with
/// thousands separators, a rate shown as a percentage, points with two decimals and a date;
/// a page footer with the page number under the last column. The report's name holds a
/// character sheet names may not.
inline constexpr char CustomerListTemplate[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.3" ReportOptions.Name="고객/목록">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PH" Left="0" Top="20" Width="718" Height="22">
      <TfrxMemoView Name="HName" Left="0" Top="0" Width="100" Height="20" Font.Name="맑은 고딕" Font.Style="1" Frame.Typ="8" Text="이름"/>
      <TfrxMemoView Name="HZip" Left="100" Top="0" Width="60" Height="20" Font.Style="1" Frame.Typ="8" Text="우편번호"/>
      <TfrxMemoView Name="HAmount" Left="160" Top="0" Width="100" Height="20" Font.Style="1" Frame.Typ="8" Text="금액"/>
      <TfrxMemoView Name="HRate" Left="260" Top="0" Width="60" Height="20" Font.Style="1" Frame.Typ="8" Text="비율"/>
      <TfrxMemoView Name="HPoints" Left="320" Top="0" Width="70" Height="20" Font.Style="1" Frame.Typ="8" Text="포인트"/>
      <TfrxMemoView Name="HJoined" Left="390" Top="0" Width="90" Height="20" Font.Style="1" Frame.Typ="8" Text="가입일"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MD" Left="0" Top="60" Width="718" Height="20" DataSetName="RPTDB">
      <TfrxMemoView Name="Name" Left="0" Top="0" Width="100" Height="20" Font.Name="굴림" Text="[RPTDB.&#34;name&#34;]"/>
      <TfrxMemoView Name="Zip" Left="100" Top="0" Width="60" Height="20" Text="[RPTDB.&#34;zip&#34;]"/>
      <TfrxMemoView Name="Amount" Left="160" Top="0" Width="100" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.0n" DisplayFormat.DecimalSeparator="." DisplayFormat.ThousandSeparator="," Text="[RPTDB.&#34;amount&#34;]"/>
      <TfrxMemoView Name="Rate" Left="260" Top="0" Width="60" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.1f%" DisplayFormat.DecimalSeparator="." Text="[RPTDB.&#34;rate&#34;]"/>
      <TfrxMemoView Name="Points" Left="320" Top="0" Width="70" Height="20" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2f" DisplayFormat.DecimalSeparator="." Text="[RPTDB.&#34;points&#34;]"/>
      <TfrxMemoView Name="Joined" Left="390" Top="0" Width="90" Height="20" DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="yyyy-mm-dd" Text="[RPTDB.&#34;joined&#34;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PF" Left="0" Top="100" Width="718" Height="22">
      <TfrxMemoView Name="PageNo" Left="390" Top="0" Width="90" Height="20" Text="[Page#]쪽"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>)";

/// The columns of CustomerListTemplate: name, zip, amount, rate, points, joined (the page
/// number below it).
constexpr int CustomerColumns = 6;

/// One row of the customer list's data.
struct Customer {
    QString name, zip;
    double amount, rate, points; // rate in percent
    QDate joined;
};

/// count customers "김민준1", "이서연2", ...; the first zip code has a leading zero.
inline std::vector<Customer> customerRows(int count)
{
    static const char* const family[] = {"김민준", "이서연", "박지훈", "최수아", "정도윤"};
    std::vector<Customer> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {QString::fromUtf8(family[i % 5]) + QString::number(i + 1),
             i == 0 ? QStringLiteral("01234")
                    : QStringLiteral("%1").arg(i * 371 % 100000, 5, 10, QLatin1Char('0')),
             1234567.0 + i * 1000, 12.5 + i, 3.25 + i * 0.75, QDate(2024, 1, 1).addDays(i * 3)});
    return rows;
}

/// rows as the CSV data set the customer list reads.
inline QByteArray customerCsv(const std::vector<Customer>& rows)
{
    QByteArray csv = "name,zip,amount,rate,points,joined\n";
    for (const Customer& c : rows)
        csv += QStringLiteral("%1,%2,%3,%4,%5,%6\n")
                   .arg(c.name, c.zip, QString::number(c.amount, 'f', 0),
                        QString::number(c.rate, 'f', 1), QString::number(c.points, 'f', 2),
                        c.joined.toString(Qt::ISODate))
                   .toUtf8();
    return csv;
}

/// The customer list prepared over count generated customers.
struct CustomerList {
    explicit CustomerList(int count) : customers(customerRows(count))
    {
        report.bind(QStringLiteral("RPTDB"), customerCsv(customers));
        prepared = &report.run(CustomerListTemplate);
    }
    CustomerList(const CustomerList&) = delete;
    CustomerList& operator=(const CustomerList&) = delete;

    std::vector<Customer> customers;
    CsvReport report;
    const PreparedReport* prepared = nullptr;
};

/// LibreOffice's flat OpenDocument conversion of a spreadsheet file (empty if it failed).
inline QByteArray flatOds(const QString& path, QString* log)
{
    QTemporaryDir dir;
    QFile file(OfficeReader::convert(path, QStringLiteral("fods"), &dir, log).value(0));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The rows (from 0) of the first sheet before which a printed page starts, read from a
/// flat OpenDocument spreadsheet (rows whose style breaks before them) or from an Excel 2003
/// XML workbook itself (its row breaks, which count rows from 0 too; LibreOffice does not
/// take those over for rows that hold cells).
inline std::vector<int> pageBreakRows(const QByteArray& document)
{
    const QString excel = QStringLiteral("urn:schemas-microsoft-com:office:excel");
    QXmlStreamReader xml(document);
    QSet<QString> breakingStyles;
    QString style;
    std::vector<int> rows;
    int row = 0, tables = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.qualifiedName();
        if (xml.name() == QLatin1String("Worksheet") || name == QLatin1String("table:table")) {
            if (++tables > 1)
                break;
        } else if (xml.namespaceUri() == excel && xml.name() == QLatin1String("Row")) {
            rows.push_back(xml.readElementText().toInt());
        } else if (name == QLatin1String("style:style")) {
            style = a.value(QLatin1String("style:name")).toString();
        } else if (name == QLatin1String("style:table-row-properties")) {
            if (a.value(QLatin1String("fo:break-before")) == QLatin1String("page"))
                breakingStyles.insert(style);
        } else if (name == QLatin1String("table:table-row")) {
            if (breakingStyles.contains(a.value(QLatin1String("table:style-name")).toString()))
                rows.push_back(row);
            row += std::max(1, a.value(QLatin1String("table:number-rows-repeated")).toInt());
        }
    }
    return rows;
}

} // namespace orvel::report::test
