#pragma once

#include "report/prepared/PreparedReport.h"

#include <vector>

namespace orvel::report
{

/// A piece of text on a page: the item's box and the words it shows.
struct ExportCell {
    QRectF rect;
    QString text;
};

/// Items of a page that show text (texts and rich texts) grouped into rows by their top
/// edge, each row sorted left to right: what the table-like text formats (CSV, simple
/// text) write.
std::vector<std::vector<ExportCell>> textRows(const PreparedPage& page);

} // namespace orvel::report
