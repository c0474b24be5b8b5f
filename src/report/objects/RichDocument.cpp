/*
 * Converts rich documents to and from the compact JSON payload that prepared items carry, and
 * builds paragraphs run by run. toPayload writes each paragraph's non-default layout values and
 * every run through runToJson. fromPayload reads them back through runFromJson, clamping each
 * number to fixed limits, turning unreadable colours into invalid ones and admitting pictures
 * through pictureFromJson only while a byte budget for the whole document lasts.
 * RichParagraph::append merges text into the last run when the looks match, so a paragraph filled
 * piece by piece keeps few runs. plainText and fromPlainText map between documents and
 * newline-separated text.
 */
#include "report/objects/RichDocument.h"

#include "report/objects/RichPicture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace orvel::report::objects
{

namespace
{

// Limits on what a payload from a file may ask for.
constexpr double MaxPointSize = 1000;
// Also bounds the spacing before and after a paragraph; firstIndent may go as far below zero.
constexpr double MaxIndent = 5000;           // pixels
constexpr qsizetype MaxPictureRepeats = 256; // one picture shown side by side

// Run text uses U+2028 for a break inside a paragraph, so paragraphs are divided only by the
// paragraph array.
const QChar LineBreak(0x2028);
// A picture run holds one of these for each time its picture shows; plainText strips them.
const QChar PictureMark(0xFFFC);

// A missing or non-numeric value gives fallback; any other finite value is clamped into [lo, hi],
// and a non-finite one also gives fallback. Example: li of 7000 becomes 5000, and a missing s
// gives 12.
double bounded(const QJsonValue& v, double lo, double hi, double fallback = 0)
{
    const double d = v.toDouble(fallback);
    return std::isfinite(d) ? std::clamp(d, lo, hi) : fallback;
}

// An empty or unparsable name gives an invalid colour, which runs read as automatic (colour) or
// none (background).
QColor colorOf(const QJsonValue& v)
{
    const QString name = v.toString();
    if (name.isEmpty())
        return {};
    QColor c = QColor::fromString(name);
    return c.isValid() ? c : QColor();
}

// Text and size are always written; flags, font and colours only when set, which are exactly the
// values runFromJson would otherwise default. Colours go as #rrggbb names.
QJsonObject runToJson(const RichRun& r)
{
    QJsonObject o;
    o.insert(QLatin1String("t"), r.text);
    if (!r.font.isEmpty())
        o.insert(QLatin1String("f"), r.font);
    o.insert(QLatin1String("s"), r.pointSize);
    if (r.bold)
        o.insert(QLatin1String("b"), true);
    if (r.italic)
        o.insert(QLatin1String("i"), true);
    if (r.underline)
        o.insert(QLatin1String("u"), true);
    if (r.strike)
        o.insert(QLatin1String("k"), true);
    if (r.color.isValid())
        o.insert(QLatin1String("c"), r.color.name(QColor::HexRgb));
    if (r.background.isValid())
        o.insert(QLatin1String("h"), r.background.name(QColor::HexRgb));
    // The text keeps its U+FFFC marks, so the reader can count how often the picture repeats.
    if (r.isPicture()) {
        o.insert(QLatin1String("img"), QString::fromLatin1(r.image.toBase64()));
        o.insert(QLatin1String("iw"), r.imageWidth);
        o.insert(QLatin1String("ih"), r.imageHeight);
    }
    return o;
}

/// Gives the run the picture the object holds when it is sound and fits in what the
/// document may still take; else the run is no picture and shows nothing.
void pictureFromJson(const QJsonObject& o, RichRun* r, qsizetype* budget)
{
    const QString base64 = o.value(QLatin1String("img")).toString();
    // The marks go first, so a rejected picture leaves no stray marks in the run. The size
    // precheck turns away base64 that could not decode within the smaller of the remaining budget
    // and MaxBytes. Example: with 1,048,576 bytes left, 1,400,000 characters suggest 1,050,000
    // bytes, which exceeds 1,048,579, so the text is refused before decoding.
    r->text.remove(PictureMark);
    // Base64 takes four characters for three bytes: longer text cannot fit the limits.
    if (base64.isEmpty() || base64.size() / 4 * 3 > std::min(*budget, richpicture::MaxBytes) + 3)
        return;
    // AbortOnBase64DecodingErrors makes stray characters fail the result instead of being skipped.
    const auto result = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const double w = o.value(QLatin1String("iw")).toDouble();
    const double h = o.value(QLatin1String("ih")).toDouble();
    const QByteArray& decoded = result.decoded;
    // The exact decoded size is checked against the same limit, the bytes must start like PNG or
    // JPEG, and both sides must be positive and at most MaxSide. The !(w > 0) form also rejects
    // NaN. Any failure leaves the run as empty text.
    if (!result || decoded.size() > std::min(*budget, richpicture::MaxBytes) ||
        richpicture::formatOf(decoded) == richpicture::Format::None || !(w > 0) || !(h > 0) ||
        w > richpicture::MaxSide || h > richpicture::MaxSide)
        return;
    // The picture shows once per mark in the stored text, between 1 and MaxPictureRepeats times; a
    // text with no marks still shows it once.
    const qsizetype shown = std::clamp<qsizetype>(
        o.value(QLatin1String("t")).toString().count(PictureMark), 1, MaxPictureRepeats);
    r->image = decoded;
    r->imageWidth = w;
    r->imageHeight = h;
    r->text = QString(shown, PictureMark);
    *budget -= decoded.size();
}

// Missing keys take the RichRun defaults: size 12, no styles and invalid colours. The budget is
// shared by all runs of the document, so once earlier pictures have used it up, later ones are
// dropped.
RichRun runFromJson(const QJsonObject& o, qsizetype* pictureBudget)
{
    RichRun r;
    r.text = o.value(QLatin1String("t")).toString();
    // Paragraphs end only between paragraphs: breaks inside a run stay line breaks.
    for (QChar& c : r.text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            c = LineBreak;
    r.font = o.value(QLatin1String("f")).toString();
    r.pointSize = bounded(o.value(QLatin1String("s")), 1, MaxPointSize, 12);
    r.bold = o.value(QLatin1String("b")).toBool();
    r.italic = o.value(QLatin1String("i")).toBool();
    r.underline = o.value(QLatin1String("u")).toBool();
    r.strike = o.value(QLatin1String("k")).toBool();
    r.color = colorOf(o.value(QLatin1String("c")));
    r.background = colorOf(o.value(QLatin1String("h")));
    pictureFromJson(o, &r, pictureBudget);
    return r;
}

} // namespace

// Pictures compare by their bytes and size too, so two runs that show different pictures never
// merge.
bool RichRun::sameLook(const RichRun& o) const
{
    return font == o.font && pointSize == o.pointSize && bold == o.bold && italic == o.italic &&
           underline == o.underline && strike == o.strike && color == o.color &&
           background == o.background && imageWidth == o.imageWidth &&
           imageHeight == o.imageHeight && image == o.image;
}

QString RichParagraph::text() const
{
    QString t;
    for (const RichRun& r : runs)
        t += r.text;
    return t;
}

// A matching look merges when text arrives or when the last run is empty. A paragraph holding only
// an empty placeholder run drops it once text arrives. Empty text never adds a run to a paragraph
// that already has one. Example: appending "" and then "ab" in another look leaves one run "ab" in
// the second look; appending "ab" and then "" leaves "ab" alone.
void RichParagraph::append(const QString& text, const RichRun& look)
{
    if (!runs.empty() && runs.back().sameLook(look) &&
        (!text.isEmpty() || runs.back().text.isEmpty())) {
        runs.back().text += text;
        return;
    }
    // A run without text only holds an empty paragraph's look; text replaces it.
    if (runs.size() == 1 && runs.back().text.isEmpty() && !text.isEmpty())
        runs.clear();
    if (text.isEmpty() && !runs.empty())
        return;
    RichRun r = look;
    r.text = text;
    runs.push_back(std::move(r));
}

// Only picture marks are removed: U+2028 breaks inside a paragraph stay in its line.
QString RichDocument::plainText() const
{
    QStringList lines;
    for (const RichParagraph& p : paragraphs)
        lines << QString(p.text()).remove(PictureMark);
    return lines.join(QLatin1Char('\n'));
}

// Default alignment and zero indents or spacing are left out to keep the payload small; the root
// carries the "rich": 1 marker that fromPayload requires.
QString RichDocument::toPayload() const
{
    QJsonArray paras;
    for (const RichParagraph& p : paragraphs) {
        QJsonObject o;
        if (p.align != HAlign::Left)
            o.insert(QLatin1String("a"), int(p.align));
        if (p.leftIndent != 0)
            o.insert(QLatin1String("li"), p.leftIndent);
        if (p.rightIndent != 0)
            o.insert(QLatin1String("ri"), p.rightIndent);
        if (p.firstIndent != 0)
            o.insert(QLatin1String("fi"), p.firstIndent);
        if (p.spaceBefore != 0)
            o.insert(QLatin1String("sb"), p.spaceBefore);
        if (p.spaceAfter != 0)
            o.insert(QLatin1String("sa"), p.spaceAfter);
        QJsonArray runs;
        for (const RichRun& r : p.runs)
            runs.append(runToJson(r));
        o.insert(QLatin1String("r"), runs);
        paras.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("rich"), 1);
    root.insert(QLatin1String("p"), paras);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Anything that is not a JSON object with rich equal to 1 gives an empty document. Inside it, a
// malformed paragraph or run reads as defaults rather than failing, and an alignment outside the
// HAlign range falls back to Left.
RichDocument RichDocument::fromPayload(const QString& payload)
{
    RichDocument doc;
    // One budget for the whole document: pictures are admitted in reading order while their
    // decoded bytes fit in what is left of MaxDocumentBytes.
    qsizetype pictureBudget = richpicture::MaxDocumentBytes;
    const QJsonDocument json = QJsonDocument::fromJson(payload.toUtf8());
    if (!json.isObject() || json.object().value(QLatin1String("rich")).toInt() != 1)
        return doc;
    for (const QJsonValue& pv : json.object().value(QLatin1String("p")).toArray()) {
        const QJsonObject o = pv.toObject();
        RichParagraph p;
        const int align = o.value(QLatin1String("a")).toInt();
        p.align = align >= 0 && align <= int(HAlign::Justify) ? HAlign(align) : HAlign::Left;
        p.leftIndent = bounded(o.value(QLatin1String("li")), 0, MaxIndent);
        p.rightIndent = bounded(o.value(QLatin1String("ri")), 0, MaxIndent);
        p.firstIndent = bounded(o.value(QLatin1String("fi")), -MaxIndent, MaxIndent);
        p.spaceBefore = bounded(o.value(QLatin1String("sb")), 0, MaxIndent);
        p.spaceAfter = bounded(o.value(QLatin1String("sa")), 0, MaxIndent);
        for (const QJsonValue& rv : o.value(QLatin1String("r")).toArray())
            p.runs.push_back(runFromJson(rv.toObject(), &pictureBudget));
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

// CRLF becomes LF before any lone CR does, so "a\r\nb" gives two paragraphs, not three. An empty
// input still gives one paragraph with one empty default-look run, because split returns one empty
// string.
RichDocument RichDocument::fromPlainText(const QString& text)
{
    RichDocument doc;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : t.split(QLatin1Char('\n'))) {
        RichParagraph p;
        p.append(line, RichRun());
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

} // namespace orvel::report::objects
