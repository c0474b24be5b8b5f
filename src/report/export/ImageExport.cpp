/*
 * Renders one chosen page of a prepared report to a raster image and encodes it with Qt's image
 * writer. The page and resolution are set beforehand through setPage, setDpi or setOption. write
 * then checks the page index and the pixel budget, renders through PageRenderer, and hands the
 * image to the virtual encode, which subclasses may replace. Failures leave a message in m_error.
 */
#include "report/export/ImageExport.h"

#include "report/export/ExportOptionValue.h"
#include "report/render/PageRenderer.h"

#include <QImageWriter>

namespace orvel::report
{

ImageExport::ImageExport(QByteArray format, QString extension, QString name)
    : m_format(std::move(format)), m_extension(std::move(extension)), m_name(std::move(name))
{
}

bool ImageExport::write(const PreparedReport& report, QIODevice* device)
{
    // Cleared first so that no message carries over from an earlier export.
    m_error.clear();
    if (m_page < 0 || m_page >= int(report.pages.size())) {
        m_error = QStringLiteral("there is no page %1 to export").arg(m_page + 1);
        return false;
    }
    if (!pageStarts(m_page))
        return false;
    const PreparedPage& page = report.pages[m_page];
    // 96 dpi renders at scale 1. At 300 dpi the scale is 3.125, so a 794×1123 px page needs about
    // 2481×3509 ≈ 8.7 million pixels, which is below MaxPixels.
    const double scale = m_dpi / 96.0;
    if (m_dpi <= 0 || page.widthPx() * scale * page.heightPx() * scale > MaxPixels) {
        m_error = QStringLiteral("the page image would be too large at %1 dpi").arg(m_dpi);
        return false;
    }
    const QImage img = PageRenderer(report).image(m_page, m_dpi);
    // The code treats a null image from the renderer as a memory failure.
    if (img.isNull()) {
        m_error = QStringLiteral("not enough memory for the page image");
        return false;
    }
    return encode(img, device);
}

QList<ExportOption> ImageExport::options() const
{
    return {{QStringLiteral("dpi"), QStringLiteral("해상도 (dpi)"), int(m_dpi), {}, {}}};
}

bool ImageExport::setOption(const QString& key, const QVariant& value)
{
    int dpi = 0;
    // Any other key, or a value that optionInt rejects for the bounds 10 and 600, returns false
    // before m_dpi changes.
    if (key != QLatin1String("dpi") || !optionInt(value, 10, 600, &dpi))
        return false;
    m_dpi = dpi;
    return true;
}

QList<ExportOption> JpegExport::options() const
{
    return ImageExport::options() << ExportOption{
               QStringLiteral("quality"), QStringLiteral("JPEG 품질 (1-100)"), m_quality, {}, {}};
}

bool JpegExport::setOption(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("quality"))
        return optionInt(value, 1, 100, &m_quality);
    // Every key except quality, including dpi, falls through to the base class.
    return ImageExport::setOption(key, value);
}

bool ImageExport::encode(const QImage& image, QIODevice* device)
{
    QImageWriter writer(device, m_format);
    // Quality is set only for the JPEG writer; other formats never receive it.
    if (m_format == "JPEG")
        writer.setQuality(m_quality);
    if (!writer.write(image)) {
        m_error = QStringLiteral("cannot write the %1 image: %2").arg(m_name, writer.errorString());
        return false;
    }
    return true;
}

} // namespace orvel::report
