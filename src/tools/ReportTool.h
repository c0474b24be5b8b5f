#pragma once

#include "tools/DataSetBinding.h"

#include <QStringList>
#include <QTextStream>

namespace orvel::report
{
struct PreparedReport;
} // namespace orvel::report

namespace orvel::tools
{

/// The orvel-report command line: render templates, convert prepared reports and list a
/// template's fixed texts.
class ReportTool
{
public:
    enum Exit { Ok = 0, Failed = 1, Usage = 2 };

    /// Where and how a command writes its output.
    struct Output {
        QString path;    // empty: only to the printer
        QString pages;   // a page range, empty for all
        QString printer; // a print queue for raw dot-matrix output
        int dpi = 0;     // 0: the format's own
        std::vector<std::pair<QString, QString>> options;
    };

    explicit ReportTool(SqlSourceFactory sql = {}) : m_sql(std::move(sql)) {}
    /// Runs one command (arguments without the program name); messages go to err.
    int run(const QStringList& args, QTextStream& out, QTextStream& err);
    static QString usage();

private:
    int render(const QStringList& args, QTextStream& out, QTextStream& err);
    int convert(const QStringList& args, QTextStream& out, QTextStream& err);
    int texts(const QStringList& args, QTextStream& out, QTextStream& err);
    bool writeOutput(const report::PreparedReport& prepared, const Output& output, QString* error);

    SqlSourceFactory m_sql;
};

} // namespace orvel::tools
