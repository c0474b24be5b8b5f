/*
 * Writes a prepared report as CSV. For each page, textRows gives rows of cells, and each cell
 * becomes one field, quoted when it needs it, with rows ending in CR/LF. The whole text is built
 * in memory, encoded as UTF-8 behind an optional byte order mark and handed to writeAll once.
 * options and setOption expose the separator and byte order mark settings that write reads.
 */
#include "report/export/CsvExport.h"

#include "report/export/ExportOptionValue.h"
#include "report/export/ExportRows.h"

namespace orvel::report
{

namespace
{
// The order matches the labels shown for the separator option.
const QStringList Separators{QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")};
} // namespace

QList<ExportOption> CsvExport::options() const
{
    return {{QStringLiteral("separator"),
             QStringLiteral("구분 문자"),
             QString(m_separator),
             Separators,
             {QStringLiteral("세미콜론 (;)"), QStringLiteral("쉼표 (,)"), QStringLiteral("탭")}},
            {QStringLiteral("bom"), QStringLiteral("UTF-8 표시(BOM) 넣기"), m_bom, {}, {}}};
}

bool CsvExport::setOption(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("separator")) {
        // The word "tab" is accepted for the tab character. Anything else must equal one of the
        // allowed separators exactly.
        const QString s =
            value.toString() == QLatin1String("tab") ? QStringLiteral("\t") : value.toString();
        if (!Separators.contains(s))
            return false;
        m_separator = s.at(0);
        return true;
    }
    // Any key other than "separator" or "bom" is refused.
    return key == QLatin1String("bom") && optionBool(value, &m_bom);
}

bool CsvExport::write(const PreparedReport& report, QIODevice* device)
{
    QString out;
    int done = 0;
    for (const PreparedPage& page : report.pages) {
        // If pageStarts refuses a page, the export stops with nothing written to the device.
        if (!pageStarts(done++))
            return false;
        for (const auto& row : textRows(page)) {
            QStringList fields;
            for (const ExportCell& cell : row) {
                QString f = cell.text;
                // A field is quoted only if it contains the separator, a quote or a line break,
                // and inner quotes are doubled. For example, with ";" as separator, a;b becomes
                // "a;b" and say "x" becomes "say ""x""".
                if (f.contains(m_separator) || f.contains(QLatin1Char('"')) ||
                    f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'))) {
                    f.replace(QLatin1Char('"'), QLatin1String("\"\""));
                    f = QLatin1Char('"') + f + QLatin1Char('"');
                }
                fields << f;
            }
            out += fields.join(m_separator) + QLatin1String("\r\n");
        }
    }
    QByteArray bytes = m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += out.toUtf8();
    return writeAll(device, bytes);
}

} // namespace orvel::report
