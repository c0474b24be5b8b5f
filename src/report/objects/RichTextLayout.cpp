/*
 * Lays out a rich document in a QTextDocument measured on a 1×1 image set to 96 dpi, so point
 * sizes resolve the same whether the result is measured or drawn. The constructor fixes the
 * default font, wrap mode and width, then inserts one block per paragraph and text or images per
 * run. At that stage pictures are only named and sized. height and width read the finished layout;
 * draw first decodes and attaches the pictures once through loadPictures, then paints at the
 * origin.
 */
#include "report/objects/RichTextLayout.h"

#include "report/objects/RichPicture.h"
#include "report/render/ReportFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace orvel::report::objects
{

namespace
{

// 3780 dots per metre × 0.0254 metres per inch ≈ 96.0 dots per inch.
constexpr int DotsPerMeter96 = 3780; // 96 dpi
const QChar PictureMark(0xFFFC);

// The run's own family comes first, then the report's fallback families; an empty family gives
// only the fallbacks.
QStringList families(const QString& first)
{
    QStringList list;
    if (!first.isEmpty())
        list << first;
    list << ReportFonts::fallbackFamilies();
    return list;
}

QTextCharFormat charFormat(const RichRun& run)
{
    QTextCharFormat f;
    f.setFontFamilies(families(run.font));
    f.setFontPointSize(run.pointSize);
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    f.setFontStrikeOut(run.strike);
    // The same layout on screen, paper and PDF, as for plain texts.
    f.setFontHintingPreference(QFont::PreferNoHinting);
    f.setFontKerning(false);
    // An invalid colour means automatic and is drawn black. The background is set only when it is
    // valid, so otherwise no fill is drawn.
    f.setForeground(run.color.isValid() ? run.color : QColor(Qt::black));
    if (run.background.isValid())
        f.setBackground(run.background);
    return f;
}

QTextBlockFormat blockFormat(const RichParagraph& p)
{
    QTextBlockFormat f;
    switch (p.align) {
    case HAlign::Left:
        // AlignAbsolute keeps left and right from swapping in right-to-left text.
        f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case HAlign::Right:
        f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case HAlign::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case HAlign::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    f.setLeftMargin(p.leftIndent);
    f.setRightMargin(p.rightIndent);
    f.setTextIndent(p.firstIndent);
    f.setTopMargin(p.spaceBefore);
    f.setBottomMargin(p.spaceAfter);
    return f;
}

} // namespace

RichTextLayout::RichTextLayout(const RichDocument& doc, double width)
    : m_device(1, 1, QImage::Format_RGB32)
{
    m_device.setDotsPerMeterX(DotsPerMeter96);
    m_device.setDotsPerMeterY(DotsPerMeter96);
    m_doc.setUndoRedoEnabled(false);
    m_doc.documentLayout()->setPaintDevice(&m_device);
    // With no document margin, the height measures the text alone; the gaps around it belong to
    // the caller.
    m_doc.setDocumentMargin(0);
    QFont base;
    base.setFamilies(families(QString()));
    base.setPointSizeF(12);
    base.setHintingPreference(QFont::PreferNoHinting);
    base.setKerning(false);
    m_doc.setDefaultFont(base);
    // Lines break at word boundaries, and inside a word only when it is wider than a line.
    QTextOption option = m_doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_doc.setDefaultTextOption(option);
    // A width below one pixel is raised to one, so the layout always has some width to wrap into.
    m_doc.setTextWidth(std::max(1.0, width));

    QTextCursor cursor(&m_doc);
    cursor.beginEditBlock();
    bool first = true;
    for (const RichParagraph& p : doc.paragraphs) {
        // Each block takes the look of its first run as its block character format, so an empty
        // paragraph still gets that run's line height.
        const QTextCharFormat mark = charFormat(p.runs.empty() ? RichRun() : p.runs.front());
        // A new document already holds one block, so the first paragraph formats that block
        // instead of inserting another, which would add an empty line on top.
        if (first) {
            cursor.setBlockFormat(blockFormat(p));
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(blockFormat(p), mark);
        }
        for (const RichRun& run : p.runs) {
            if (run.isPicture())
                insertPicture(&cursor, run);
            else if (!run.text.isEmpty())
                cursor.insertText(QString(run.text).remove(PictureMark), charFormat(run));
        }
    }
    cursor.endEditBlock();
}

void RichTextLayout::insertPicture(QTextCursor* cursor, const RichRun& run)
{
    // The layout takes the size from the format; the picture is decoded only to draw it.
    const QString name = QStringLiteral("rich-picture:%1").arg(m_pictures.size());
    // Names are numbered in insertion order, so each picture run gets its own resource.
    m_pictures.emplace_back(QUrl(name), run.image);
    QTextImageFormat format;
    format.merge(charFormat(run));
    format.setName(name);
    format.setWidth(run.imageWidth);
    format.setHeight(run.imageHeight);
    // One image is inserted per mark, at least one, and all of them share the run's resource and
    // size.
    for (qsizetype i = 0; i < std::max<qsizetype>(1, run.text.count(PictureMark)); ++i)
        cursor->insertImage(format);
}

void RichTextLayout::loadPictures() const
{
    // The flag is set before decoding starts, so each layout decodes its pictures at most once
    // however often it is drawn.
    if (m_picturesLoaded)
        return;
    m_picturesLoaded = true;
    for (const auto& [url, bytes] : m_pictures) {
        QImage image = richpicture::decode(bytes);
        if (image.isNull()) { // damaged: its place stays empty
            image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        m_doc.addResource(QTextDocument::ImageResource, url, image);
    }
}

double RichTextLayout::height() const
{
    return m_doc.documentLayout()->documentSize().height();
}

double RichTextLayout::width() const
{
    // This is the width of the widest laid-out line, which can be less than the text width.
    return m_doc.idealWidth();
}

void RichTextLayout::draw(QPainter* painter, const QPointF& origin) const
{
    loadPictures();
    painter->save();
    painter->translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    // The palette's text colour is fixed to black, so drawing does not follow the application's
    // palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc.documentLayout()->draw(painter, context);
    painter->restore();
}

} // namespace orvel::report::objects
