/*
 * Flattens a prepared item to plain text: a text item as it is, a rich text item through its
 * document, and any other kind as empty.
 */
#include "report/objects/ItemText.h"

#include "report/objects/RichDocument.h"

namespace orvel::report::objects
{

QString itemPlainText(const PreparedItem& item)
{
    switch (item.kind) {
    case PreparedItem::Text:
        return item.text;
    case PreparedItem::RichText: {
        if (item.text.isEmpty())
            return {};
        QString text = RichDocument::fromPayload(item.text).plainText();
        // U+2028, a line break inside a paragraph, becomes an ordinary newline.
        text.replace(QChar(0x2028), QLatin1Char('\n'));
        return text;
    }
    default:
        return {};
    }
}

} // namespace orvel::report::objects
