#pragma once

#include "report/export/ReportExport.h"
#include "report/export/SheetGrid.h"

namespace orvel::report
{

/// A spreadsheet format: lays the pages out as a sheet grid (with the "sheets" and
/// "breaks" settings) and writes the grid in the format's own way.
class SheetExport : public ReportExport
{
public:
    bool write(const PreparedReport& report, QIODevice* device) final;
    QList<ExportOption> options() const override { return sheetOptionList(m_options); }
    bool setOption(const QString& key, const QVariant& value) override
    {
        return setSheetOption(&m_options, key, value);
    }
    void setGridOptions(const SheetGridOptions& options) { m_options = options; }

    /// Writes a grid laid out already. paper is the page whose size, orientation and
    /// margins the sheets print with (nullptr: the format's defaults); title goes into the
    /// document's properties where the format keeps them.
    virtual bool writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                           QIODevice* device) = 0;

protected:
    SheetGridOptions m_options;
};

} // namespace orvel::report
