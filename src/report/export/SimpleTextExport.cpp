/*
 * Writes each page as lines of item text: the cells of a row are joined with one space, newlines
 * inside a cell become spaces, lines end with CR LF, and a form feed separates pages, all encoded
 * as UTF-8.
 */
#include "report/export/SimpleTextExport.h"

#include "report/export/ExportRows.h"

namespace orvel::report
{

bool SimpleTextExport::write(const PreparedReport& report, QIODevice* device)
{
    QString out;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // Stopping here returns before anything is written to the device.
        if (!pageStarts(int(p)))
            return false;
        if (p > 0)
            out += QLatin1Char('\f');
        for (const auto& row : textRows(report.pages[p])) {
            QStringList parts;
            for (const ExportCell& cell : row)
                parts << QString(cell.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            out += parts.join(QLatin1Char(' ')) + QLatin1String("\r\n");
        }
    }
    return writeAll(device, out.toUtf8());
}

} // namespace orvel::report
