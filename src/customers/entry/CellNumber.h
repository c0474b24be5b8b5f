#pragma once

#include <QString>
#include <optional>

namespace orvel
{

/// Reads a number typed into a numeric grid cell. Digits with an optional sign; ","
/// separates thousands in groups of three (as the grid shows them); a floating-point
/// column also takes one "." with decimals. The result is the plain form the database
/// takes ("1,234.50" -> "1234.50"), digit for digit what was typed, never rounded.
class CellNumber
{
public:
    /// The plain form of `typed`, or nothing when it is no number of that kind. An
    /// empty (or blank) text gives an empty plain form: the cell is cleared.
    static std::optional<QString> plainForm(const QString& typed, bool floating);
    /// The message shown when `typed` is refused.
    static QString refusedText(const QString& typed, bool floating);
};

} // namespace orvel
