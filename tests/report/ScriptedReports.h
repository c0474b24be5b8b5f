#pragma once

// Scripted report fixtures for the scripting tests: a small customer list whose script,
// handlers and extra bands each case sets, its data, and the prepared pages as text.

#include "report/Report.h"
#include "report/prepare/ReportPreparer.h"
#include "report/template/TemplateFormat.h"

#include <QtTest>

namespace orvel::report::test
{

inline const QString Fixtures = QStringLiteral(REPORT_TEST_DATA "/fixtures/scripts");

inline QString escaped(QString s)
{
    s.replace('&', QLatin1String("&amp;"))
        .replace('"', QLatin1String("&quot;"))
        .replace('<', QLatin1String("&lt;"))
        .replace('>', QLatin1String("&gt;"))
        .replace('\n', QLatin1String("&#13;&#10;"));
    return s;
}

inline QString memo(const QString& name, const QString& text, double left, double width,
                    const QString& attributes = {})
{
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" "
                          "Height=\"18\" Text=\"%4\" %5/>")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(escaped(text), attributes);
}

/// A list of customers: a master band (MName, MTel) and a summary (SumMemo), each 20 px
/// high on a page without margins, plus what a case adds.
struct ScriptedTemplate {
    QString script;
    QString masterAttributes; // OnBeforePrint="..." and the like
    QString nameAttributes;
    QString telAttributes;
    QString masterExtra; // further objects of the master band
    QString summary = QStringLiteral("끝");
    QString summaryAttributes;
    QString bands;   // further bands of the page
    QString rootXml; // elements of the report beside its page (variables, dialogs)
    double pageHeight = 400;

    QByteArray xml() const
    {
        const QString master =
            QStringLiteral("<TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"100\" "
                           "Width=\"378\" Height=\"20\" DataSet=\"RPTDB\" DataSetName=\"RPTDB\" "
                           "%1>%2%3%4</TfrxMasterData>")
                .arg(masterAttributes,
                     memo("MName", QStringLiteral("[RPTDB.\"name\"]"), 0, 150, nameAttributes),
                     memo("MTel", QStringLiteral("전화 [RPTDB.\"tel\"]"), 150, 150, telAttributes),
                     masterExtra);
        const QString summaryBand =
            QStringLiteral("<TfrxReportSummary Name=\"ReportSummary1\" Left=\"0\" Top=\"300\" "
                           "Width=\"378\" Height=\"20\" %1>%2</TfrxReportSummary>")
                .arg(summaryAttributes, memo("SumMemo", summary, 0, 370));
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                               "<TfrxReport Version=\"4.3\" ScriptText.Text=\"%1\">"
                               "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" "
                               "PaperHeight=\"%2\" LeftMargin=\"0\" RightMargin=\"0\" "
                               "TopMargin=\"0\" BottomMargin=\"0\">%3%4%5</TfrxReportPage>%6"
                               "</TfrxReport>")
                    .arg(escaped(script), QString::number(pxToMm(pageHeight), 'g', 17), master,
                         summaryBand, bands, rootXml))
            .toUtf8();
    }
};

/// Four customers; two have no telephone.
inline MemoryDataSource customers()
{
    return MemoryDataSource({"name", "amount", "tel"},
                            {{QStringLiteral("김철수"), 100, QStringLiteral("010-1")},
                             {QStringLiteral("이영희"), 250, QString()},
                             {QStringLiteral("박민수"), 50, QStringLiteral("010-3")},
                             {QStringLiteral("최지원"), 300, QString()}});
}

inline MemoryDataSource numbered(int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("고객%1").arg(i), i * 10, QString()});
    return MemoryDataSource({"name", "amount", "tel"}, std::move(rows));
}

inline std::unique_ptr<ReportTemplate> parse(const QByteArray& xml)
{
    TemplateFormat format;
    auto t = format.readBytes(xml);
    if (!t)
        qFatal("fixture: %s", qPrintable(format.errorString()));
    return t;
}

/// A prepared report as text: each page's items as "text@y" joined by " | ", pages by " // ";
/// line breaks in a text read \n.
/// What differs from a plain text follows: {#rrggbb} for the font colour, [b] bold,
/// [px N] the font's pixel height, [fill #rrggbb]. A picture is <img WxH>.
inline QString summaryOf(const PreparedReport& r)
{
    QStringList pages;
    for (const PreparedPage& p : r.pages) {
        QStringList items;
        for (const PreparedItem& it : p.items) {
            const int y = qRound(it.rect.top());
            if (it.kind == PreparedItem::Image) {
                const QImage& img = r.images.at(it.image);
                items << QStringLiteral("<img %1x%2>@%3").arg(img.width()).arg(img.height()).arg(y);
            } else if (it.kind == PreparedItem::Text) {
                const QString text =
                    QString(it.text).replace(QLatin1String("\r\n"), QLatin1String("\\n"));
                QString t = QStringLiteral("%1@%2").arg(text).arg(y);
                const ItemStyle& style = r.styles.at(it.style);
                if (style.font.color != QColor(Qt::black))
                    t += QStringLiteral("{%1}").arg(style.font.color.name());
                if (style.font.style & FontSpec::Bold)
                    t += QStringLiteral("[b]");
                if (style.font.pixelHeight != 13)
                    t += QStringLiteral("[px %1]").arg(style.font.pixelHeight);
                if (style.fill.isValid())
                    t += QStringLiteral("[fill %1]").arg(style.fill.name());
                items << t;
            }
        }
        pages << items.join(QStringLiteral(" | "));
    }
    return pages.join(QStringLiteral(" // "));
}

struct Outcome {
    bool ok = false;
    QString error;
    PreparedReport prepared;
};

inline Outcome prepare(const QByteArray& xml, DataSource* data, ScriptLimits limits = {})
{
    const auto t = parse(xml);
    ReportPreparer preparer(*t, data, QStringLiteral("RPTDB"));
    preparer.setNow(QDateTime(QDate(2024, 2, 17), QTime(9, 30)));
    preparer.setTemplateFolder(Fixtures);
    preparer.setScriptLimits(limits);
    Outcome o;
    o.ok = preparer.prepare(&o.prepared);
    o.error = preparer.errorString();
    return o;
}

/// The rows of TstReportScripting::effects: a scripted template and the pages it prepares.
void addScriptEffectRows();

} // namespace orvel::report::test
