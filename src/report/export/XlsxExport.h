#pragma once

#include "report/export/SheetExport.h"

namespace orvel::report
{

/// Excel workbooks (.xlsx), written by libxlsxwriter from the sheet grid: column widths,
/// row heights, merged cells, numbers and dates with their number formats, fonts, fills,
/// borders, page breaks and the paper of the first page.
class XlsxExport : public SheetExport
{
public:
    QString name() const override { return QStringLiteral("Excel (xlsx)"); }
    QString extension() const override { return QStringLiteral("xlsx"); }

    bool writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                   QIODevice* device) override;
};

} // namespace orvel::report
