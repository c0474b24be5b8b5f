/*
 * Writes a prepared report to files so that existing targets are replaced only once the new output
 * is complete. A single-output format goes through a QSaveFile, which commits over the path at the
 * end. An image format makes one file per page: each page is first written to its own temporary
 * file in its target's folder, and the temporaries are renamed over their targets only after every
 * page was written. The file also turns typed page selections into sorted page lists and builds a
 * report of only those pages. exportTargets and exportToFile pick their path with the same
 * ImageExport test, so the names listed match the files written.
 */
#include "report/export/ExportFile.h"

#include "report/export/ImageExport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace orvel::report
{

namespace
{

/// Moves a finished temporary file over the target, replacing it in one step.
bool replaceFile(const QString& from, const QString& to)
{
#if defined(Q_OS_WIN)
    // QFile::rename does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    return QFile::rename(from, to);
#else
    // std::rename replaces an existing target and answers 0 on success; otherwise it sets errno,
    // which writePages turns into the message.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// For example "cannot write C:\out\a.pdf: No space left on device", with the path in the
// platform's separators.
QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString exportError(const ReportExport& exporter)
{
    return exporter.errorString();
}

// QSaveFile writes to its own temporary file and only commit() renames it over path; every earlier
// return lets its destructor discard that file, so path keeps its old content.
bool writeOne(ReportExport& exporter, const PreparedReport& report, const QString& path,
              QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = writeError(path, file.errorString());
        return false;
    }
    // An exporter failure is reported with the exporter's message, not the file's, because the
    // file itself did not fail.
    if (!exporter.write(report, &file)) {
        *error = exportError(exporter);
        return false; // the temporary file goes with the QSaveFile
    }
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!(file.flush() && file.commit())) {
        *error = writeError(path, file.errorString());
        return false;
    }
    return true;
}

/// One image per page: every page goes to a temporary file beside its target first, and
/// only when all are written are they renamed, so a failure on any page keeps no new file.
bool writePages(ImageExport& exporter, const PreparedReport& report, const QStringList& targets,
                QString* error)
{
    // Each temporary file is owned here until the end; on an early return the vector's destructors
    // delete every temporary file not yet renamed.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (int page = 0; page < int(targets.size()); ++page) {
        const QFileInfo target(targets[page]);
        // For the target /out/rep_2.png this is /out/.rep_2.png.XXXXXX, the X's replaced by a
        // unique suffix; the same folder keeps the later rename on one file system.
        auto file = std::make_unique<QTemporaryFile>(target.absolutePath() + QLatin1String("/.") +
                                                     target.fileName() + QStringLiteral(".XXXXXX"));
        if (!file->open()) {
            *error = writeError(targets[page], file->errorString());
            return false;
        }
        // setPage chooses the page the next write renders, so it must come before write.
        exporter.setPage(page);
        if (!exporter.write(report, file.get())) {
            *error = exportError(exporter);
            return false;
        }
        // Flushing here makes a failed write of the last buffered bytes, such as on a full disk,
        // an error before anything is renamed.
        if (!file->flush()) {
            *error = writeError(targets[page], file->errorString());
            return false;
        }
        // Closed before the rename so all data are on file and the handle is released.
        file->close();
        // Temporary files are private to their owner; the export is an ordinary file.
        file->setPermissions(target.exists() ? QFile::permissions(target.filePath())
                                             : QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
        written.push_back(std::move(file));
    }
    // This loop starts only after every page was written; written[page] belongs to targets[page]
    // because both were filled in page order.
    for (int page = 0; page < int(written.size()); ++page) {
        if (!replaceFile(written[page]->fileName(), targets[page])) {
            *error = writeError(targets[page], QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

} // namespace

// Each comma-separated piece must be one number or a range; the std::set sorts and removes
// repeats, so "5,1-3,2" gives 1,2,3,5.
bool parsePageRange(const QString& text, int pageCount, QList<int>* pages, QString* error)
{
    // Group 1 is the first page, optional group 2 the last; "2 - 4" is allowed.
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    pages->clear();
    const QString bad = QStringLiteral("쪽 범위 \"%1\"를 알 수 없습니다. 쪽 번호를 1-3,5처럼 "
                                       "입력하십시오.")
                            .arg(text.trimmed());
    // Text that is empty or only spaces gets its own message rather than the format message.
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("내보낼 쪽을 입력하십시오 (예: 1-3,5).");
        return false;
    }
    std::set<int> chosen;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = part.match(piece);
        if (!m.hasMatch()) {
            *error = bad;
            return false;
        }
        bool ok1 = false, ok2 = true;
        // toInt fails on digit strings beyond the int range, such as "99999999999", and the piece
        // is then rejected.
        const int from = m.captured(1).toInt(&ok1);
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt(&ok2);
        // A reversed range such as "3-1" and page 0 are rejected.
        if (!ok1 || !ok2 || from < 1 || to < from) {
            *error = bad;
            return false;
        }
        // A range reaching past the last page fails the whole selection instead of being clipped,
        // naming the highest page asked for.
        if (to > pageCount) {
            *error = QStringLiteral("%1쪽은 없습니다. 레포트는 %2쪽입니다.").arg(to).arg(pageCount);
            return false;
        }
        for (int p = from; p <= to; ++p)
            chosen.insert(p);
    }
    for (int p : chosen)
        pages->append(p);
    return true;
}

// kept maps each new 0-based page index to the old one; outline pages are 0-based, so pages {3,1}
// give kept {2,0} and an outline entry on old page 0 moves to new page 1. A page listed twice is
// copied twice, and its outline entries follow only the first copy.
PreparedReport pagesOf(const PreparedReport& report, const QList<int>& pages)
{
    PreparedReport out;
    out.title = report.title;
    out.styles = report.styles;
    out.images = report.images;
    QList<int> kept; // new index -> old index
    for (int p : pages) {
        // Page numbers outside the report are skipped without an error.
        if (p < 1 || p > int(report.pages.size()))
            continue;
        out.pages.push_back(report.pages[p - 1]);
        kept.append(p - 1);
    }
    for (const OutlineEntry& e : report.outline) {
        const int at = kept.indexOf(e.page);
        if (at < 0)
            continue;
        OutlineEntry moved = e;
        moved.page = at;
        out.outline.push_back(moved);
    }
    return out;
}

// For /out/rep.png and three pages: /out/rep.png, /out/rep_2.png, /out/rep_3.png. completeBaseName
// drops only the last suffix, so a.b.png gives a.b_2.png; a report with no pages still gives just
// path.
QStringList exportTargets(const ReportExport& exporter, const PreparedReport& report,
                          const QString& path)
{
    if (!dynamic_cast<const ImageExport*>(&exporter))
        return {path};
    QStringList targets{path};
    const QFileInfo info(path);
    for (int page = 2; page <= int(report.pages.size()); ++page)
        targets << info.path() + QLatin1Char('/') + info.completeBaseName() +
                       QStringLiteral("_%1.").arg(page) + info.suffix();
    return targets;
}

// The error pointer is optional; a local string takes its place, so the code below can always
// write to it.
bool exportToFile(ReportExport& exporter, const PreparedReport& report, const QString& path,
                  QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    error->clear();
    if (auto* image = dynamic_cast<ImageExport*>(&exporter)) {
        // An image format writes one file per page, so a report with no pages has nothing to write
        // and fails here.
        if (report.pages.empty()) {
            *error = QStringLiteral("there are no pages to export");
            return false;
        }
        return writePages(*image, report, exportTargets(exporter, report, path), error);
    }
    return writeOne(exporter, report, path, error);
}

} // namespace orvel::report
