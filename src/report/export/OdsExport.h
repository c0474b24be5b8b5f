#pragma once

#include "report/export/SheetExport.h"

namespace orvel::report
{

/// The OpenDocument spreadsheet (.ods): the sheet grid as content.xml (tables, cell and
/// number styles, merged cells, typed values, row page breaks), a styles.xml with the
/// paper of the first page and a meta.xml, packaged as an ODF ZIP archive.
class OdsExport : public SheetExport
{
public:
    QString name() const override { return QStringLiteral("OpenDocument Spreadsheet"); }
    QString extension() const override { return QStringLiteral("ods"); }

    bool writeGrid(const SheetGrid& grid, const PreparedPage* paper, const QString& title,
                   QIODevice* device) override;

    /// The content part alone (content.xml) of a grid.
    static QByteArray contentXml(const SheetGrid& grid);
};

} // namespace orvel::report
