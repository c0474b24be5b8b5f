#pragma once

#include "report/data/DataSource.h"
#include "report/model/ReportModel.h"
#include "report/prepared/PreparedReport.h"
#include "report/script/Script.h"

#include <QDateTime>
#include <functional>

namespace orvel::report
{

class DialogPresenter;
class DialogPages;

/// Lays out a template's bands over the rows of its data set into prepared pages.
class ReportPreparer
{
public:
    static constexpr int DefaultMaxPages = 200000;

    /// dataSetName is the name under which templates see the data source.
    ReportPreparer(const ReportTemplate& report, DataSource* data, QString dataSetName);

    /// Binds a further data set (detail bands, subreports); a name bound again is replaced.
    void addDataSource(const QString& name, DataSource* source);

    /// Fixes the time [Date] and [Time] show (tests); default: when prepare() starts.
    void setNow(const QDateTime& now) { m_now = now; }
    void setMaxPages(int pages) { m_maxPages = pages; }
    /// Called with the pages made so far as each page starts; returning false stops
    /// preparing (prepare() then answers false and wasCancelled() is true).
    void setProgress(std::function<bool(int pages)> progress) { m_progress = std::move(progress); }
    bool wasCancelled() const { return m_cancelled; }

    /// Shows the template's dialog pages before preparing (none without one); a dialog the
    /// user cancels stops preparing as the progress callback does.
    void setDialogPresenter(DialogPresenter* presenter) { m_presenter = presenter; }
    /// What the user entered in the dialog pages last time: shown again, and replaced by
    /// what the user enters now.
    void setDialogAnswers(DialogPages* answers) { m_dialogAnswers = answers; }
    /// The folder the template was read from: the script's relative picture paths start
    /// there (default: the current folder).
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }
    /// Budgets of the template's script, for each of its entries (main block, one event).
    void setScriptLimits(const ScriptLimits& limits) { m_scriptLimits = limits; }

    /// Replaces out's pages; false with errorString() set on failure, among them a
    /// failing script ("스크립트 오류 ..." with the handler and line). Nothing of a failed
    /// report is kept.
    bool prepare(PreparedReport* out);
    QString errorString() const { return m_error; }

private:
    const ReportTemplate& m_report;
    DataSource* m_data;
    QString m_dataSetName;
    std::vector<std::pair<QString, DataSource*>> m_more;
    QDateTime m_now;
    int m_maxPages = DefaultMaxPages;
    std::function<bool(int)> m_progress;
    bool m_cancelled = false;
    QString m_error;
    DialogPresenter* m_presenter = nullptr;
    DialogPages* m_dialogAnswers = nullptr;
    QString m_templateFolder;
    ScriptLimits m_scriptLimits;
};

} // namespace orvel::report
