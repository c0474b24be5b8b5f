/*
 * Shared parts of report exporters. These are writing a whole byte buffer, which reports an error
 * on a short write, and picking an exporter by file extension. They also include the list of
 * extensions offered and the per-page progress check that lets the caller stop an export.
 */
#include "report/export/ReportExport.h"

#include "report/export/CsvExport.h"
#include "report/export/DotMatrixExport.h"
#include "report/export/Excel2003Export.h"
#include "report/export/GifExport.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "report/export/OdsExport.h"
#include "report/export/OdtExport.h"
#include "report/export/PdfExport.h"
#include "report/export/RtfExport.h"
#include "report/export/SimpleTextExport.h"
#include "report/export/TextExport.h"
#include "report/export/TiffExport.h"
#include "report/export/XlsxExport.h"

namespace orvel::report
{

bool ReportExport::writeAll(QIODevice* device, const QByteArray& bytes)
{
    // A short write counts as a failure, and the message names the format and the device's error.
    if (device->write(bytes) != bytes.size()) {
        m_error =
            QStringLiteral("cannot write the %1 output: %2").arg(name(), device->errorString());
        return false;
    }
    return true;
}

std::unique_ptr<ReportExport> ReportExport::forExtension(const QString& extension)
{
    // Matching ignores case. htm, jpeg and tiff are aliases for html, jpg and tif, xml gives the
    // Excel 2003 exporter, and an unknown extension returns nullptr.
    const QString e = extension.toLower();
    if (e == QLatin1String("pdf"))
        return std::make_unique<PdfExport>();
    if (e == QLatin1String("csv"))
        return std::make_unique<CsvExport>();
    if (e == QLatin1String("html") || e == QLatin1String("htm"))
        return std::make_unique<HtmlExport>();
    if (e == QLatin1String("txt"))
        return std::make_unique<TextExport>();
    if (e == QLatin1String("png"))
        return std::make_unique<PngExport>();
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg"))
        return std::make_unique<JpegExport>();
    if (e == QLatin1String("bmp"))
        return std::make_unique<BmpExport>();
    if (e == QLatin1String("gif"))
        return std::make_unique<GifExport>();
    if (e == QLatin1String("tif") || e == QLatin1String("tiff"))
        return std::make_unique<TiffExport>();
    if (e == QLatin1String("prn"))
        return std::make_unique<DotMatrixExport>();
    if (e == QLatin1String("xlsx"))
        return std::make_unique<XlsxExport>();
    if (e == QLatin1String("rtf"))
        return std::make_unique<RtfExport>();
    if (e == QLatin1String("odt"))
        return std::make_unique<OdtExport>();
    if (e == QLatin1String("xml"))
        return std::make_unique<Excel2003Export>();
    if (e == QLatin1String("ods"))
        return std::make_unique<OdsExport>();
    return nullptr;
}

QStringList ReportExport::extensions()
{
    // One spelling per format. The aliases htm, jpeg and tiff are accepted by forExtension but not
    // listed here.
    return {QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("txt"),
            QStringLiteral("csv"), QStringLiteral("png"),  QStringLiteral("jpg"),
            QStringLiteral("bmp"), QStringLiteral("gif"),  QStringLiteral("tif"),
            QStringLiteral("prn"), QStringLiteral("xlsx"), QStringLiteral("rtf"),
            QStringLiteral("odt"), QStringLiteral("xml"),  QStringLiteral("ods")};
}

bool ReportExport::pageStarts(int page)
{
    // The callback receives the page index and returns false to stop. Without a callback, an
    // export is never cancelled, and each call sets m_cancelled afresh.
    m_cancelled = m_progress && !m_progress(page);
    if (m_cancelled)
        m_error = QStringLiteral("the export was stopped");
    return !m_cancelled;
}

} // namespace orvel::report
