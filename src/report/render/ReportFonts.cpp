/*
 * Builds Qt fonts from report font specs and lays text out with them the same way for measuring
 * and drawing. font caches each QFont under a lock, listing the template's family, then the
 * fixed-pitch families for a fixed-pitch name, then the Korean fallbacks. layoutText stacks
 * QTextLayout lines at a given width, and textHeight adds the gaps to that height to size boxes.
 */
#include "report/render/ReportFonts.h"

#include <QHash>
#include <QMutex>
#include <QTextLayout>

namespace orvel::report
{

QStringList ReportFonts::fallbackFamilies()
{
    return {QStringLiteral("돋움체"), QStringLiteral("DotumChe"), QStringLiteral("NanumGothic"),
            QStringLiteral("NanumGothicCoding"), QStringLiteral("NanumBarunGothic")};
}

QStringList ReportFonts::fixedPitchFamilies()
{
    // Families with Courier New's widths first, so columns land where the designer put
    // them; NanumGothicCoding then gives Hangul at about twice the Latin width.
    return {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
            QStringLiteral("Nimbus Mono PS"), QStringLiteral("NanumGothicCoding"),
            QStringLiteral("DejaVu Sans Mono")};
}

bool ReportFonts::isFixedPitch(const QString& family)
{
    // Built once, on the first call; matching ignores case, so "courier new" counts.
    static const QStringList names = fixedPitchFamilies() << QStringLiteral("Courier")
                                                          << QStringLiteral("Lucida Console")
                                                          << QStringLiteral("Consolas");
    return names.contains(family, Qt::CaseInsensitive);
}

QFont ReportFonts::font(const FontSpec& spec)
{
    static QMutex mutex;
    static QHash<QString, QFont> cache;
    // Colour and charset are left out of the key, since a QFont does not carry them.
    const QString key = spec.name + QLatin1Char('|') + QString::number(spec.pixelHeight) +
                        QLatin1Char('|') + QString::number(spec.style);
    // The lock covers both the lookup and the insert, so concurrent callers do not race on the
    // static cache.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont f;
    QStringList families{spec.name};
    if (isFixedPitch(spec.name)) {
        families << fixedPitchFamilies();
        f.setStyleHint(QFont::Monospace);
    }
    families << fallbackFamilies();
    // Drops repeats, such as Courier New named by the spec and again by the fixed-pitch list.
    families.removeDuplicates();
    f.setFamilies(families);
    f.setPixelSize(std::max(1, spec.pixelHeight));
    f.setBold(spec.style & FontSpec::Bold);
    f.setItalic(spec.style & FontSpec::Italic);
    f.setUnderline(spec.style & FontSpec::Underline);
    f.setStrikeOut(spec.style & FontSpec::StrikeOut);
    // The same layout on screen, paper and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    cache.insert(key, f);
    return f;
}

int ReportFonts::textFlags(HAlign h, VAlign v, bool wordWrap)
{
    int flags = 0;
    switch (h) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (v) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

double ReportFonts::layoutText(QTextLayout* layout, const FontSpec& spec, const QString& text,
                               double width, bool wordWrap, HAlign align)
{
    // Lines break at word boundaries, and inside a word only when it is wider than a line.
    QString t = text;
    // QTextLayout breaks lines at U+2028 rather than at '\n', so hard breaks become line
    // separators.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout->setText(t);
    layout->setFont(font(spec));
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only the horizontal part applies; callers place the block vertically from the returned
    // height.
    option.setAlignment(
        Qt::Alignment(textFlags(align, VAlign::Top, false) & Qt::AlignHorizontal_Mask));
    layout->setTextOption(option);
    double height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A width of at least 1 lets a zero or negative width still lay out, with wrapped text
        // breaking as often as it must.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout->endLayout();
    return height;
}

double ReportFonts::textHeight(const FontSpec& spec, const QString& text, double width, double gapX,
                               double gapY, bool wordWrap)
{
    // Empty text still takes one line of the font, so an empty box keeps a line's height.
    if (text.isEmpty())
        return QFontMetricsF(font(spec)).height() + 2 * gapY;
    QTextLayout layout;
    // E.g. a width of 100 with gapX 2 and gapY 1 lays out in 96 and adds 2.
    return layoutText(&layout, spec, text, width - 2 * gapX, wordWrap, HAlign::Left) + 2 * gapY;
}

} // namespace orvel::report
