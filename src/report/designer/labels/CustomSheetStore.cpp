/*
 * Keeps user-defined label sheets in one XML file: a "label-sheets" root holding one empty "sheet"
 * element per sheet, whose attributes carry the name, description, paper id, columns, rows and the
 * numbers listed in numberFields. readAll parses the whole file into a vector, and writeAll
 * rewrites the whole file through QSaveFile. save and remove each clear m_error, read the full
 * list, change it and write it back, so every change rewrites the file. numberFields is used by
 * both the reader and the writer, so the two always agree on attribute names.
 */
#include "report/designer/labels/CustomSheetStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace orvel::report::labels
{

namespace
{

const QLatin1String RootElement("label-sheets");
const QLatin1String SheetElement("sheet");

// Pairs an attribute name with a pointer to a double member of LabelSheet, so one loop can read or
// write every number through s->*member.
struct NumberField {
    const char* attribute;
    double LabelSheet::*member;
};

// Every entry is required when reading, because readSheet rejects a sheet that lacks any of them.
// A new entry therefore makes files written without it skip all their sheets.
const NumberField numberFields[] = {
    {"paper-width", &LabelSheet::paperWidth},
    {"paper-height", &LabelSheet::paperHeight},
    {"label-width", &LabelSheet::labelWidth},
    {"label-height", &LabelSheet::labelHeight},
    {"corner-radius", &LabelSheet::cornerRadius},
    {"left", &LabelSheet::x0},
    {"top", &LabelSheet::y0},
    {"horizontal-pitch", &LabelSheet::dx},
    {"vertical-pitch", &LabelSheet::dy},
};

// Fills s from the attributes and returns whether the sheet may be kept: a non-empty trimmed name,
// every number present and finite, whole columns and rows, and isUsable() passing. Fields are
// assigned even when the result is false.
bool readSheet(const QXmlStreamAttributes& a, LabelSheet* s)
{
    s->custom = true;
    s->brand = customSheetBrand();
    s->part = a.value(QLatin1String("name")).toString().trimmed();
    s->description = a.value(QLatin1String("description")).toString();
    s->paperId = a.value(QLatin1String("paper")).toString();
    // ok accumulates over all fields. One bad number, such as a "left" of "abc", makes the whole
    // sheet false, but the loop still runs to the end.
    bool ok = !s->part.isEmpty();
    for (const NumberField& f : numberFields) {
        bool fieldOk = false;
        const double v = a.value(QLatin1String(f.attribute)).toDouble(&fieldOk);
        ok = ok && fieldOk && std::isfinite(v);
        s->*f.member = v;
    }
    bool columnsOk = false, rowsOk = false;
    s->columns = a.value(QLatin1String("columns")).toInt(&columnsOk);
    s->rows = a.value(QLatin1String("rows")).toInt(&rowsOk);
    // A paper id known to standardPaperSize supplies its name; otherwise the name is derived from
    // the stored width and height.
    const PaperSize* paper = standardPaperSize(s->paperId);
    s->paperName = paper ? paper->name : paperSizeName(s->paperWidth, s->paperHeight);
    return ok && columnsOk && rowsOk && s->isUsable();
}

} // namespace

// A missing file gives an empty list and true. damaged is set only for parse errors or a wrong
// root, never for a file that exists but cannot be opened.
bool CustomSheetStore::readAll(std::vector<LabelSheet>* sheets, bool* damaged)
{
    sheets->clear();
    if (damaged)
        *damaged = false;
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 파일을 읽을 수 없습니다: %2").arg(m_path, file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement() && xml.name() == RootElement) {
        // Each child of the root is one candidate. Non-sheet elements, unreadable sheets and later
        // sheets reusing an earlier name are dropped silently. skipCurrentElement runs in every
        // case, so the reader always moves past the element's end.
        while (xml.readNextStartElement()) {
            LabelSheet s;
            if (xml.name() == SheetElement && readSheet(xml.attributes(), &s) &&
                std::none_of(sheets->begin(), sheets->end(),
                             [&](const LabelSheet& o) { return o.part == s.part; }))
                sheets->push_back(s);
            xml.skipCurrentElement();
        }
    }
    // After a normal loop the reader sits on the root's end element, so its name is still
    // RootElement. An empty file, another root element or any parse error fails this test and
    // counts as damaged.
    if (xml.hasError() || xml.name() != RootElement) {
        if (damaged)
            *damaged = true;
        m_error =
            QStringLiteral("%1 파일이 손상되었습니다 (%2줄)").arg(m_path).arg(xml.lineNumber());
        return false;
    }
    return true;
}

bool CustomSheetStore::writeAll(const std::vector<LabelSheet>& sheets)
{
    // The directory is created first because QSaveFile writes its temporary file beside the
    // target.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("%1 파일에 쓸 수 없습니다: %2").arg(m_path, file.errorString());
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(RootElement);
    for (const LabelSheet& s : sheets) {
        xml.writeEmptyElement(SheetElement);
        xml.writeAttribute(QStringLiteral("name"), s.part);
        if (!s.description.isEmpty())
            xml.writeAttribute(QStringLiteral("description"), s.description);
        xml.writeAttribute(QStringLiteral("paper"), s.paperId);
        xml.writeAttribute(QStringLiteral("columns"), QString::number(s.columns));
        xml.writeAttribute(QStringLiteral("rows"), QString::number(s.rows));
        for (const NumberField& f : numberFields)
            xml.writeAttribute(QLatin1String(f.attribute), QString::number(s.*f.member, 'g', 12));
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!(file.flush() && file.commit())) {
        m_error = QStringLiteral("%1 파일에 쓸 수 없습니다: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

std::vector<LabelSheet> CustomSheetStore::load()
{
    m_error.clear();
    std::vector<LabelSheet> sheets;
    // The result of readAll is not checked. After a parse error, the sheets read before it are
    // still returned and errorString() holds the failure.
    readAll(&sheets);
    // localeAwareCompare orders names by the user's locale rather than by code point.
    std::sort(sheets.begin(), sheets.end(), [](const LabelSheet& a, const LabelSheet& b) {
        return a.part.localeAwareCompare(b.part) < 0;
    });
    return sheets;
}

bool CustomSheetStore::save(const LabelSheet& sheet)
{
    m_error.clear();
    LabelSheet s = sheet;
    // Trimming here, as readSheet also does, makes " A4 " and "A4" the same sheet.
    s.part = s.part.trimmed();
    s.custom = true;
    s.brand = customSheetBrand();
    if (s.part.isEmpty()) {
        m_error = QStringLiteral("용지 이름을 입력하십시오.");
        return false;
    }
    QString why;
    if (!s.isUsable(&why)) {
        m_error = why;
        return false;
    }
    std::vector<LabelSheet> sheets;
    // A damaged file would be lost by writing over it: a copy is kept beside the new one.
    // One that cannot be read at all is left alone.
    bool damaged = false;
    // A false result without damaged means the file exists but could not be opened, so the save
    // stops with that error. A damaged file is backed up, and the new file then holds only this
    // sheet.
    if (!readAll(&sheets, &damaged)) {
        if (!damaged)
            return false;
        const QString backup = m_path + QStringLiteral(".bak");
        // QFile::copy does not overwrite an existing file, so an older backup is removed first.
        QFile::remove(backup);
        if (!QFile::copy(m_path, backup))
            return false;
        sheets.clear();
    }
    auto it = std::find_if(sheets.begin(), sheets.end(),
                           [&](const LabelSheet& o) { return o.part == s.part; });
    if (it != sheets.end())
        *it = s;
    else
        sheets.push_back(s);
    // Clears the message left by a damaged read, so a successful save ends with an empty error.
    m_error.clear();
    return writeAll(sheets);
}

bool CustomSheetStore::remove(const QString& name)
{
    m_error.clear();
    std::vector<LabelSheet> sheets;
    if (!readAll(&sheets))
        return false;
    const auto before = sheets.size();
    // Compared against the trimmed name, matching the trimming done by save and readSheet.
    std::erase_if(sheets, [&](const LabelSheet& o) { return o.part == name.trimmed(); });
    if (sheets.size() == before) {
        m_error = QStringLiteral("\"%1\" 용지가 없습니다.").arg(name);
        return false;
    }
    return writeAll(sheets);
}

} // namespace orvel::report::labels
