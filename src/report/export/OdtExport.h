#pragma once

#include "report/export/DocumentExport.h"

namespace orvel::report
{

/// OpenDocument text (.odt): the pages laid out as tables (see DocumentLayout.h), each
/// report page on a page of its own paper through a master page per paper, pictures in
/// the package's Pictures folder.
class OdtExport : public DocumentExport
{
public:
    QString name() const override { return QStringLiteral("OpenDocument Text"); }
    QString extension() const override { return QStringLiteral("odt"); }
    bool write(const PreparedReport& report, QIODevice* device) override;

    /// Text as the content of a paragraph: XML escaped, runs of spaces as text:s, tabs
    /// as text:tab, newlines as text:line-break; characters XML cannot hold left out.
    static QString paragraphText(const QString& text);
};

} // namespace orvel::report
