#pragma once

#include "report/export/SheetExport.h"

namespace orvel::report
{

/// The XML spreadsheet of Excel 2002/2003 (.xml): the sheet grid streamed to the device
/// as one workbook, with styles, merged cells, typed values and row page breaks.
class Excel2003Export : public SheetExport
{
public:
    QString name() const override { return QStringLiteral("Excel 2003 XML"); }
    QString extension() const override { return QStringLiteral("xml"); }

    bool writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                   QIODevice* device) override;
};

} // namespace orvel::report
