#pragma once

// Rich documents laid out and drawn in template pixels.

#include "report/objects/RichDocument.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <utility>
#include <vector>

class QPainter;
class QTextCursor;

namespace orvel::report::objects
{

/// A rich document laid out as a QTextDocument in a width of template pixels (96 dpi):
/// point sizes resolve at 96 dpi on every output, fonts fall back to the report's Korean
/// fonts. The same layout measures a document while preparing and draws it on screen,
/// paper and PDF (as text). Pictures sit in the lines at their size in template pixels.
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
    void insertPicture(QTextCursor* cursor, const RichRun& run);
    /// Gives the document its pictures, decoded when it is first drawn.
    void loadPictures() const;

    QImage m_device; // the 96 dpi device the layout measures on
    mutable QTextDocument m_doc;
    std::vector<std::pair<QUrl, QByteArray>> m_pictures;
    mutable bool m_picturesLoaded = false;
};

} // namespace orvel::report::objects
