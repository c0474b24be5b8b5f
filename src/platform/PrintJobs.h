#pragma once

#include <QByteArray>
#include <QString>

class QPainter;
class QPrinter;

namespace orvel
{

/// Print jobs outside Qt's painting: taking back a job being written where the print system
/// allows it, and raw jobs whose bytes go to the printer as they are.
class PrintJobs
{
public:
    /// Ends the painter on the printer without anything reaching the paper. Qt cannot abort
    /// a job for CUPS, whose job is sent when painting ends: there the job is sent held,
    /// then cancelled. Answers whether nothing will print.
    static bool abandon(QPrinter* printer, QPainter* painter);

    /// Sends bytes to a print queue as a raw job (no filter touches them: dot-matrix printer
    /// codes, Korean in CP949, form feeds arrive as written). False with a message (Korean)
    /// when the print system refused the job or is not there.
    static bool printRaw(const QString& printer, const QByteArray& bytes, const QString& title,
                         QString* error);
};

} // namespace orvel
