/*
 * Turns the csv and sql options of a render command into data sets, checks their names against a
 * template scan, opens a data source for each and hands them to a report. The calls go parse,
 * checkNames, open, bind, and warnings comes after open because of its field checks. After a
 * successful open, m_sources holds one source per entry of m_sets at the same index, and index 0
 * of both is the main set.
 */
#include "tools/DataSetBinding.h"

#include "report/Report.h"
#include "report/data/CsvDataSource.h"
#include "tools/TemplateScan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace orvel::tools
{

using namespace orvel::report;

DataSetBinding::DataSetBinding() = default;
DataSetBinding::~DataSetBinding() = default;

bool DataSetBinding::splitNamed(const QString& arg, DataSetArg::Kind kind, QString* name,
                                QString* value)
{
    // The name must look like an identifier: "orders=a.csv" splits, while "C:/x=a.csv" or
    // "1x=a.csv" is kept whole as an unnamed value.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (eq < 0 || !identifier.match(arg.left(eq)).hasMatch())
        return false;
    // A file whose own name holds '=' is read as it is.
    if (kind == DataSetArg::Csv && QFileInfo::exists(arg))
        return false;
    *name = arg.left(eq);
    *value = arg.mid(eq + 1);
    return true;
}

bool DataSetBinding::parse(const std::vector<std::pair<QString, QString>>& options,
                           const QString& unnamedName, QString* error)
{
    m_sets.clear();
    m_sources.clear();
    for (const auto& [option, text] : options) {
        DataSetArg set;
        set.kind = option == QLatin1String("sql") ? DataSetArg::Sql : DataSetArg::Csv;
        // splitNamed fills name and value only when it returns true; otherwise the whole text is
        // the value under unnamedName.
        set.named = splitNamed(text, set.kind, &set.name, &set.value);
        if (!set.named) {
            set.name = unnamedName;
            set.value = text;
        }
        // Catches forms like "--csv orders=" or "--sql ' '", whose value is blank after splitting.
        if (set.value.trimmed().isEmpty()) {
            *error = QStringLiteral("--%1 %2 names no %3")
                         .arg(option, text,
                              set.kind == DataSetArg::Sql ? QStringLiteral("statement")
                                                          : QStringLiteral("file"));
            return false;
        }
        // Names clash without regard to case, so "Orders" and "orders" conflict, and so do two
        // unnamed values, which both take unnamedName.
        for (const DataSetArg& earlier : m_sets)
            if (earlier.name.compare(set.name, Qt::CaseInsensitive) == 0) {
                *error = QStringLiteral("the data set %1 is given twice").arg(set.name);
                return false;
            }
        m_sets.push_back(set);
    }
    // A value without a name is the main set wherever it stands; else the first one is.
    const auto unnamed =
        std::find_if(m_sets.begin(), m_sets.end(), [](const DataSetArg& s) { return !s.named; });
    // At most one unnamed set gets this far, since a second would clash by name. rotate moves it
    // to the front and keeps the others in order: [a, u, b] becomes [u, a, b].
    if (unnamed != m_sets.end())
        std::rotate(m_sets.begin(), unnamed, unnamed + 1);
    return true;
}

bool DataSetBinding::hasUnnamed() const
{
    return std::any_of(m_sets.begin(), m_sets.end(), [](const DataSetArg& s) { return !s.named; });
}

bool DataSetBinding::needsDatabase() const
{
    return std::any_of(m_sets.begin(), m_sets.end(),
                       [](const DataSetArg& s) { return s.kind == DataSetArg::Sql; });
}

bool DataSetBinding::checkNames(const TemplateScan& scan, QString* error) const
{
    for (const DataSetArg& set : m_sets) {
        // Unnamed sets are skipped, since their name comes from --dataset or its default rather
        // than from a NAME= form.
        if (!set.named || scan.reads(set.name))
            continue;
        const QStringList known = scan.bandDataSets();
        *error = QStringLiteral("unknown data set %1: the template reads %2")
                     .arg(set.name, known.isEmpty() ? QStringLiteral("no data set")
                                                    : QStringLiteral("only ") +
                                                          known.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool DataSetBinding::open(const SqlSourceFactory& sql, const QString& deploymentFile,
                          QString* error)
{
    m_sources.clear();
    for (const DataSetArg& set : m_sets) {
        std::unique_ptr<DataSource> source;
        QString why;
        if (set.kind == DataSetArg::Csv) {
            source.reset(CsvDataSource::fromFile(set.value, &why));
        } else if (!sql) {
            why = QStringLiteral("this build cannot read from a database");
        } else {
            source = sql(set.value, deploymentFile, &why);
        }
        // A source that was built but fails to open reports its own error.
        if (source && !source->open()) {
            why = source->errorString();
            source.reset();
        }
        if (!source) {
            *error = QStringLiteral("data set %1: %2").arg(set.name, why);
            // Sources opened so far are dropped, so m_sources is either empty or matches m_sets
            // entry for entry.
            m_sources.clear();
            return false;
        }
        m_sources.push_back(std::move(source));
    }
    return true;
}

void DataSetBinding::bind(Report& report) const
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        // Index 0 is the main set, which parse placed first; it goes through the source-first
        // overload of setDataSource, and the others go through the name-first one.
        if (i == 0)
            report.setDataSource(m_sources[i].get(), m_sets[i].name);
        else
            report.setDataSource(m_sets[i].name, m_sources[i].get());
    }
}

QStringList DataSetBinding::warnings(const TemplateScan& scan) const
{
    QStringList out;
    // A set only a chart or a cross-tab reads is read all the same.
    for (const DataSetArg& set : m_sets)
        if (!scan.reads(set.name))
            out << QStringLiteral("nothing in the template reads the data set %1").arg(set.name);
    // With no sets at all, as with --no-data, data sets the template reads are not reported as
    // missing.
    if (!m_sets.empty())
        for (const QString& read : scan.bandDataSets()) {
            const bool given = std::any_of(m_sets.begin(), m_sets.end(), [&](const DataSetArg& s) {
                return s.name.compare(read, Qt::CaseInsensitive) == 0;
            });
            if (!given)
                out << QStringLiteral("the template reads the data set %1, which no --csv or "
                                      "--sql gives: its bands print no rows")
                           .arg(read);
        }
    // Runs over m_sources, so the field check only happens once open has succeeded.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        QStringList missing;
        // A field whose fieldIndex is below zero is missing from the rows.
        for (const QString& field : scan.fieldsOf(m_sets[i].name))
            if (m_sources[i]->fieldIndex(field) < 0)
                missing << field;
        if (!missing.isEmpty())
            out << QStringLiteral("the data has no field %1 that the template reads from %2")
                       .arg(missing.join(QStringLiteral(", ")), m_sets[i].name);
    }
    return out;
}

} // namespace orvel::tools
