/*
 * Turns a number typed into a grid cell into its plain form by matching it against one of two
 * patterns, one for whole numbers and one that also takes decimals. Blank input gives an empty
 * form, which clears the cell. A whole number is also checked to fit in 64 bits, while decimals
 * are kept exactly as typed. refusedText builds the message shown when a text fails, from the
 * trimmed text and the kind of number the column takes.
 */
#include "customers/entry/CellNumber.h"

#include <QRegularExpression>

namespace orvel
{

std::optional<QString> CellNumber::plainForm(const QString& typed, bool floating)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // Sign, whole part (plain digits or grouped by three), then the decimals.
    static const QRegularExpression integer(
        QStringLiteral("^([+-]?)([0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)$"));
    // Both parts are optional here, so ".5" and "5." match; empty ones are sorted out below.
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?)([0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)?(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = (floating ? decimal : integer).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2).remove(QLatin1Char(','));
    const QString fraction = floating ? m.captured(3) : QString();
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt; // "-", ".", "-."
    // ".5" becomes "0.5"; "-1,234.50" becomes "-1234.50", and a "+" sign is dropped.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString sign = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    QString plain = sign + whole;
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    if (!floating) {
        bool ok = false;
        // "9223372036854775808" is refused for an integer column.
        plain.toLongLong(&ok);
        if (!ok)
            return std::nullopt; // beyond 64 bits
    }
    return plain;
}

QString CellNumber::refusedText(const QString& typed, bool floating)
{
    const QString kind = floating ? QStringLiteral("숫자(소수 포함)") : QStringLiteral("정수");
    return QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다. 이 칸에는 %2만 입력할 수 "
                          "있습니다.")
        .arg(typed.trimmed(), kind);
}

} // namespace orvel
