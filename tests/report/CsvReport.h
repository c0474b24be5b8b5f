#pragma once

// A template prepared over CSV data sets bound by name, for the chart and cross-tab tests.

#include "report/Report.h"
#include "report/data/CsvDataSource.h"
#include "report/template/TemplateFormat.h"

#include <QFile>
#include <memory>
#include <vector>

namespace orvel::report::test
{

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

/// A report whose data sets are CSV texts; RPTDB is the main one.
struct CsvReport {
    Report report;
    std::vector<std::unique_ptr<CsvDataSource>> data;

    void bind(const QString& name, const QByteArray& csv)
    {
        data.push_back(std::make_unique<CsvDataSource>(csv));
        if (name.compare(QLatin1String("RPTDB"), Qt::CaseInsensitive) == 0)
            report.setDataSource(data.back().get(), name);
        else
            report.setDataSource(name, data.back().get());
    }
    const PreparedReport& run(const QByteArray& xml)
    {
        TemplateFormat format;
        auto t = format.readBytes(xml);
        if (!t)
            qFatal("template: %s", qPrintable(format.errorString()));
        report.reportTemplate() = *t;
        report.prepare();
        return report.prepared();
    }
};

} // namespace orvel::report::test
