#pragma once

// Exports to files that appear whole or not at all, and the page selections they take.

#include "report/export/ReportExport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel::report
{

/// Reads a page selection typed as "1-3,5" (spaces allowed) for a report of pageCount
/// pages: the 1-based pages it names, ascending, each once. On bad text or a page the
/// report does not have it answers false with a message for the user (Korean).
bool parsePageRange(const QString& text, int pageCount, QList<int>* pages, QString* error);

/// A report holding only the given pages (1-based, in that order; unknown ones are left
/// out), with the same title, styles and images. Outline entries of those pages follow
/// them to their new page numbers; the others are dropped.
PreparedReport pagesOf(const PreparedReport& report, const QList<int>& pages);

/// The files an export of the report to path makes: path itself, or for formats that
/// write one image per page, path for the first page and NAME_2.ext, NAME_3.ext ... after.
QStringList exportTargets(const ReportExport& exporter, const PreparedReport& report,
                          const QString& path);

/// Writes the report to path through exporter. Everything goes to temporary files in the
/// target's folder first and is renamed over the targets only once all of it was written,
/// so a failed or stopped export (exporter.wasCancelled()) leaves no new file and every
/// existing one as it was. The error (false) says what failed, as the formats' errors do.
bool exportToFile(ReportExport& exporter, const PreparedReport& report, const QString& path,
                  QString* error);

} // namespace orvel::report
