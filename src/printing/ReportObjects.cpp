/*
 * Wires the report objects: TR_DataSet wraps RPTDB, the designer gets the label-sheet path,
 * TR_View the dialog presenter; bindRptdb attaches the data separately.
 */
#include "printing/ReportObjects.h"

#include "data/Query.h"

#include <QDir>

namespace orvel
{

ReportObjects::ReportObjects(Query& rptdb, const QString& programDir) : TR_DataSet(rptdb)
{
    TR_Edit.labelSheetsFile = QDir(programDir).filePath(QStringLiteral("OrvelLabels.ini"));
    TR_View.setDialogPresenter(&dialogPresenter);
}

void ReportObjects::bindRptdb()
{
    TR_View.setDataSource(&TR_DataSet, QStringLiteral("RPTDB"));
}

} // namespace orvel
