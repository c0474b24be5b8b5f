/*
 * Turns the bytes of a CSV file into a header and rows. read() decodes the bytes, picks the
 * separator from the first line, then scans character by character. The scan tracks the current
 * field, the current record and whether a quote is open. Each record remembers the physical line
 * it began on, so later messages can name it.
 */
#include "customers/import/CsvTable.h"

#include "data/Cp949.h"

#include <QStringDecoder>

namespace orvel
{

QString CsvTable::decode(const QByteArray& bytes, QString* encoding)
{
    // A byte-order mark decides outright and is stripped. Without one, bytes that decode as UTF-8
    // without error are taken as UTF-8, pure ASCII included. Anything else is read as CP949.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        *encoding = little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        QStringDecoder d(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return text;
    }
    *encoding = QStringLiteral("CP949");
    return cp949::decode(bytes);
}

QChar CsvTable::separatorOf(const QString& text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++comma;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolon;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tab;
    }
    // Ties go to the comma unless tab outnumbers it. "a;b,c" counts one of each and gives ",",
    // while one tab and one semicolon with no comma give tab.
    if (tab > comma && tab >= semicolon)
        return QLatin1Char('\t');
    if (semicolon > comma)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

bool CsvTable::read(const QByteArray& bytes, SheetTable* table, QString* error)
{
    *table = SheetTable();
    const QString text = decode(bytes, &table->encoding);
    const QChar sep = separatorOf(text);

    std::vector<SheetRow> records;
    SheetRow record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has started (a field, a quote or a separator)
    int line = 1;
    int quoteLine = 0;
    // Keeps the record only if something started it, which is how blank lines vanish. A line of
    // bare separators such as ",," still gives three empty cells.
    auto endRecord = [&] {
        if (any) {
            record.cells << field;
            records.push_back(std::move(record));
        }
        record = SheetRow();
        field.clear();
        any = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (lineBreak && c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i; // CR LF is one break
        // Set at the record's first character, so a record whose quoted field spans lines keeps
        // the line it began on.
        if (!any && !lineBreak)
            record.line = line;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one literal quote. A single quote
                // closes the field, and any characters after it up to the separator join the same
                // field.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Any break inside quotes, whether CR, LF or CR LF, is stored as one LF.
                field += lineBreak ? QChar(QLatin1Char('\n')) : c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            quoteLine = line;
            any = true;
        } else if (c == sep) {
            record.cells << field;
            field.clear();
            any = true;
        } else if (lineBreak) {
            endRecord();
        } else {
            field += c;
            any = true;
        }
        // Counts physical lines, including those inside quoted fields, so numbers match the file
        // as a text editor shows it.
        if (lineBreak)
            ++line;
    }
    if (quoted) {
        *error = QStringLiteral("%1번째 줄에서 연 따옴표가 파일 끝까지 닫히지 않았습니다.")
                     .arg(quoteLine);
        return false;
    }
    // Flushes a last record that has no trailing line break.
    endRecord();
    if (records.empty()) {
        *error = QStringLiteral("파일에 제목 줄이 없습니다.");
        return false;
    }
    // Only titles are trimmed here; cell values keep their blanks, and the importer trims them.
    for (const QString& title : records.front().cells)
        table->header << title.trimmed();
    records.erase(records.begin());
    table->rows = std::move(records);
    return true;
}

} // namespace orvel
