#pragma once

// Internal to report/objects: the bookkeeping of an object that collects the rows a data
// band prints over one data set (a chart series, a cross-tab), for printing them later in
// a footer or the summary.

#include "report/prepare/PrepareContext.h"

namespace orvel::report::objects
{

/// Which printed rows belong to a collection, whether any did in this run, and when the
/// collected rows were printed already, so the next row starts them over (each group
/// footer sees its own group; a footer printed twice in a row sees the same rows).
class RowCollection
{
public:
    /// dataSet: the data set the rows come from; band: only rows of this data band (empty:
    /// of any band over the data set).
    RowCollection(QString dataSet, QString band)
        : m_dataSet(std::move(dataSet)), m_band(std::move(band))
    {
    }

    void restart()
    {
        m_resolved = m_seen = m_printed = false;
        m_source = nullptr;
    }

    /// Whether a row a band printed belongs here. startOver is set when the rows collected
    /// so far were printed and must be dropped before this one is added.
    bool accepts(const prepare::RowContext& row, const DataSource* source, const QString& band,
                 bool* startOver)
    {
        if (!m_resolved) {
            m_source = m_dataSet.isEmpty() ? nullptr : row.source(m_dataSet);
            m_resolved = true;
        }
        if (!source || source != m_source ||
            (!m_band.isEmpty() && band.compare(m_band, Qt::CaseInsensitive) != 0))
            return false;
        *startOver = m_printed;
        m_seen = true;
        m_printed = false;
        return true;
    }

    /// Whether a band printed rows of the data set in this run: then the object prints what
    /// it collected rather than reading the data set itself.
    bool seen() const { return m_seen; }
    void printed() { m_printed = true; }

private:
    QString m_dataSet;
    QString m_band;
    const DataSource* m_source = nullptr;
    bool m_resolved = false;
    bool m_seen = false;
    bool m_printed = false;
};

} // namespace orvel::report::objects
