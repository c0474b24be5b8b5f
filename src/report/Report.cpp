/*
 * Holds one report: its template, its prepared pages, the data bound to it, and the path the
 * template came from. loadTemplate and loadPrepared resolve the path through existingFile first,
 * so a missing file answers false while an unreadable one throws ReportError. prepare builds a
 * fresh ReportPreparer each time and hands it the main source, the extra named sources, the dialog
 * presenter and answers, and the template's folder.
 */
#include "report/Report.h"

#include "report/prepare/ReportPreparer.h"
#include "report/prepared/PreparedFormat.h"
#include "report/template/TemplateFormat.h"

#include <QDir>
#include <QFileInfo>

namespace orvel::report
{

// The file itself, or else the one file in its folder whose name differs only in letter
// case: deployments copy folders from a file system that ignores case.
static QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    // An empty path or a folder answers empty, which callers treat as a missing file.
    if (path.isEmpty() || info.isDir())
        return {};
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return {};
    // Example: for forms/A.FR3 when only forms/a.fr3 exists, the case-insensitive match answers
    // forms/a.fr3. If several variants exist, the first in the listing wins.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

Report::Report()
{
    clear();
}

void Report::clear()
{
    // A report before any template is loaded: settings only, no pages.
    m_template = ReportTemplate();
    m_prepared.clear();
    m_templatePath.clear();
    // The template, pages, path and dialog answers are reset. The data sources and the presenter
    // stay bound, so a newly loaded template keeps the data bound before it.
    m_dialogAnswers = DialogPages();
}

bool Report::loadTemplate(const QString& path)
{
    // Cleared before the lookup, so even a missing file leaves an empty report with no path.
    clear();
    const QString file = existingFile(path);
    if (file.isEmpty())
        return false;
    TemplateFormat format;
    auto loaded = format.readFile(file);
    if (!loaded)
        throw ReportError(format.errorString());
    m_template = std::move(*loaded);
    m_templatePath = file;
    return true;
}

void Report::saveTemplate(const QString& path) const
{
    TemplateFormat format;
    if (!format.writeFile(m_template, path))
        throw ReportError(format.errorString());
}

void Report::setDataSource(DataSource* source, const QString& name)
{
    m_source = source;
    m_dataSetName = name;
}

void Report::setDataSource(const QString& name, DataSource* source)
{
    // Any earlier binding under the same name, in any letter case, is dropped first, which keeps
    // names unique ignoring case. A null source only unbinds.
    std::erase_if(m_moreSources, [&name](const auto& bound) {
        return bound.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (source)
        m_moreSources.emplace_back(name, source);
}

DataSource* Report::dataSource(const QString& name) const
{
    // The main source wins over an extra one bound under the same name.
    if (m_source && m_dataSetName.compare(name, Qt::CaseInsensitive) == 0)
        return m_source;
    for (const auto& [n, s] : m_moreSources)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

void Report::prepare(const std::function<bool(int pages)>& progress)
{
    m_prepared.clear();
    ReportPreparer preparer(m_template, m_source, m_dataSetName);
    // An extra source named like the main data set is skipped while a main source is bound, so the
    // preparer sees one source per name.
    for (const auto& [name, source] : m_moreSources)
        if (name.compare(m_dataSetName, Qt::CaseInsensitive) != 0 || !m_source)
            preparer.addDataSource(name, source);
    preparer.setProgress(progress);
    preparer.setDialogPresenter(m_presenter);
    preparer.setDialogAnswers(&m_dialogAnswers);
    // A report not read from a file gets no template folder.
    if (!m_templatePath.isEmpty())
        preparer.setTemplateFolder(QFileInfo(m_templatePath).absolutePath());
    if (!preparer.prepare(&m_prepared)) {
        // A stop by the progress callback is told apart from other failures, so callers can catch
        // ReportCancelled on its own.
        if (preparer.wasCancelled())
            throw ReportCancelled();
        throw ReportError(preparer.errorString());
    }
}

bool Report::loadPrepared(const QString& path)
{
    m_prepared.clear();
    const QString file = existingFile(path);
    if (file.isEmpty())
        return false;
    PreparedFormat format;
    if (!format.readFile(file, &m_prepared))
        throw ReportError(format.errorString());
    return true;
}

void Report::savePrepared(const QString& path) const
{
    PreparedFormat format;
    if (!format.writeFile(m_prepared, path))
        throw ReportError(format.errorString());
}

} // namespace orvel::report
