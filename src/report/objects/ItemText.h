#pragma once

// The words a prepared item shows, for the text exports and for searching the pages.

#include "report/prepared/PreparedReport.h"

#include <QString>

namespace orvel::report::objects
{

/// The plain text an item shows: a text item's text, a rich text item's paragraphs one a
/// line (line breaks inside paragraphs as line breaks, pictures left out), and nothing for
/// items without text.
QString itemPlainText(const PreparedItem& item);

} // namespace orvel::report::objects
