#pragma once

// Writes the files the import tests read: CSV text in a chosen encoding, and .xlsx
// workbooks made from CSV by LibreOffice (headless), a writer that is not ours.

#include "data/Cp949.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace orvel::test
{

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

/// Has LibreOffice convert a UTF-8, comma-separated CSV file into `xlsxPath`; false with
/// LibreOffice's output in *log when it made nothing.
inline bool csvToXlsx(const QString& csvPath, const QString& xlsxPath, QString* log)
{
    QTemporaryDir work;
    const QString profile =
        QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // CSV import: comma, double quote, UTF-8 (76), from line 1.
    p.start(soffice(),
            {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
             QStringLiteral("--norestore"), QStringLiteral("--infilter=CSV:44,34,76,1"),
             QStringLiteral("--convert-to"), QStringLiteral("xlsx:Calc MS Excel 2007 XML"),
             QStringLiteral("--outdir"), work.filePath(QStringLiteral("out")), csvPath});
    const bool done = p.waitForFinished(180000);
    *log =
        QString::fromLocal8Bit(p.readAll()) + (done ? QString() : QStringLiteral(" (timed out)"));
    const QString made =
        work.filePath(QStringLiteral("out/") + QFileInfo(csvPath).completeBaseName() + ".xlsx");
    QFile::remove(xlsxPath);
    return QFile::exists(made) && QFile::copy(made, xlsxPath);
}

} // namespace orvel::test
