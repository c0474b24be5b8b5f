#include "report/print/PrintOffsets.h"

#include "report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace orvel::report
{

namespace
{
// Printer names may hold '/', '\\' or '=', which settings keys cannot, so the file keeps
// an array of entries that each name their printer.
const QString ArrayName = QStringLiteral("Printers");

std::map<QString, PrintOffset> readAll(QSettings& s)
{
    std::map<QString, PrintOffset> all;
    const int n = s.beginReadArray(ArrayName);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        const QString name = s.value(QStringLiteral("Name")).toString();
        bool okX = false, okY = false;
        const double x = s.value(QStringLiteral("OffsetX")).toDouble(&okX);
        const double y = s.value(QStringLiteral("OffsetY")).toDouble(&okY);
        if (name.isEmpty() || !okX || !okY || !std::isfinite(x) || !std::isfinite(y))
            continue;
        const double limit = PrintOffsets::Limit;
        all[name] = {std::clamp(x, -limit, limit), std::clamp(y, -limit, limit)};
    }
    s.endArray();
    return all;
}
} // namespace

PrintOffsets::PrintOffsets(QString path) : m_path(path.isEmpty() ? defaultPath() : path) {}

QString PrintOffsets::defaultPath()
{
    QString dir = qEnvironmentVariable("ORVEL_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(QStringLiteral("OrvelPrinters.ini"));
}

PrintOffset PrintOffsets::offset(const QString& printer) const
{
    if (printer.isEmpty())
        return {};
    QSettings s(m_path, QSettings::IniFormat);
    const auto all = readAll(s);
    const auto it = all.find(printer);
    return it == all.end() ? PrintOffset() : it->second;
}

void PrintOffsets::setOffset(const QString& printer, PrintOffset offset)
{
    if (printer.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(m_path);
    const auto fail = [&](const QString& why) {
        throw ReportError(
            QStringLiteral("프린터 보정값을 저장할 수 없습니다: %1 (%2)").arg(shown, why));
    };
    // A file that cannot be read whole is not written over: its other entries would go.
    QByteArray old;
    const bool exists = QFile::exists(m_path);
    if (exists) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("파일을 읽을 수 없습니다"));
        old = f.readAll();
    }
    // QSettings edits a scratch copy; the result replaces the file in one step below.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("printers.ini"));
    {
        QFile c(copy);
        if (!scratch.isValid() || !c.open(QIODevice::WriteOnly) || c.write(old) != old.size())
            fail(QStringLiteral("임시 파일을 만들 수 없습니다"));
    }
    {
        QSettings s(copy, QSettings::IniFormat);
        if (s.status() != QSettings::NoError)
            fail(QStringLiteral("파일 형식이 올바르지 않습니다"));
        auto all = readAll(s);
        if (offset.isNull())
            all.erase(printer);
        else
            all[printer] = {std::clamp(offset.xMm, -Limit, Limit),
                            std::clamp(offset.yMm, -Limit, Limit)};
        s.remove(ArrayName);
        s.beginWriteArray(ArrayName, int(all.size()));
        int i = 0;
        for (const auto& [name, o] : all) {
            s.setArrayIndex(i++);
            s.setValue(QStringLiteral("Name"), name);
            s.setValue(QStringLiteral("OffsetX"), o.xMm);
            s.setValue(QStringLiteral("OffsetY"), o.yMm);
        }
        s.endArray();
        s.sync();
        if (s.status() != QSettings::NoError)
            fail(QStringLiteral("임시 파일에 쓸 수 없습니다"));
    }
    QFile edited(copy);
    if (!edited.open(QIODevice::ReadOnly))
        fail(edited.errorString());
    const QByteArray bytes = edited.readAll();
    QSaveFile out(m_path);
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !(out.flush() && out.commit()))
        fail(out.errorString());
}

} // namespace orvel::report
