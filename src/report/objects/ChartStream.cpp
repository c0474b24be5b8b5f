/*
 * Pulls a chart's title, legend setting and series kinds, names and colours out of the binary
 * component stream without parsing its whole structure. scan finds every length-prefixed series
 * class name and orders the hits by position. The bytes before the first hit are read as the
 * chart's own properties, and the bytes between one hit and the next as one series' properties.
 * Within a range, property finds a length-prefixed property name and returns a StreamReader placed
 * at its value; the reader's tag-driven methods decode strings and integers and return nothing
 * rather than read past the range end. fromHex turns the attribute's hex text into the bytes that
 * scan takes.
 */
#include "report/objects/ChartStream.h"

#include "report/template/CodePages.h"
#include "report/template/Fr3Names.h"

#include <QtEndian>
#include <algorithm>

namespace orvel::report::objects
{

namespace
{

// Value tags of the designer's binary component stream (a public, documented format).
enum ValueTag : uchar {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,
    vaWString = 18,
    vaUTF8String = 20
};

// Bounds the number of title lines read, so a list whose null terminator is missing stops after
// this many strings.
constexpr int MaxTitleLines = 64;

/// Reads values of the stream from a position, never past its end.
class StreamReader
{
public:
    // The end is clamped to the array size, so a range given beyond the data is never read past.
    // The reader keeps a reference to bytes, which must outlive it.
    StreamReader(const QByteArray& bytes, qsizetype pos, qsizetype end)
        : m_bytes(bytes), m_pos(pos), m_end(std::min(end, bytes.size()))
    {
    }

    bool atEnd() const { return m_pos >= m_end; }
    // Returns -1 at the end, a value no tag equals, so loops over tags stop there and readers
    // given -1 return nothing.
    int tag() { return atEnd() ? -1 : uchar(m_bytes[m_pos++]); }

    /// A string value of any of the stream's string tags.
    std::optional<QString> string(int tag)
    {
        qint64 length = 0;
        // Short strings and identifiers carry a one-byte length (0 to 255); the long forms carry a
        // four-byte little-endian signed length.
        if (tag == vaString || tag == vaIdent) {
            if (atEnd())
                return {};
            length = uchar(m_bytes[m_pos++]);
        } else if (tag == vaLString || tag == vaWString || tag == vaUTF8String) {
            if (m_end - m_pos < 4)
                return {};
            length = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
            m_pos += 4;
        } else {
            return {};
        }
        // A wide string's length counts UTF-16 units, so 3 characters take 6 bytes. A negative
        // length, or one that runs past the range end, gives nothing.
        const qint64 size = tag == vaWString ? length * 2 : length;
        if (length < 0 || size > m_end - m_pos)
            return {};
        const QByteArrayView raw(m_bytes.constData() + m_pos, size);
        m_pos += size;
        // Wide strings are built unit by unit from little-endian pairs, so the result does not
        // depend on host byte order.
        if (tag == vaWString) {
            QString s(qsizetype(length), Qt::Uninitialized);
            for (qint64 i = 0; i < length; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i));
            return s;
        }
        if (tag == vaUTF8String)
            return QString::fromUtf8(raw);
        // Strings of the author's Windows code page: Korean, unless they read as Western.
        CodePageGuess guess;
        guess.add(raw);
        return LegacyCodePages::decode(guess.codec(), raw);
    }

    /// An integer value; nothing when the tag is no integer.
    std::optional<qint64> integer(int tag)
    {
        // Integers are 1, 2 or 4 little-endian bytes and are sign-extended, so the one-byte value
        // 0xFF reads as -1.
        const int size = tag == vaInt8 ? 1 : tag == vaInt16 ? 2 : tag == vaInt32 ? 4 : 0;
        if (size == 0 || m_end - m_pos < size)
            return {};
        const char* p = m_bytes.constData() + m_pos;
        m_pos += size;
        if (size == 1)
            return qint64(qint8(*p));
        if (size == 2)
            return qint64(qFromLittleEndian<qint16>(p));
        return qint64(qFromLittleEndian<qint32>(p));
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos;
    qsizetype m_end;
};

/// Positions just after each length-prefixed occurrence of name in [from, to).
std::vector<qsizetype> findNames(const QByteArray& bytes, const QByteArray& name, qsizetype from,
                                 qsizetype to)
{
    std::vector<qsizetype> found;
    // The needle is the one-byte length followed by the name, so only a whole stored name matches:
    // Title inside Title.Text.Strings is preceded by a different length byte and is not found.
    const QByteArray needle = char(name.size()) + name;
    // A match counts only when it ends at or before to, and the loop stops at the first match that
    // does not. The positions returned are where each value's tag begins.
    for (qsizetype at = bytes.indexOf(needle, from); at >= 0 && at + needle.size() <= to;
         at = bytes.indexOf(needle, at + 1))
        found.push_back(at + needle.size());
    return found;
}

/// The value right after the first occurrence of a property name in [from, to).
std::optional<StreamReader> property(const QByteArray& bytes, const char* name, qsizetype from,
                                     qsizetype to)
{
    const auto at = findNames(bytes, QByteArray(name), from, to);
    if (at.empty())
        return {};
    // The reader is bounded by the same end, so a value cut off at the range end reads as nothing.
    return StreamReader(bytes, at.front(), to);
}

// The reader is taken by value, so the caller's position is untouched. An integer colour is passed
// on as decimal text and an identifier as its name; anything fr3::colorFromText rejects gives an
// invalid colour.
QColor colorValue(StreamReader reader)
{
    const int tag = reader.tag();
    QString text;
    if (const auto n = reader.integer(tag))
        text = QString::number(*n);
    else if (tag == vaIdent)
        text = reader.string(tag).value_or(QString());
    bool ok = false;
    const QColor c = fr3::colorFromText(text, &ok);
    return ok ? c : QColor();
}

} // namespace

ChartStreamInfo ChartStreamInfo::scan(const QByteArray& bytes)
{
    ChartStreamInfo info;
    static const char* const classNames[] = {"TBarSeries",      "THorizBarSeries", "TLineSeries",
                                             "TFastLineSeries", "TAreaSeries",     "TPieSeries",
                                             "TPointSeries"};
    struct Found {
        qsizetype nameEnd;
        ChartSeries::Kind kind;
    };
    std::vector<Found> found;
    // Each class name is searched for separately, so the hits arrive grouped by class; the sort
    // below puts them back in stream order.
    for (const char* cls : classNames) {
        ChartSeries::Kind kind;
        ChartSeries::kindFromName(QLatin1String(cls), &kind);
        for (qsizetype end : findNames(bytes, QByteArray(cls), 0, bytes.size()))
            found.push_back({end, kind});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.nameEnd < b.nameEnd; });

    // The chart's own properties are searched for only before the first series, so a series' Title
    // cannot be taken for the chart's. A stream with no series is searched whole.
    const qsizetype chartEnd = found.empty() ? bytes.size() : found.front().nameEnd;
    // The title is a list of strings closed by a null tag. Reading stops at that tag, at the first
    // value that is not a string, or after MaxTitleLines lines. The lines are then joined with
    // spaces and runs of white space collapsed.
    if (auto r = property(bytes, "Title.Text.Strings", 0, chartEnd); r && r->tag() == vaList) {
        QStringList lines;
        for (int tag = r->tag(); tag != vaNull && lines.size() < MaxTitleLines; tag = r->tag()) {
            const auto s = r->string(tag);
            if (!s)
                break;
            lines << *s;
        }
        info.title = lines.join(QLatin1Char(' ')).simplified();
    }
    // The legend setting is taken only from a boolean tag; any other value leaves it unset.
    if (auto r = property(bytes, "Legend.Visible", 0, chartEnd)) {
        const int tag = r->tag();
        if (tag == vaFalse || tag == vaTrue)
            info.legendVisible = tag == vaTrue;
    }

    for (size_t i = 0; i < found.size(); ++i) {
        const qsizetype from = found[i].nameEnd;
        // A series' range runs to the end of the next series' class name; the last series' range
        // runs to the end of the bytes.
        const qsizetype to = i + 1 < found.size() ? found[i + 1].nameEnd : bytes.size();
        Series s;
        s.kind = found[i].kind;
        // The component name follows its class name as a short string.
        StreamReader component(bytes, from, to);
        // The component name sits right after the class name with no tag of its own, so it is read
        // directly as a short string. A non-blank Title replaces it.
        if (const auto name = component.string(vaString))
            s.name = *name;
        if (auto r = property(bytes, "Title", from, to)) {
            const auto title = r->string(r->tag());
            if (title && !title->trimmed().isEmpty())
                s.name = *title;
        }
        if (auto r = property(bytes, "SeriesColor", from, to))
            s.color = colorValue(*r);
        info.series.push_back(s);
    }
    return info;
}

// Only hex digits are kept, so spaces, line breaks and any other characters between them are
// dropped before the pairs are decoded.
QByteArray ChartStreamInfo::fromHex(const QString& hex)
{
    QByteArray digits;
    digits.reserve(hex.size());
    for (QChar c : hex) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))
            digits += char(u);
    }
    return QByteArray::fromHex(digits);
}

} // namespace orvel::report::objects
