#pragma once

#include "report/export/ExportOptionValue.h"
#include "report/export/ReportExport.h"

namespace orvel::report
{

/// The settings the word-processor exports share: pictures on or off, and whether each
/// report page starts a new page of the document.
class DocumentExport : public ReportExport
{
public:
    void setPictures(bool on) { m_pictures = on; }
    void setPageBreaks(bool on) { m_breaks = on; }
    bool pictures() const { return m_pictures; }
    bool pageBreaks() const { return m_breaks; }

    QList<ExportOption> options() const override
    {
        return {{QStringLiteral("pictures"), QStringLiteral("그림 포함"), m_pictures, {}, {}},
                {QStringLiteral("breaks"), QStringLiteral("페이지마다 새 쪽"), m_breaks, {}, {}}};
    }
    bool setOption(const QString& key, const QVariant& value) override
    {
        if (key == QLatin1String("pictures"))
            return optionBool(value, &m_pictures);
        if (key == QLatin1String("breaks"))
            return optionBool(value, &m_breaks);
        return false;
    }

private:
    bool m_pictures = true;
    bool m_breaks = true;
};

} // namespace orvel::report
