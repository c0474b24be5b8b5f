#pragma once

// Reads our office files back through LibreOffice (headless), a reader that is not ours:
// spreadsheets come back as CSV per sheet with text cells quoted and numbers bare,
// documents as UTF-8 text.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace OfficeReader
{

/// One CSV field as LibreOffice wrote it: quoted fields are text cells, bare ones numbers.
struct Field {
    QString value;
    bool quoted = false;
};
using Row = std::vector<Field>;
using SheetRows = std::vector<Row>;

inline QString soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

/// Converts path into the filter's format in a fresh folder; the files made, sorted, or
/// none (then *log says why). Each call uses its own profile, so tests may run together.
inline QStringList convert(const QString& path, const QString& filter, QTemporaryDir* out,
                           QString* log = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString profile =
        QUrl::fromLocalFile(out->filePath(QStringLiteral("profile"))).toString();
    p.start(soffice(),
            {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
             QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
             QStringLiteral("--outdir"), out->filePath(QStringLiteral("out")), path});
    const bool done = p.waitForFinished(180000);
    if (log)
        *log = QString::fromLocal8Bit(p.readAll()) +
               (done ? QString() : QStringLiteral(" (timed out)"));
    QStringList files;
    QDir dir(out->filePath(QStringLiteral("out")));
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(f);
    return files;
}

inline Row parseCsvLine(const QString& line, qsizetype* pos)
{
    // One record from *pos; quoted fields may hold commas, doubled quotes and newlines.
    Row row;
    const QString& s = line;
    qsizetype i = *pos;
    while (true) {
        Field f;
        if (i < s.size() && s[i] == QLatin1Char('"')) {
            f.quoted = true;
            ++i;
            while (i < s.size()) {
                if (s[i] == QLatin1Char('"')) {
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                        f.value += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f.value += s[i++];
            }
        }
        while (i < s.size() && s[i] != QLatin1Char(',') && s[i] != QLatin1Char('\n'))
            f.value += s[i++];
        row.push_back(f);
        if (i >= s.size() || s[i] == QLatin1Char('\n')) {
            *pos = i + 1;
            return row;
        }
        ++i; // comma
    }
}

/// Every sheet of a spreadsheet file (.xlsx, .xml, .ods), in sheet order, as CSV rows.
/// Empty when LibreOffice could not read it (*log says why).
inline std::vector<SheetRows> readSheets(const QString& path, QString* log = nullptr)
{
    QTemporaryDir dir;
    // Comma, double quotes, UTF-8; text cells quoted; raw values, not as shown; all sheets.
    const QStringList files =
        convert(path,
                QStringLiteral(
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1"),
                &dir, log);
    // LibreOffice names the files NAME-SHEET.csv; their order is the sheets' order only by
    // name, so the sheets are ordered by their position in the log ("Writing sheet ...").
    std::vector<std::pair<qsizetype, QString>> ordered;
    for (const QString& f : files) {
        const qsizetype at = log ? log->indexOf(f) : 0;
        ordered.emplace_back(at < 0 ? 0 : at, f);
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<SheetRows> sheets;
    for (const auto& [at, f] : ordered) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        text.remove(QLatin1Char('\r'));
        SheetRows rows;
        qsizetype pos = 0;
        while (pos < text.size())
            rows.push_back(parseCsvLine(text, &pos));
        sheets.push_back(std::move(rows));
    }
    return sheets;
}

/// The text of a document (.rtf, .odt) as LibreOffice reads it; null when it could not.
inline QString readText(const QString& path, QString* log = nullptr)
{
    QTemporaryDir dir;
    const QStringList files = convert(path, QStringLiteral("txt:Text (encoded):UTF8"), &dir, log);
    if (files.isEmpty())
        return QString();
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    return text;
}

} // namespace OfficeReader
