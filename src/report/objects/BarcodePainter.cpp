/*
 * Carries a bar code's settings through an item style and back, encodes bar code text through a
 * shared cache, and paints the symbol. store() and of() form a round trip: store() packs the kind,
 * rotation and option flags into the style's variant, rotation and options fields, and of() reads
 * them back with defaults for anything missing or out of range. Preparing and painting both get
 * their symbols from encodeBarcode(), so repeated paints reuse earlier encodings.
 */
#include "report/objects/BarcodePainter.h"

#include <QCache>
#include <QMutex>
#include <QPainter>

namespace orvel::report::objects
{

void BarcodeLook::store(ItemStyle* style) const
{
    style->variant = int(kind);
    style->rotation = rotation;
    style->options = QStringLiteral("text=%1;check=%2;auto=%3;zoom=%4")
                         .arg(int(showText))
                         .arg(int(checkDigit))
                         .arg(int(autoSize))
                         .arg(zoom);
}

BarcodeLook BarcodeLook::of(const ItemStyle& style)
{
    BarcodeLook look;
    if (style.variant >= int(BarcodeSymbol::Kind::Code39) &&
        style.variant <= int(BarcodeSymbol::Kind::Qr))
        look.kind = BarcodeSymbol::Kind(style.variant);
    // Snaps the angle to a quarter turn and wraps full turns: 270 stays 270, 450 becomes 90 and
    // 100 becomes 90.
    look.rotation = (style.rotation / 90 % 4) * 90;
    for (const QString& option : style.options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        // Unknown keys are ignored. text and auto stay on unless given as 0, check stays off
        // unless given as 1, and a zoom that does not parse or lies outside above 0.01 up to 100
        // keeps 1.
        if (key == QLatin1String("text"))
            look.showText = value != QLatin1String("0");
        else if (key == QLatin1String("check"))
            look.checkDigit = value == QLatin1String("1");
        else if (key == QLatin1String("auto"))
            look.autoSize = value != QLatin1String("0");
        else if (key == QLatin1String("zoom")) {
            bool ok = false;
            const double zoom = value.toDouble(&ok);
            if (ok && zoom > 0.01 && zoom <= 100)
                look.zoom = zoom;
        }
    }
    return look;
}

BarcodeSymbol encodeBarcode(BarcodeSymbol::Kind kind, const QString& text, bool checkDigit,
                            QString* error)
{
    struct Encoded {
        BarcodeSymbol symbol;
        QString error;
    };
    static QMutex mutex;
    static QCache<QString, Encoded> cache(500);
    // The kind, the check flag and the text make the key; kind 3 with a check digit and text 123
    // gives 3+123, so the same text in two kinds is cached apart.
    const QString key = QString::number(int(kind)) + QLatin1Char(checkDigit ? '+' : '-') + text;
    {
        QMutexLocker lock(&mutex);
        if (const Encoded* e = cache.object(key)) {
            if (error)
                *error = e->error;
            return e->symbol;
        }
    }
    // Encoding runs outside the lock so that threads do not wait on each other. Two threads may
    // encode the same key, and the later insert replaces the earlier entry.
    auto* e = new Encoded;
    e->symbol = BarcodeSymbol::encode(kind, text, &e->error, checkDigit);
    if (error)
        *error = e->error;
    // The symbol is copied before insert because the cache owns e from then on and may delete it
    // when it evicts entries beyond its 500.
    const BarcodeSymbol symbol = e->symbol;
    QMutexLocker lock(&mutex);
    cache.insert(key, e);
    return symbol;
}

void paintBarcodeSymbol(QPainter* p, const QRectF& box, const QString& text,
                        const BarcodeLook& look, const QFont& font, const QColor& textColor)
{
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    const BarcodeSymbol symbol = encodeBarcode(look.kind, text, look.checkDigit, nullptr);
    if (symbol.isEmpty())
        return;
    // Drawn upright in a box of the turned size, then turned about the box's centre.
    const bool across = look.rotation == 90 || look.rotation == 270;
    const QSizeF size = across ? QSizeF(r.height(), r.width()) : r.size();
    QRectF target(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    // Example: with autoSize and zoom 2, a 95-module code in a 300-pixel-wide box gets 190 pixels.
    // The left edge stays at -width/2, so the shortened code starts at the box's start rather than
    // being centred. 2D codes always fill the box.
    if (look.autoSize && !symbol.isTwoDimensional())
        target.setWidth(std::min(target.width(), symbol.modules() * look.zoom));
    p->save();
    p->translate(r.center());
    // The angle is negated because Qt's rotate() turns clockwise on screen, where y points down,
    // while look.rotation counts counter-clockwise.
    p->rotate(-look.rotation);
    p->setFont(font);
    p->setPen(textColor);
    symbol.paint(p, target, look.showText);
    p->restore();
}

} // namespace orvel::report::objects
