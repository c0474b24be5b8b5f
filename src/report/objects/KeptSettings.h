#pragma once

// Settings of a template element the reader kept as it is (a special object, a highlight),
// read leniently from its attributes (a damaged value reads as its default).

#include "report/model/ReportModel.h"

namespace orvel::report::objects
{

/// Typed reading of kept attributes by name.
class KeptSettings
{
public:
    explicit KeptSettings(const KeptXml& kept) : m_kept(kept) {}

    bool has(const char* name) const { return m_kept.hasAttribute(QLatin1String(name)); }
    /// The attribute's text; fallback when it is missing.
    QString text(const char* name, const QString& fallback = {}) const;
    /// True/False (also 1/0); fallback when missing or unreadable.
    bool flag(const char* name, bool fallback) const;
    /// A template number; fallback when missing or unreadable.
    double number(const char* name, double fallback) const;
    /// A template colour (Windows colour integer or clName); fallback when missing or
    /// unreadable; clNone reads as no colour.
    QColor color(const char* name, const QColor& fallback) const;
    /// The place of the value among names (ignoring case), or a number within them;
    /// fallback otherwise.
    int choice(const char* name, const QStringList& names, int fallback) const;
    /// The Font.* attributes read as a text object's font; fallback's where missing.
    FontSpec font(const FontSpec& fallback = {}) const;

private:
    const KeptXml& m_kept;
};

} // namespace orvel::report::objects
