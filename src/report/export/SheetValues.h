#pragma once

#include "report/export/SheetGrid.h"
#include "report/model/ReportModel.h"

#include <QString>

namespace orvel::report
{

/// A cell's typed value read back from what an item shows.
struct SheetValue {
    SheetCell::Type type = SheetCell::Text;
    double number = 0; // Number: the value; Date: the serial day number
    /// The spreadsheet's number format for Number and Date values (empty = general).
    QString numberFormat;
};

/// Reads numbers and dates back from the text a display format made of them, so
/// spreadsheets get values rather than digits in text: only text that the same format
/// gives again from the value read becomes a number or a date; anything else stays text.
class SheetValues
{
public:
    static SheetValue read(const QString& shown, const DisplayFormat& format);

    /// The spreadsheet number format ("#,##0.00", "0%", "" for general) of a numeric
    /// display format, empty when the format is not one this class reads.
    static QString numberFormat(const QString& displayFormat);
    /// The spreadsheet date format ("yyyy-mm-dd hh:mm") of a date/time picture.
    static QString dateFormat(const QString& displayFormat);
};

} // namespace orvel::report
