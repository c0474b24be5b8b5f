/*
 * Builds the sheet grid page by page, then passes it to the format's writeGrid.
 */
#include "report/export/SheetExport.h"

namespace orvel::report
{

bool SheetExport::write(const PreparedReport& report, QIODevice* device)
{
    m_error.clear();
    const SheetGrid grid =
        SheetGrid::build(report, m_options, [this](int page) { return pageStarts(page); });
    // When progress stops the build, nothing is written.
    if (wasCancelled())
        return false;
    return writeGrid(grid, report.pages.empty() ? nullptr : &report.pages.front(), report.title,
                     device);
}

} // namespace orvel::report
