#pragma once

// Conversions between the texts of dialog controls in templates and scripts and their values:
// line lists, dates and modal results.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvel::report::dialogvalues
{

/// Lines of a list or memo text separated by CR/LF, CR or LF; the line end after the last
/// line adds no empty line. At most maxLines are kept.
QStringList splitLines(const QString& text, int maxLines);
/// Lines joined with CR/LF, as scripts see a list's or memo's text.
QString joinLines(const QStringList& lines);

/// A date from a day number since 1899-12-30 (the fraction is the time of day) or from a
/// date text (ISO, yyyy.MM.dd, yyyy/MM/dd or the locale's short date); invalid otherwise.
QDate dateFromText(const QString& text);
/// A date from a script value: a date, a date and time, a day number or a date text.
QDate dateFromValue(const QVariant& value);
/// The text a date edit shows and scripts read.
QString dateText(QDate date);

/// A modal result from its number (0 to 10) or its name ("mrOk", "mrCancel" ...); false for
/// anything else.
bool modalResultFromText(const QString& text, int* result);

/// A number from a script value (a number or a text reading as one); false otherwise.
bool numberFromValue(const QVariant& value, double* number);
/// Text from a script value: a text or a number; false for anything else.
bool textFromValue(const QVariant& value, QString* text);

} // namespace orvel::report::dialogvalues
