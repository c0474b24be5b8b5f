#include "appcore/IniFile.h"

#include "data/Cp949.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace orvel
{

namespace
{

enum class FileState { Missing, Read, Unreadable, NotCp949 };

QStringList readLines(const QString& path, FileState* state)
{
    QFile f(path);
    if (!f.exists()) {
        *state = FileState::Missing;
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *state = FileState::Unreadable;
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *state = FileState::Unreadable;
        return {};
    }
    QString text = cp949::decode(bytes);
    // Bytes that are no CP949 text would be changed by writing the file back.
    *state = cp949::encode(text) == bytes ? FileState::Read : FileState::NotCp949;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        *name = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

// Index of the key's line inside the section, -1 if absent; `sectionEnd` receives the
// index after the section's last line (or -1 when the section is missing).
int findKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd)
{
    *sectionEnd = -1;
    bool inside = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSection(lines[i], &name)) {
            if (inside)
                return -1;
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inside)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inside)
            continue;
        if (!lines[i].trimmed().isEmpty())
            *sectionEnd = i + 1;
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const
{
    FileState state = FileState::Missing;
    const QStringList lines = readLines(m_path, &state);
    if (state == FileState::Missing || state == FileState::Unreadable)
        return fallback;
    int sectionEnd = -1;
    const int at = findKey(lines, section, key, &sectionEnd);
    if (at < 0)
        return fallback;
    const QString& line = lines[at];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::readInt(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    FileState state = FileState::Missing;
    QStringList lines = readLines(m_path, &state);
    // Writing over a file that could not be read whole would lose its other keys.
    if (state == FileState::Unreadable)
        throw std::runtime_error(
            QStringLiteral("설정 파일 %1을(를) 읽을 수 없어 저장하지 않았습니다.")
                .arg(m_path)
                .toStdString());
    if (state == FileState::NotCp949)
        throw std::runtime_error(QStringLiteral("설정 파일 %1이(가) 올바른 한글(CP949) 파일이 "
                                                "아니어서 저장하지 않았습니다.")
                                     .arg(m_path)
                                     .toStdString());
    int sectionEnd = -1;
    const int at = findKey(lines, section, key, &sectionEnd);
    const QString entry = key + QLatin1Char('=') + value;
    if (at >= 0) {
        lines[at] = entry;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd, entry);
    } else {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    }
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(m_path, out.errorString()).toStdString());
    // Written to a temporary file and renamed over the old one by commit(): a full disk
    // or a crash leaves the old file whole.
    out.write(cp949::encode(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!(out.flush() && out.commit()))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(m_path, out.errorString()).toStdString());
}

void IniFile::writeInt(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

} // namespace orvel
