#pragma once

#include "report/model/ReportModel.h"

#include <QStringList>
#include <vector>

namespace orvel::tools
{

/// What a template reads and prints, found from the template alone without preparing it:
/// the data sets and fields its bands and texts read, and the fixed texts of its title,
/// header and footer bands.
class TemplateScan
{
public:
    explicit TemplateScan(const report::ReportTemplate& report);

    /// Every band of every page: the printed kinds and the linked bands (data headers and
    /// footers, child and detail bands) the template keeps as elements.
    const std::vector<report::Band>& bands() const { return m_bands; }
    /// The data sets data bands read, each once, in page order.
    QStringList bandDataSets() const;
    /// Whether some band reads the data set (ignoring case).
    bool bandReads(const QString& dataSet) const;
    /// Whether anything reads the data set: a band, a text, a group condition, the data
    /// sets the template declares, an element kept as it is (charts ...) or the script.
    bool reads(const QString& dataSet) const;
    /// The fields of a data set that texts and group conditions read, each once, in
    /// reading order.
    QStringList fieldsOf(const QString& dataSet) const;
    /// The texts without expressions of the visible text objects of visible title,
    /// header and footer bands, whitespace inside collapsed: the printed band kinds in
    /// print order, then the linked bands.
    QStringList staticTexts() const;

private:
    const report::ReportTemplate& m_report;
    std::vector<report::Band> m_bands;
};

} // namespace orvel::tools
