#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvel::report
{
class DataSource;
class Report;
} // namespace orvel::report

namespace orvel::tools
{

class TemplateScan;

/// Opens the rows of a SQL statement for the tool; nullptr with error set on failure.
using SqlSourceFactory = std::function<std::unique_ptr<report::DataSource>(
    const QString& statement, const QString& deploymentFile, QString* error)>;

/// One data set given on the command line: rows from a CSV file or a SQL statement.
struct DataSetArg {
    enum Kind { Csv, Sql };
    Kind kind = Csv;
    QString name;
    QString value;      // the file or the statement
    bool named = false; // given as NAME=VALUE
};

/// The data sets of one render command: read from the --csv and --sql values, checked
/// against the template, opened and bound to the report. The first one is the main set.
class DataSetBinding
{
public:
    DataSetBinding();
    ~DataSetBinding();

    /// Splits "NAME=VALUE" when the part before the first '=' is a plain identifier and,
    /// for a file, no file of the whole given name exists; false for a value without a name.
    static bool splitNamed(const QString& arg, DataSetArg::Kind kind, QString* name,
                           QString* value);

    /// Reads ("csv" | "sql", value) options in the order given; values without a name are
    /// the main set under unnamedName. False with error set for duplicate or empty forms.
    bool parse(const std::vector<std::pair<QString, QString>>& options, const QString& unnamedName,
               QString* error);
    const std::vector<DataSetArg>& sets() const { return m_sets; }
    bool hasUnnamed() const;
    bool needsDatabase() const;

    /// False with error set when a named set is one the template reads nowhere.
    bool checkNames(const TemplateScan& scan, QString* error) const;
    /// Opens every set; false with error set (naming the set) on the first failure.
    bool open(const SqlSourceFactory& sql, const QString& deploymentFile, QString* error);
    void bind(report::Report& report) const;
    /// Warnings about sets no band reads, sets the bands read that are not given and fields
    /// the template reads that the rows lack.
    QStringList warnings(const TemplateScan& scan) const;

private:
    std::vector<DataSetArg> m_sets;
    std::vector<std::unique_ptr<report::DataSource>> m_sources; // opened, as m_sets
};

} // namespace orvel::tools
