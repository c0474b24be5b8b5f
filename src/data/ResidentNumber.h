#pragma once

#include <QString>

namespace orvel
{

/// Masking of resident registration numbers (the `jumin` column) for display and print.
///
/// A deployment may forbid showing them whole; the switch is process-wide because it
/// is a policy of the installation, read once at start.
namespace residentnumber
{

/// "900101-1234567" or "9001011234567" becomes "900101-1******". Any other text keeps
/// its first seven digits and every later digit becomes "*", so no full number survives.
QString mask(const QString& text);

/// Whether a result field holds resident numbers (the customer column `jumin`).
bool isField(const QString& fieldName);

/// Whether numbers are shown masked (deployment [Privacy] MaskResidentNumbers; off unless set).
bool masked();
void setMasked(bool on);

/// The text to show for a field's value: masked when masking is on and the field holds
/// resident numbers, else the value as it is.
QString shown(const QString& fieldName, const QString& value);

} // namespace residentnumber
} // namespace orvel
