#pragma once

// A rich text document as reports print it: paragraphs of formatted runs. The RTF reader
// makes it, expressions fill it per row, prepared items carry it as a compact payload and
// the rich text layout draws it.

#include "report/model/ReportModel.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

namespace orvel::report::objects
{

/// A piece of text in one look. Tabs are '\t', line breaks inside a paragraph U+2028.
/// A run may show a picture instead: its text then holds U+FFFC once for each time the
/// picture shows.
struct RichRun {
    QString text;
    QString font; // family; empty: the report's fonts
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;                           // invalid: automatic (black)
    QColor background;                      // invalid: none
    QByteArray image;                       // PNG or JPEG bytes of a picture; empty: text
    double imageWidth = 0, imageHeight = 0; // the picture's size in template pixels

    bool isPicture() const { return !image.isEmpty(); }

    /// Whether two runs look the same (everything but the text).
    bool sameLook(const RichRun& other) const;
    bool operator==(const RichRun&) const = default;
};

/// A paragraph: alignment, indents and spacing in template pixels (96 dpi), and its runs.
/// An empty paragraph keeps one run without text for its line height.
struct RichParagraph {
    HAlign align = HAlign::Left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstIndent = 0; // of the first line, relative to leftIndent (may be negative)
    double spaceBefore = 0;
    double spaceAfter = 0;
    std::vector<RichRun> runs;

    QString text() const;
    /// Appends text in a look, joining the last run when it looks the same.
    void append(const QString& text, const RichRun& look);
    bool operator==(const RichParagraph&) const = default;
};

/// A whole document.
struct RichDocument {
    std::vector<RichParagraph> paragraphs;

    /// The text of all paragraphs, one line each; pictures are left out.
    QString plainText() const;
    bool isEmpty() const { return paragraphs.empty(); }

    /// The compact form prepared items carry (JSON, pictures in base64); fromPayload reads
    /// it back and gives an empty document for text that is no payload. Pictures that are
    /// no PNG or JPEG, too large or beyond the document's share are left out.
    QString toPayload() const;
    static RichDocument fromPayload(const QString& payload);
    /// A document of plain text: one paragraph per line, in the default look.
    static RichDocument fromPlainText(const QString& text);

    bool operator==(const RichDocument&) const = default;
};

} // namespace orvel::report::objects
