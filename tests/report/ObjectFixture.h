#pragma once

// Fixtures of the special-object tests: templates from fixtures/objects/ prepared with their
// data, found again by object name, and pixel checks of the pages they draw.

#include "report/Report.h"
#include "report/data/CsvDataSource.h"
#include "report/template/TemplateFormat.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <memory>

namespace orvel::report::test
{

inline const QString FixtureDir = QStringLiteral(REPORT_TEST_DATA "/fixtures/objects/");

/// A fixture template prepared with its CSV file (if it has one) as RPTDB.
struct Fixture {
    Report report;
    std::unique_ptr<CsvDataSource> data;

    explicit Fixture(const QString& name)
    {
        TemplateFormat format;
        auto t = format.readFile(FixtureDir + name + QStringLiteral(".fr3"));
        if (!t)
            qFatal("fixture %s: %s", qPrintable(name), qPrintable(format.errorString()));
        report.reportTemplate() = *t;
        const QString csv = FixtureDir + name + QStringLiteral(".RPTDB.csv");
        if (QFile::exists(csv)) {
            QString error;
            data.reset(CsvDataSource::fromFile(csv, &error));
            if (!data)
                qFatal("fixture data: %s", qPrintable(error));
            report.setDataSource(data.get(), QStringLiteral("RPTDB"));
        }
        report.prepare();
    }

    const PreparedReport& prepared() const { return report.prepared(); }
    const PreparedPage& page() const { return report.prepared().pages.at(0); }
    const ItemStyle& style(const PreparedItem& item) const
    {
        return report.prepared().styles.at(item.style);
    }

    /// The template box of an object, by name.
    QRectF box(const QString& name) const
    {
        for (const ReportPage& p : report.reportTemplate().pages)
            for (const Band& b : p.bands)
                for (const ReportObject& o : b.objects)
                    if (o.name == name)
                        return QRectF(o.left, o.top, o.width, o.height);
        qFatal("no object %s", qPrintable(name));
    }

    /// The item of a kind whose box is the object's, placed with its band at origin.
    const PreparedItem* item(const QString& name, QPointF origin,
                             std::initializer_list<PreparedItem::Kind> kinds) const
    {
        const QRectF want = box(name).translated(origin);
        for (const PreparedItem& it : page().items)
            if (std::find(kinds.begin(), kinds.end(), it.kind) != kinds.end() &&
                std::abs(it.rect.left() - want.left()) < 0.5 &&
                std::abs(it.rect.top() - want.top()) < 0.5 &&
                std::abs(it.rect.width() - want.width()) < 1.5)
                return &it;
        return nullptr;
    }

    /// Where the band holding a text item starts: the text's position less its object's.
    QPointF originOfText(const QString& text, const QString& objectName) const
    {
        for (const PreparedItem& it : page().items)
            if (it.kind == PreparedItem::Text && it.text == text)
                return it.rect.topLeft() - box(objectName).topLeft();
        qFatal("no text %s", qPrintable(text));
    }
};

inline QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

inline bool near(QRgb pixel, const QColor& want, int tolerance)
{
    return std::abs(qRed(pixel) - want.red()) <= tolerance &&
           std::abs(qGreen(pixel) - want.green()) <= tolerance &&
           std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

inline bool isInk(QRgb pixel)
{
    return qRed(pixel) < 170 || qGreen(pixel) < 170 || qBlue(pixel) < 170;
}

/// The pixel of an image at dpi under a point given in template pixels.
inline QRgb pixelAt(const QImage& image, QPointF p, double dpi)
{
    const double s = dpi / 96.0;
    return image.pixel(int(p.x() * s), int(p.y() * s));
}

} // namespace orvel::report::test
