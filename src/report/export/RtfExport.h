#pragma once

#include "report/export/DocumentExport.h"

#include <QByteArray>

namespace orvel::report
{

/// Rich Text Format: every page a section with its own paper and margins, its items laid
/// out as table rows (see DocumentLayout.h), Korean fonts in charset 129, pictures as PNG.
/// Written page by page to the device.
class RtfExport : public DocumentExport
{
public:
    QString name() const override { return QStringLiteral("RTF"); }
    QString extension() const override { return QStringLiteral("rtf"); }
    bool write(const PreparedReport& report, QIODevice* device) override;

    /// Text in RTF: ASCII as is with \ { } escaped, newlines as \line, tabs as \tab, other
    /// control characters left out, everything else as \uN? per UTF-16 unit.
    static QByteArray escape(const QString& text);
};

} // namespace orvel::report
