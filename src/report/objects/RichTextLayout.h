#pragma once

// Rich documents laid out and drawn in template pixels.

#include "report/objects/RichDocument.h"

#include <QImage>
#include <QTextDocument>

class QPainter;

namespace orvel::report::objects
{

/// A rich document laid out as a QTextDocument in a width of template pixels (96 dpi):
/// point sizes resolve at 96 dpi on every output, fonts fall back to the report's Korean
/// fonts. The same layout measures a document while preparing and draws it on screen,
/// paper and PDF (as text).
class RichTextLayout
{
public:
    RichTextLayout(const RichDocument& doc, double width);
    RichTextLayout(const RichTextLayout&) = delete;
    RichTextLayout& operator=(const RichTextLayout&) = delete;

    /// Height of the laid-out document.
    double height() const;
    /// Width the laid-out lines take.
    double width() const;
    /// Draws the document with its top-left corner at origin.
    void draw(QPainter* painter, const QPointF& origin) const;

private:
    QImage m_device; // the 96 dpi device the layout measures on
    QTextDocument m_doc;
};

} // namespace orvel::report::objects
