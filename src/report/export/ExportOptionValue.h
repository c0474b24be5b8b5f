#pragma once

// Reading an export setting's value, given typed (the export dialog) or as text (the
// command line): formats accept exactly these spellings and nothing else.

#include <QString>
#include <QVariant>

namespace orvel::report
{

/// A bool, or text true/false, yes/no, on/off, 1/0.
inline bool optionBool(const QVariant& value, bool* out)
{
    if (value.typeId() == QMetaType::Bool) {
        *out = value.toBool();
        return true;
    }
    const QString t = value.toString().trimmed().toLower();
    for (const char* yes : {"true", "yes", "on", "1"})
        if (t == QLatin1String(yes))
            return *out = true;
    for (const char* no : {"false", "no", "off", "0"})
        if (t == QLatin1String(no)) {
            *out = false;
            return true;
        }
    return false;
}

/// A whole number from minimum to maximum, given as a number or as text.
inline bool optionInt(const QVariant& value, int minimum, int maximum, int* out)
{
    bool ok = false;
    const int v =
        value.typeId() == QMetaType::Int ? value.toInt() : value.toString().trimmed().toInt(&ok);
    if (value.typeId() == QMetaType::Int)
        ok = true;
    if (!ok || v < minimum || v > maximum)
        return false;
    *out = v;
    return true;
}

} // namespace orvel::report
