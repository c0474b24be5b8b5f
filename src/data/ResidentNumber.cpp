/*
 * Masks resident numbers for display under a process-wide switch: shown() applies mask() only
 * after setMasked(true) and only to a field named jumin, ignoring case and surrounding spaces.
 */
#include "data/ResidentNumber.h"

#include <QRegularExpression>

#include <atomic>

namespace orvel::residentnumber
{
namespace
{
std::atomic_bool g_masked{false};
} // namespace

QString mask(const QString& text)
{
    // Spaces around the parts and the hyphen are allowed, so " 900101 1234567 " also becomes
    // "900101-1******".
    static const QRegularExpression whole(
        QStringLiteral("^\\s*(\\d{6})\\s*-?\\s*(\\d)\\d{6}\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (m.hasMatch())
        return m.captured(1) + QLatin1Char('-') + m.captured(2) + QStringLiteral("******");

    // Fallback: "tel 010-1234-5678" keeps its first seven digits (0101234) and gives "tel
    // 010-1234-****"; non-digits stay.
    QString out = text;
    int digits = 0;
    for (QChar& c : out) {
        if (!c.isDigit())
            continue;
        if (++digits > 7)
            c = QLatin1Char('*');
    }
    return out;
}

bool isField(const QString& fieldName)
{
    return fieldName.trimmed().compare(QLatin1String("jumin"), Qt::CaseInsensitive) == 0;
}

bool masked()
{
    return g_masked.load(std::memory_order_relaxed);
}

void setMasked(bool on)
{
    g_masked.store(on, std::memory_order_relaxed);
}

QString shown(const QString& fieldName, const QString& value)
{
    return masked() && isField(fieldName) ? mask(value) : value;
}

} // namespace orvel::residentnumber
