#pragma once

// Which customer column a column of an imported file fills.

#include <QString>
#include <QStringList>

namespace orvel
{

/// A customer column an import can fill, with the caption the import dialog shows.
struct ImportColumn {
    QString field;
    QString caption;
};

/// The customer columns an import fills, in the order the import dialog offers them.
const QList<ImportColumn>& importColumns();
/// The caption of an importable column; the field name itself for any other.
QString importCaption(const QString& field);

/// Guesses the customer column of each title from Korean and English words ("이름",
/// "성명", "name" -> name; "직장 주소" -> office_address ...). Titles that equal a known
/// word win over titles that only contain one; each customer column goes to the first
/// title that claims it. Returns one field name per title, empty where none fits.
QStringList guessColumns(const QStringList& titles);

} // namespace orvel
