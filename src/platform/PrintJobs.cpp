/*
 * Handles two print paths: abandon ends a painter's job so that nothing prints, falling back to a
 * held-then-cancelled CUPS job when Qt cannot abort; printRaw sends bytes as a raw CUPS job
 * through create, start, write and finish. Without ORVEL_HAVE_CUPS, abandon only reports what
 * abort() gave and printRaw fails with a message.
 */
#include "platform/PrintJobs.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>

#if defined(ORVEL_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace orvel
{

#if defined(ORVEL_HAVE_CUPS)
namespace
{
// Qt's CUPS print engine takes extra job options (name, value, ...) under this key, which
// Qt keeps among its private headers; the value has not changed since Qt 5.
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Cancels this user's held jobs of the given title on the printer (the one just sent).
bool cancelHeldJobs(const QString& printer, const QString& title)
{
    // The queue is the part before "/", dropping an instance name: "Lab/copies" gives "Lab".
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    cups_job_t* jobs = nullptr;
    // The 1 limits the list to this user's jobs; held jobs count as active.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        // Every held job with the title is cancelled, so two held jobs of one title both go.
        if (jobs[i].state == IPP_JSTATE_HELD && jobs[i].title &&
            QString::fromLocal8Bit(jobs[i].title) == title) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobs[i].id, 1);
            found = true;
        }
    }
    cupsFreeJobs(count, jobs);
    return found;
}
} // namespace
#endif

bool PrintJobs::abandon(QPrinter* printer, QPainter* painter)
{
    if (printer->abort()) {
        painter->end();
        return true;
    }
#if defined(ORVEL_HAVE_CUPS)
    // Only native output goes through CUPS; PDF output falls through and returns false.
    if (printer->outputFormat() == QPrinter::NativeFormat && printer->printEngine()) {
        const QString title = printer->docName();
        QPrintEngine* engine = printer->printEngine();
        QStringList options = engine->property(CupsOptionsKey).toStringList();
        // The hold must be set before painter->end(), because the CUPS engine sends the job when
        // painting ends; set afterwards it would print.
        options << QStringLiteral("job-hold-until") << QStringLiteral("indefinite");
        engine->setProperty(CupsOptionsKey, options);
        painter->end();
        // True only when a held job with the document's title was found and cancelled.
        return cancelHeldJobs(printer->printerName(), title);
    }
#endif
    painter->end();
    return false;
}

bool PrintJobs::printRaw(const QString& printer, const QByteArray& bytes, const QString& title,
                         QString* error)
{
#if defined(ORVEL_HAVE_CUPS)
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray name = title.toUtf8();
    // Fills the message with the failed step and CUPS's last error, and returns false so callers
    // can return it directly.
    auto failed = [&](const char* step) {
        *error = QStringLiteral("%1 프린터로 보내지 못했습니다 (%2): %3")
                     .arg(printer, QLatin1String(step), QString::fromUtf8(cupsLastErrorString()));
        return false;
    };
    // An empty name, or one starting with "/", leaves no queue.
    if (queue.isEmpty()) {
        *error = QStringLiteral("프린터를 고르십시오.");
        return false;
    }
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), 0, nullptr);
    // A job id of 0 or less means CUPS did not create the job.
    if (job <= 0)
        return failed("create");
    // The final 1 marks this as the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        failed("start");
        // The created job is cancelled so it does not stay in the queue.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 1);
        return false;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
        HTTP_STATUS_CONTINUE) {
        failed("write");
        // The open document request is finished before the job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 1);
        return false;
    }
    // Any IPP status above successful-ok-conflicting counts as a failure.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_CONFLICTING)
        return failed("finish");
    return true;
#else
    Q_UNUSED(printer);
    Q_UNUSED(bytes);
    Q_UNUSED(title);
    *error = QStringLiteral("이 시스템에서는 프린터로 바로 보낼 수 없습니다.");
    return false;
#endif
}

} // namespace orvel
