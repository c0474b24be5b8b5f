#pragma once

// Internal to report/objects: how bar code items are encoded and drawn.

#include "report/prepared/PreparedReport.h"
#include "report/render/BarcodeSymbol.h"

class QFont;
class QPainter;

namespace orvel::report::objects
{

/// The kind and options of a bar code as a template gives them, kept in its items' style
/// (variant: the kind; rotation; options: "text=1;check=0;auto=1;zoom=1").
struct BarcodeLook {
    BarcodeSymbol::Kind kind = BarcodeSymbol::Kind::Code128;
    bool showText = true;    // the text under linear codes
    bool checkDigit = false; // the optional check digit of Code 39 and 2 of 5 interleaved
    // With autoSize, a linear code is as long as its modules at zoom template pixels each,
    // as the designer sizes it, but never longer than its box; otherwise it fills the box.
    bool autoSize = true;
    double zoom = 1;
    int rotation = 0; // counter-clockwise: 0, 90, 180 or 270

    void store(ItemStyle* style) const;
    static BarcodeLook of(const ItemStyle& style);
};

/// Encodes a bar code's text, remembering recent symbols: preparing encodes each row's
/// text to find errors, and the same pages are then painted again and again.
BarcodeSymbol encodeBarcode(BarcodeSymbol::Kind kind, const QString& text, bool checkDigit,
                            QString* error);

/// Draws the symbol of text inside box as look says, with its text in font and colour.
void paintBarcodeSymbol(QPainter* painter, const QRectF& box, const QString& text,
                        const BarcodeLook& look, const QFont& font, const QColor& textColor);

} // namespace orvel::report::objects
