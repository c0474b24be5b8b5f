/*
 * Saves and loads a prepared report as XML compressed with qCompress behind a fixed prefix. toXml
 * writes styles, then base64 PNG images, then outline entries, then pages with their items, each
 * item naming its kind with a one-letter tag. fromXml reads this back into a fresh report and
 * checks every number against a range. On a bad value it throws ReadError, which it turns into
 * m_error and false, leaving the caller's report untouched. read and write deal with the prefix,
 * size limits and compression around the XML, and the file variants add opening, atomic saving and
 * the path in messages.
 */
#include "report/prepared/PreparedFormat.h"

#include "report/template/Fr3Names.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>
#include <cmath>
#include <iterator>

namespace orvel::report
{

namespace
{

// Every written file starts with these nine bytes; read() refuses data without them.
const QByteArray Magic("ORVELFP3\x01", 9);
// One-letter element names indexed by PreparedItem::Kind: a tag's position is its kind, so the
// order must follow that enum.
const char* const kindTags[] = {"T", "L", "R", "Q", "E", "I", "V", "D", "G", "C", "B", "X", "H"};
constexpr int KindCount = int(std::size(kindTags));
// Compilation fails if the enum and the tag list differ in length.
static_assert(KindCount == PreparedItem::Chart + 1);

QString num(double v)
{
    // Nine significant digits, so 1234.56789 keeps all its digits while 0.1 is written as 0.1.
    return QString::number(v, 'g', 9);
}

// Characters XML 1.0 cannot carry are shown as spaces.
QString xmlSafe(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        // Tab, newline and carriage return are kept; other control characters and U+FFFE/U+FFFF
        // become spaces, so the text read back can differ from what was written.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return out;
}

// Thrown by the helpers below and caught only in fromXml, which turns the message into m_error.
struct ReadError {
    QString message;
};

double number(const QXmlStreamAttributes& a, const char* key, double fallback = 0)
{
    const auto v = a.value(QLatin1String(key));
    // A missing or empty attribute gives the fallback; the optional attributes toXml leaves out
    // depend on this.
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    double d = v.toDouble(&ok);
    // Text that does not parse, infinities, NaN and magnitudes above 1e7 throw; only the first 30
    // characters of the bad value go into the message.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e7)
        throw ReadError{QStringLiteral("bad number \"%1\" in %2")
                            .arg(v.left(30).toString(), QLatin1String(key))};
    return d;
}

int integer(const QXmlStreamAttributes& a, const char* key, int lo, int hi, int fallback = 0)
{
    // The range is tested on the double before truncation, so 3.5 fails a maximum of 3, while 2.7
    // passes and becomes 2.
    double d = number(a, key, fallback);
    if (d < lo || d > hi)
        throw ReadError{QStringLiteral("%1 out of range").arg(QLatin1String(key))};
    return int(d);
}

QColor color(const QXmlStreamAttributes& a, const char* key, const QColor& fallback)
{
    const auto v = a.value(QLatin1String(key));
    if (v.isEmpty())
        return fallback;
    // "none" is the word toXml writes for an unset fill; it is read back as an invalid colour.
    if (v == QLatin1String("none"))
        return QColor();
    QColor c = QColor::fromString(v);
    // A colour that does not parse becomes the fallback rather than an error.
    return c.isValid() ? c : fallback;
}

} // namespace

QByteArray PreparedFormat::toXml(const PreparedReport& r)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("OrvelPreparedReport"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("title"), xmlSafe(r.title));
    w.writeStartElement(QStringLiteral("Styles"));
    for (const ItemStyle& s : r.styles) {
        w.writeStartElement(QStringLiteral("S"));
        w.writeAttribute(QStringLiteral("font"), xmlSafe(s.font.name));
        w.writeAttribute(QStringLiteral("px"), QString::number(s.font.pixelHeight));
        w.writeAttribute(QStringLiteral("fs"), QString::number(s.font.style));
        w.writeAttribute(QStringLiteral("fc"), s.font.color.name(QColor::HexArgb));
        w.writeAttribute(QStringLiteral("cs"), QString::number(s.font.charset));
        w.writeAttribute(QStringLiteral("ha"), QString::number(int(s.hAlign)));
        w.writeAttribute(QStringLiteral("va"), QString::number(int(s.vAlign)));
        w.writeAttribute(QStringLiteral("wrap"), QString::number(int(s.wordWrap)));
        w.writeAttribute(QStringLiteral("gx"), num(s.gapX));
        w.writeAttribute(QStringLiteral("gy"), num(s.gapY));
        // An invalid fill is written as "none" rather than as a hex name, so color() can tell it
        // apart.
        w.writeAttribute(QStringLiteral("fill"),
                         s.fill.isValid() ? s.fill.name(QColor::HexArgb) : QStringLiteral("none"));
        w.writeAttribute(QStringLiteral("sides"), QString::number(s.frame.sides));
        w.writeAttribute(QStringLiteral("lc"), s.frame.color.name(QColor::HexArgb));
        w.writeAttribute(QStringLiteral("lw"), num(s.frame.width));
        w.writeAttribute(QStringLiteral("ls"), QString::number(s.frame.style));
        // Three picture flags packed into bits 0 to 2: stretched and centred without keepAspect
        // gives 1 | 4 = 5.
        w.writeAttribute(
            QStringLiteral("pic"),
            QString::number(int(s.stretched) | int(s.keepAspect) << 1 | int(s.center) << 2));
        // Optional attributes are left out at their defaults; fromXml reads a missing one as 0, an
        // empty string or an invalid colour.
        if (s.rotation)
            w.writeAttribute(QStringLiteral("rot"), QString::number(s.rotation));
        if (s.color2.isValid())
            w.writeAttribute(QStringLiteral("c2"), s.color2.name(QColor::HexArgb));
        if (s.variant)
            w.writeAttribute(QStringLiteral("var"), QString::number(s.variant));
        if (!s.options.isEmpty())
            w.writeAttribute(QStringLiteral("opt"), xmlSafe(s.options));
        if (s.format.kind != DisplayFormat::Text) {
            w.writeAttribute(QStringLiteral("dk"), QString::number(int(s.format.kind)));
            w.writeAttribute(QStringLiteral("df"), xmlSafe(s.format.formatString));
            w.writeAttribute(QStringLiteral("dd"), xmlSafe(s.format.decimalSeparator));
            w.writeAttribute(QStringLiteral("dt"), xmlSafe(s.format.thousandSeparator));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    // Images are written in list order because items refer to them by index.
    w.writeStartElement(QStringLiteral("Images"));
    for (const QImage& img : r.images) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // An image that fails to encode writes an empty element; on reading it becomes a null
        // image that still keeps its index.
        img.save(&buf, "PNG");
        w.writeTextElement(QStringLiteral("Image"), QString::fromLatin1(png.toBase64()));
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Outline"));
    for (const OutlineEntry& e : r.outline) {
        w.writeStartElement(QStringLiteral("Entry"));
        w.writeAttribute(QStringLiteral("page"), QString::number(e.page));
        w.writeAttribute(QStringLiteral("y"), num(e.y));
        w.writeCharacters(xmlSafe(e.text));
        w.writeEndElement();
    }
    w.writeEndElement();
    // Pages come after styles and images because fromXml needs both lists to range-check item
    // style and image indices.
    for (const PreparedPage& p : r.pages) {
        w.writeStartElement(QStringLiteral("Page"));
        w.writeAttribute(QStringLiteral("w"), num(p.widthMm));
        w.writeAttribute(QStringLiteral("h"), num(p.heightMm));
        w.writeAttribute(QStringLiteral("land"), QString::number(int(p.landscape)));
        w.writeAttribute(QStringLiteral("paper"), QString::number(p.paperSize));
        w.writeAttribute(QStringLiteral("ml"), num(p.leftMargin));
        w.writeAttribute(QStringLiteral("mr"), num(p.rightMargin));
        w.writeAttribute(QStringLiteral("mt"), num(p.topMargin));
        w.writeAttribute(QStringLiteral("mb"), num(p.bottomMargin));
        for (const PreparedItem& it : p.items) {
            // The tag is taken from it.kind, so every item's kind must lie inside the tag list.
            w.writeStartElement(QLatin1String(kindTags[it.kind]));
            w.writeAttribute(QStringLiteral("x"), num(it.rect.x()));
            w.writeAttribute(QStringLiteral("y"), num(it.rect.y()));
            w.writeAttribute(QStringLiteral("w"), num(it.rect.width()));
            w.writeAttribute(QStringLiteral("h"), num(it.rect.height()));
            w.writeAttribute(QStringLiteral("s"), QString::number(it.style));
            if (it.kind == PreparedItem::Image)
                w.writeAttribute(QStringLiteral("img"), QString::number(it.image));
            // Body items leave out the origin attribute; fromXml reads a missing one as Origin(0).
            if (it.origin != PreparedItem::Body)
                w.writeAttribute(QStringLiteral("o"), QString::number(int(it.origin)));
            if (!it.text.isEmpty())
                w.writeCharacters(xmlSafe(it.text));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool PreparedFormat::fromXml(const QByteArray& xml, PreparedReport* report)
{
    // The report is built locally and moved out only on success, so a failed read leaves *report
    // unchanged.
    PreparedReport r;
    QXmlStreamReader x(xml);
    try {
        if (!x.readNextStartElement() || x.name() != QLatin1String("OrvelPreparedReport"))
            throw ReadError{QStringLiteral("not a prepared report")};
        r.title = x.attributes().value(QLatin1String("title")).toString();
        PreparedPage* page = nullptr;
        // depth counts open elements, with the root as 1; it drops back to 1 when a Page closes,
        // which ends the current page.
        int depth = 1;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (--depth == 1)
                    page = nullptr;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Root, Page and item make three levels, as do root, Styles and S; anything more than
            // four levels deep throws.
            if (++depth > 4)
                throw ReadError{QStringLiteral("elements nested too deep")};
            const auto name = x.name();
            const auto a = x.attributes();
            if (name == QLatin1String("S")) {
                ItemStyle s;
                s.font.name = a.value(QLatin1String("font")).toString();
                s.font.pixelHeight = integer(a, "px", 1, 10000, 13);
                s.font.style = integer(a, "fs", 0, 15);
                s.font.color = color(a, "fc", Qt::black);
                s.font.charset = integer(a, "cs", 0, 255, 1);
                s.hAlign = HAlign(integer(a, "ha", 0, 3));
                s.vAlign = VAlign(integer(a, "va", 0, 2));
                s.wordWrap = integer(a, "wrap", 0, 1, 1);
                s.gapX = number(a, "gx", 2);
                s.gapY = number(a, "gy", 1);
                s.fill = color(a, "fill", QColor());
                s.frame.sides = integer(a, "sides", 0, 15);
                s.frame.color = color(a, "lc", Qt::black);
                s.frame.width = number(a, "lw", 1);
                s.frame.style = integer(a, "ls", 0, 5, 1);
                const int pic = integer(a, "pic", 0, 7, 3);
                s.stretched = pic & 1;
                s.keepAspect = pic & 2;
                s.center = pic & 4;
                s.rotation = integer(a, "rot", 0, 359);
                s.color2 = color(a, "c2", QColor());
                s.variant = integer(a, "var", -1000000, 1000000);
                s.options = a.value(QLatin1String("opt")).toString();
                s.format.kind = DisplayFormat::Kind(integer(a, "dk", 0, 3));
                s.format.formatString = a.value(QLatin1String("df")).toString();
                s.format.decimalSeparator = a.value(QLatin1String("dd")).toString();
                s.format.thousandSeparator = a.value(QLatin1String("dt")).toString();
                r.styles.push_back(s);
            } else if (name == QLatin1String("Image")) {
                QImage img =
                    QImage::fromData(QByteArray::fromBase64(x.readElementText().toLatin1()));
                // readElementText consumes the end tag, so the EndElement branch never sees it and
                // depth is lowered here by hand; entries, items and skipped elements do the same.
                --depth;
                r.images.push_back(img);
            } else if (name == QLatin1String("Entry")) {
                OutlineEntry e;
                e.page = integer(a, "page", 0, 10000000);
                e.y = number(a, "y");
                e.text = x.readElementText();
                --depth;
                r.outline.push_back(e);
            } else if (name == QLatin1String("Page")) {
                PreparedPage p;
                p.widthMm = number(a, "w", 210);
                p.heightMm = number(a, "h", 297);
                // Missing sizes default to 210 by 297; a size below 1 mm or above 10000 mm throws.
                if (p.widthMm < 1 || p.heightMm < 1 || p.widthMm > 10000 || p.heightMm > 10000)
                    throw ReadError{QStringLiteral("bad page size")};
                p.landscape = integer(a, "land", 0, 1);
                p.paperSize = integer(a, "paper", 0, 100000, 9);
                p.leftMargin = number(a, "ml", 10);
                p.rightMargin = number(a, "mr", 10);
                p.topMargin = number(a, "mt", 10);
                p.bottomMargin = number(a, "mb", 10);
                r.pages.push_back(std::move(p));
                page = &r.pages.back();
            } else if (page && name.size() == 1) {
                PreparedItem it;
                int kind = -1;
                for (int k = 0; k < KindCount; ++k)
                    if (name == QLatin1String(kindTags[k]))
                        kind = k;
                if (kind < 0)
                    throw ReadError{QStringLiteral("unknown item <%1>").arg(name.toString())};
                it.kind = PreparedItem::Kind(kind);
                it.rect = QRectF(number(a, "x"), number(a, "y"), number(a, "w"), number(a, "h"));
                // With no styles the allowed range is 0 to -1, so any item then throws; styles
                // must come before pages, as toXml writes them.
                it.style = integer(a, "s", 0, int(r.styles.size()) - 1);
                if (it.kind == PreparedItem::Image)
                    it.image = integer(a, "img", 0, int(r.images.size()) - 1);
                it.origin = PreparedItem::Origin(integer(a, "o", 0, 2));
                it.text = x.readElementText();
                --depth;
                page->items.push_back(std::move(it));
            } else if (name != QLatin1String("Styles") && name != QLatin1String("Images") &&
                       name != QLatin1String("Outline")) {
                // Unknown elements are skipped whole; Styles, Images and Outline are entered so
                // that their children are read.
                x.skipCurrentElement();
                --depth;
            }
        }
        // Errors the XML reader found, such as malformed markup, are reported with their line
        // number.
        if (x.hasError())
            throw ReadError{
                QStringLiteral("%1 at line %2").arg(x.errorString()).arg(x.lineNumber())};
    } catch (const ReadError& e) {
        m_error = QStringLiteral("damaged prepared report: ") + e.message;
        return false;
    }
    *report = std::move(r);
    return true;
}

bool PreparedFormat::write(const PreparedReport& report, QIODevice* device)
{
    m_error.clear();
    // qCompress puts the uncompressed size as a 4-byte big-endian number before the deflate data;
    // read() checks that number.
    const QByteArray data = Magic + qCompress(toXml(report), 6);
    // A short write counts as a failure.
    if (device->write(data) != data.size()) {
        m_error = QStringLiteral("cannot write prepared report: ") + device->errorString();
        return false;
    }
    return true;
}

bool PreparedFormat::writeFile(const PreparedReport& report, const QString& path)
{
    QSaveFile file(path);
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!file.open(QIODevice::WriteOnly) || !write(report, &file) ||
        !(file.flush() && file.commit())) {
        // This message replaces any message write() set with the save file's error string.
        m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool PreparedFormat::read(QIODevice* device, PreparedReport* report)
{
    m_error.clear();
    // Reading one byte past the limit tells a file of exactly MaxFileSize from a larger one.
    const QByteArray data = device->read(MaxFileSize + 1);
    if (data.size() > MaxFileSize) {
        m_error = QStringLiteral("prepared report too large");
        return false;
    }
    if (!data.startsWith(Magic)) {
        m_error = QStringLiteral("not a prepared report file");
        return false;
    }
    const QByteArray packed = data.mid(Magic.size());
    // Deflate packs at most about 1032 to 1: a larger stated size is a lie that would have
    // the whole buffer reserved before a byte is read.
    if (packed.size() < 4 || qFromBigEndian<quint32>(packed.constData()) > MaxUncompressedSize ||
        qFromBigEndian<quint32>(packed.constData()) > quint64(packed.size()) * 1040) {
        m_error = QStringLiteral("damaged prepared report: bad size");
        return false;
    }
    // qUncompress allocates only after both size checks pass, for example at most 1,040,000 bytes
    // for 1000 packed bytes; an empty result, whether corrupt data or an empty document, is
    // refused.
    const QByteArray xml = qUncompress(packed);
    if (xml.isEmpty()) {
        m_error = QStringLiteral("damaged prepared report: cannot uncompress");
        return false;
    }
    return fromXml(xml, report);
}

bool PreparedFormat::readFile(const QString& path, PreparedReport* report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!read(&file, report)) {
        // The path is put in front of the message read() left.
        m_error = path + QStringLiteral(": ") + m_error;
        return false;
    }
    return true;
}

} // namespace orvel::report
