#pragma once

#include "report/export/SheetGrid.h"

#include <QString>
#include <QXmlStreamWriter>

namespace orvel::report
{

/// The OpenDocument namespaces an office document part declares on its root element.
void writeOdfNamespaces(QXmlStreamWriter& w);

/// A font-face declaration for each font name, as office:font-face-decls.
void writeOdfFontFaces(QXmlStreamWriter& w, const QStringList& fontNames);

/// What a number format code means to an OpenDocument table cell.
enum class OdfValueKind { Float, Percentage, Date, Text };

/// The value type of cells shown through code: percentages, dates and times, or plain
/// numbers (also for an empty code).
OdfValueKind odfValueKind(const QString& code);

/// Writes code (the spreadsheet notation: "#,##0.00", "0%", "yyyy-mm-dd hh:mm") as an
/// automatic data style named name; false (and nothing written) when it shows no number
/// or date, or is empty.
bool writeOdfNumberStyle(QXmlStreamWriter& w, const QString& name, const QString& code);

/// Writes a table-cell automatic style named name for style; dataStyle names its data
/// style (empty for none).
void writeOdfCellStyle(QXmlStreamWriter& w, const QString& name, const SheetStyle& style,
                       const QString& dataStyle);

/// Writes text as paragraphs (text:p per line), keeping runs of spaces.
void writeOdfParagraphs(QXmlStreamWriter& w, const QString& text);

} // namespace orvel::report
