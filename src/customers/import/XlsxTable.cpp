/*
 * Reads the first worksheet of an .xlsx file into a SheetTable and sends every other file to
 * CsvTable. Archive opens the zip with libzip and returns whole parts by name. firstSheetPart
 * follows the workbook's first sheet element through its relationship to a part name.
 * sharedStrings collects the text table that string cells index into. read then walks that part's
 * rows and cells, places each cell by its reference, and makes the first row that has any value
 * the header.
 */
#include "customers/import/XlsxTable.h"

#include "customers/import/CsvTable.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <zip.h>

namespace orvel
{

namespace
{

// No part of a customer workbook comes near this; a larger one is a damaged or hostile file.
constexpr zip_uint64_t kMaxPartSize = 256u * 1024u * 1024u;

const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

/// The workbook's zip archive, closed again when it goes.
class Archive
{
public:
    // When zip_open fails, m_zip stays null and libzip's error code is turned into a message for
    // error().
    explicit Archive(const QString& path)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!m_zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, code);
            m_error = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
        }
    }
    // The archive is opened read-only, so discarding it closes it without writing anything.
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    QString error() const { return m_error; }

    /// The part's bytes; null when the archive has no such part or it cannot be read.
    QByteArray part(const QString& name, QString* error) const
    {
        // A missing part gives a null array and leaves *error untouched, so callers can tell a
        // missing part from an unreadable one.
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
        if (index < 0)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        // The size must be known and at most kMaxPartSize before that many bytes are allocated for
        // the part.
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize) {
            *error = QStringLiteral("%1: 크기를 알 수 없거나 너무 큽니다.").arg(name);
            return {};
        }
        zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            *error =
                QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(m_zip)));
            return {};
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        // A short read counts as a failure, the same as a read error.
        if (got < 0 || zip_uint64_t(got) != st.size) {
            *error = QStringLiteral("%1: 압축을 풀 수 없습니다.").arg(name);
            return {};
        }
        // An empty part that was read successfully becomes an empty but non-null array, so read
        // can still tell it from a missing part through isNull.
        if (bytes.isNull())
            bytes = QByteArray("");
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
    QString m_error;
};

/// The part of the first sheet, from the workbook and its relationships.
QString firstSheetPart(const Archive& zip, QString* error)
{
    // Used when the workbook has no r:id on its first sheet element, or when no relationship
    // carries that id.
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    QString relId;
    QXmlStreamReader book(zip.part(QStringLiteral("xl/workbook.xml"), error));
    while (!book.atEnd()) {
        book.readNext();
        // Stops at the first sheet element and keeps its id attribute from the relationships
        // namespace.
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute& a : book.attributes())
                if (a.name() == QLatin1String("id") && a.namespaceUri() == kRelationshipsNs)
                    relId = a.value().toString();
            break;
        }
    }
    if (relId.isEmpty())
        return fallback;
    QXmlStreamReader rels(zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"), error));
    while (!rels.atEnd()) {
        rels.readNext();
        if (!rels.isStartElement() || rels.name() != QLatin1String("Relationship") ||
            rels.attributes().value(QLatin1String("Id")) != relId)
            continue;
        QString target = rels.attributes().value(QLatin1String("Target")).toString();
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        while (target.startsWith(QLatin1String("./")))
            target.remove(0, 2);
        return QStringLiteral("xl/") + target;
    }
    return fallback;
}

/// All text of the <t> elements inside the current element (phonetic runs left out).
QString textOf(QXmlStreamReader& xml)
{
    // Must be called with the reader on an element's start tag. It reads up to the first end tag
    // with the same name, such as si or c. phonetic counts nested rPh runs so that any t inside
    // them is skipped. readElementText consumes each t's end tag, so that end tag never reaches
    // the end-element branch.
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Entry i is the i-th si element in document order. A missing or empty part gives no strings, and
// any string cell then fails the index check in read.
QStringList sharedStrings(const QByteArray& bytes, QString* error)
{
    QStringList strings;
    if (bytes.isEmpty())
        return strings; // a workbook without text cells has no shared strings
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << textOf(xml);
    }
    if (xml.hasError())
        *error = QStringLiteral("공유 문자열: %1").arg(xml.errorString());
    return strings;
}

/// A number cell as written, whole numbers without an exponent or a fraction.
QString numberText(const QString& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && d == double(qint64(d)) && qAbs(d) < 1e15)
        return QString::number(qint64(d));
    return v;
}

} // namespace

// Reads the leading letters as a bijective base-26 number. "B7" gives 2, so column 1, and "AA10"
// gives 26 + 1 = 27, so column 26. Lower case is accepted. A running value above 16384, past XFD,
// returns -1 at once, which also keeps the sum small. An empty reference, or one starting with a
// non-letter, gives -1.
int XlsxTable::columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const QChar c = reference[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        if (column > 16384)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

bool XlsxTable::read(const QString& path, SheetTable* table, QString* error)
{
    *table = SheetTable();
    table->encoding = QStringLiteral("xlsx");
    const QString prefix = QStringLiteral("엑셀 파일을 읽을 수 없습니다: ");
    Archive zip(path);
    if (!zip.isOpen()) {
        *error = prefix + zip.error();
        return false;
    }
    QString partError;
    // The three parts share partError, which is checked once after all three reads. A later part's
    // error replaces an earlier one.
    const QString sheetPart = firstSheetPart(zip, &partError);
    const QStringList strings =
        sharedStrings(zip.part(QStringLiteral("xl/sharedStrings.xml"), &partError), &partError);
    const QByteArray sheetBytes = zip.part(sheetPart, &partError);
    // A missing sheet part leaves partError empty but the bytes null, which gives the
    // no-first-sheet message.
    if (!partError.isEmpty() || sheetBytes.isNull()) {
        *error =
            prefix + (partError.isEmpty() ? QStringLiteral("첫 시트(%1)가 없습니다.").arg(sheetPart)
                                          : partError);
        return false;
    }

    QXmlStreamReader xml(sheetBytes);
    std::vector<SheetRow> rows;
    int rowNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("row"))
            continue;
        const int r = xml.attributes().value(QLatin1String("r")).toInt();
        // Takes the number from r, or one more than the previous row when r is missing or not
        // positive.
        rowNumber = r > 0 ? r : rowNumber + 1;
        QMap<int, QString> cells;
        int column = -1;
        // Iterates the row's child elements and returns false at the row's end tag.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("c")) {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            const int at = columnOf(a.value(QLatin1String("r")));
            // A cell without a readable reference goes just after the previous cell; the first
            // such cell in a row gets column 0.
            column = at >= 0 ? at : column + 1;
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            if (type == QLatin1String("inlineStr")) {
                value = textOf(xml);
            } else {
                // Only v is kept; any other child, such as a formula, is skipped.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("v"))
                        value = xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
                // The value of a shared-string cell is an index. An index that is not a number or
                // out of range fails the whole read and names the row.
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size()) {
                        *error =
                            prefix +
                            QStringLiteral("%1행의 문자열 번호가 잘못되었습니다.").arg(rowNumber);
                        return false;
                    }
                    value = strings[index];
                } else if (type.isEmpty() || type == QLatin1String("n")) {
                    value = numberText(value);
                }
            }
            // Empty values are not stored, so a row with only empty cells is dropped below and
            // never becomes the header.
            if (!value.isEmpty())
                cells.insert(column, value);
        }
        if (cells.isEmpty())
            continue;
        SheetRow row;
        row.line = rowNumber;
        // QMap iterates in ascending column order, and gaps are padded so that cells[i] is column
        // i. Cells at columns 0 and 3 give a, "", "", d. Nothing is added after the last value, so
        // a row can be shorter than the header.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            while (row.cells.size() < it.key())
                row.cells << QString();
            row.cells << it.value();
        }
        rows.push_back(std::move(row));
    }
    if (xml.hasError()) {
        *error = prefix + xml.errorString();
        return false;
    }
    if (rows.empty()) {
        *error = QStringLiteral("첫 시트에 제목 줄이 없습니다.");
        return false;
    }
    // The first kept row becomes the trimmed titles and is removed from the data, so its row
    // number is not kept.
    for (const QString& title : rows.front().cells)
        table->header << title.trimmed();
    rows.erase(rows.begin());
    table->rows = std::move(rows);
    return true;
}

bool readSheetFile(const QString& path, SheetTable* table, QString* error)
{
    // The .xlsx suffix is matched in any case. Every other file is read whole into memory and
    // parsed as CSV.
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return XlsxTable::read(path, table, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 파일을 열 수 없습니다: %2").arg(path, file.errorString());
        return false;
    }
    return CsvTable::read(file.readAll(), table, error);
}

} // namespace orvel
