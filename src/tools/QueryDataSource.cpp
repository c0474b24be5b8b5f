/*
 * Presents a database query as a report data source, either wrapping a query owned elsewhere or
 * creating its own connection and query for one statement. Row movement and field lookups go
 * straight to the query, while value adds null handling and resident-number masking.
 * openDeploymentQuery builds the owning kind from a deployment file's startup database, after
 * applying that file's masking setting.
 */
#include "tools/QueryDataSource.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Deployment.h"
#include "data/Query.h"
#include "data/ResidentNumber.h"

#include <QFileInfo>

namespace orvel::tools
{

QueryDataSource::QueryDataSource(Query& query) : m_query(&query) {}

QueryDataSource::QueryDataSource(const ConnectionSettings& settings, const QString& statement)
    : m_connection(std::make_unique<Connection>(QStringLiteral("RPTDB"), settings)),
      m_ownQuery(std::make_unique<Query>(*m_connection, QStringLiteral("RPTDB"))),
      m_query(m_ownQuery.get())
{
    // The statement runs here; a DbError it throws leaves the constructor, and openDeploymentQuery
    // catches it.
    m_query->setSql(statement);
    m_query->open();
}

QueryDataSource::~QueryDataSource() = default;

bool QueryDataSource::open()
{
    // The report reads the stored rows from the first one; the statement is not run again.
    m_error.clear();
    try {
        // A wrapped query may not be open yet.
        if (!m_query->isOpen())
            m_query->open();
        m_query->first();
    } catch (const DbError& e) {
        m_error = e.message();
        return false;
    }
    return true;
}

bool QueryDataSource::eof() const
{
    return m_query->eof();
}

void QueryDataSource::next()
{
    m_query->next();
}

int QueryDataSource::rowCount() const
{
    return m_query->rowCount();
}

QStringList QueryDataSource::fieldNames() const
{
    return m_query->columnNames();
}

int QueryDataSource::fieldIndex(const QString& field) const
{
    return m_query->columnIndex(field);
}

QVariant QueryDataSource::value(int column) const
{
    // Past the last row, or outside the columns, the value is an invalid QVariant.
    if (m_query->eof() || column < 0 || column >= m_query->columnCount())
        return {};
    // A NULL becomes an empty string rather than an invalid QVariant.
    if (m_query->isNull(m_query->currentRow(), column))
        return QString();
    const QVariant v = m_query->value(m_query->currentRow(), column);
    // Resident numbers reach reports (and so paper and every export) masked when the
    // deployment asks for it.
    const QString& field = m_query->columns()[size_t(column)].name;
    if (residentnumber::masked() && residentnumber::isField(field))
        return residentnumber::mask(v.toString());
    return v;
}

std::unique_ptr<report::DataSource>
openDeploymentQuery(const QString& statement, const QString& deploymentFile, QString* error)
{
    if (!QFileInfo(deploymentFile).isFile()) {
        *error = QStringLiteral("deployment file not found: %1").arg(deploymentFile);
        return nullptr;
    }
    try {
        const Deployment deployment = Deployment::load(deploymentFile);
        // Set before the source exists, since value() reads it through residentnumber::masked()
        // for every row.
        residentnumber::setMasked(deployment.maskResidentNumbers);
        return std::make_unique<QueryDataSource>(deployment.startupDatabase, statement);
    } catch (const DbError& e) {
        *error = QStringLiteral("database: ") + e.message();
        return nullptr;
    }
}

} // namespace orvel::tools
