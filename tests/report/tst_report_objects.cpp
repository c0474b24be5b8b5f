// Special objects of templates from other offices: gradients, check boxes, bar codes, OLE
// pictures and dot-matrix pages, prepared from hand-written fixtures, drawn and checked by
// pixels (bar codes read back by zbarimg), and kept through the template and .fp3 formats.
#include "ObjectFixture.h"
#include "report/objects/EmbeddedPicture.h"
#include "report/objects/RowValue.h"
#include "report/prepared/PreparedFormat.h"
#include "report/render/BarcodeSymbol.h"
#include "report/render/PageRenderer.h"
#include "report/render/ReportFonts.h"
#include "report/template/TemplateFormat.h"

#include <QBuffer>
#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;
using namespace orvel::report::test;

namespace
{

// Saves the image to the given path, runs zbarimg on it and returns what it printed. The callers
// compare this text directly with the expected one, so a symbol that does not decode shows up as a
// mismatched string rather than as an error of its own.
QString zbar(const QImage& image, const QString& path)
{
    // zbarimg reads from a path. Each caller passes its own file name, so rows do not overwrite
    // one another's files.
    image.save(path);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // Waits at most 30 seconds. The result is not checked, so after a timeout only the output read
    // so far is returned.
    p.waitForFinished(30000);
    // --raw prints only the decoded data and -q drops zbarimg's summary. Trimming removes the
    // trailing newline, so the result can equal plain text such as "A1".
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Writes the image into memory in the given format. The picture-search rows use this to build
// blobs without temporary files.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 3 x 2 image of one colour. Pixel (1,1) lies inside it, so the colour checks read that pixel
// whatever format the image went through.
QImage solid(QColor color)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

// Drives each special object through its fixture and checks the prepared items, the rendered
// pixels and the serialized forms. m_dir holds the PNG files handed to zbarimg; QTemporaryDir
// removes them when the test object is destroyed.
class TstReportObjects : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Each row names a gradient object, a point given as a fraction of that object's box, and the
    // colour expected there. The colour is mix(red, blue, t), where t = 0 is the begin colour
    // (red) and t = 1 the end colour (blue).
    void gradientsFillTheirBoxInTheirDirection_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPointF>("at"); // fraction of the box
        QTest::addColumn<QColor>("colour");
        const QColor red(255, 0, 0), blue(0, 0, 255);
        // The row name carries the object and the point, so a failing row shows where it sampled.
        auto row = [&](const char* object, double x, double y, double t) {
            QTest::addRow("%s at %.2f,%.2f", object, x, y)
                << QString::fromLatin1(object) << QPointF(x, y) << mix(red, blue, t);
        };
        // Horizontal: left to right; vertical: top to bottom.
        row("GHorizontal", 0.01, 0.5, 0.01);
        // For GHorizontal t follows x alone: the point (0.5, 0.1) expects the halfway colour even
        // though it sits near the top.
        row("GHorizontal", 0.5, 0.1, 0.5);
        row("GHorizontal", 0.99, 0.9, 0.99);
        // For GVertical t follows y alone, from 0.02 at the top to 0.98 at the bottom.
        row("GVertical", 0.5, 0.02, 0.02);
        row("GVertical", 0.1, 0.5, 0.5);
        row("GVertical", 0.9, 0.98, 0.98);
        // Elliptic: the end colour in the centre, the begin colour from the ellipse out.
        row("GElliptic", 0.5, 0.5, 1);
        // Halfway from the centre to the left edge: the normalised distance is 0.25 / 0.5 = 0.5,
        // so t = 0.5.
        row("GElliptic", 0.25, 0.5, 0.5);
        row("GElliptic", 0.5, 0.25, 0.5);
        // On the diagonal the distance from the centre is sqrt(0.25² + 0.25²) / 0.5 = sqrt(0.5) ≈
        // 0.707, so t ≈ 0.293.
        row("GElliptic", 0.25, 0.25, 1 - std::sqrt(0.5));
        // The corner lies outside the inscribed ellipse, so the begin colour is expected with no
        // further fading.
        row("GElliptic", 0.03, 0.03, 0);
        // Rectangle: the same along rectangles of the box's shape.
        row("GRectangle", 0.5, 0.5, 1);
        row("GRectangle", 0.25, 0.5, 0.5);
        row("GRectangle", 0.5, 0.75, 0.5);
        row("GRectangle", 0.25, 0.25, 0.5);
        // At (0.1, 0.2) the distances are 0.4 and 0.3. The larger one gives 1 − 0.8 = 0.2. The
        // next row, at (0.8, 0.9), gives 0.2 the same way.
        row("GRectangle", 0.1, 0.2, 0.2);
        row("GRectangle", 0.8, 0.9, 0.2);
        // Centre bands: the end colour along the middle line, the begin colour at the sides.
        row("GVertCenter", 0.5, 0.02, 0.04);
        row("GVertCenter", 0.1, 0.5, 1);
        row("GVertCenter", 0.5, 0.25, 0.5);
        row("GVertCenter", 0.9, 0.98, 0.04);
        // GHorizCenter mirrors this along x: x = 0.02 gives 0.04 and x = 0.5 gives 1, whatever y
        // is.
        row("GHorizCenter", 0.02, 0.5, 0.04);
        row("GHorizCenter", 0.5, 0.1, 1);
        row("GHorizCenter", 0.75, 0.5, 0.5);
        row("GHorizCenter", 0.98, 0.5, 0.04);
        // No colours or style given: white to grey, left to right.
        QTest::addRow("defaults, left")
            << "GDefault" << QPointF(0.02, 0.5) << QColor(250, 250, 250);
        QTest::addRow("defaults, right")
            << "GDefault" << QPointF(0.98, 0.5) << QColor(130, 130, 130);
    }

    // Finds the named gradient relative to the "Gradient styles" title, turns the fractional point
    // into report coordinates and compares the pixel there within a tolerance of 14.
    void gradientsFillTheirBoxInTheirDirection()
    {
        QFETCH(QString, object);
        QFETCH(QPointF, at);
        QFETCH(QColor, colour);
        // The fixture and the 192 dpi page are static. Every data row therefore shares one
        // prepared report and one rendering, built on the first row.
        static const Fixture f(QStringLiteral("gradients"));
        static const QImage image = PageRenderer(f.prepared()).image(0, 192);
        const QPointF origin = f.originOfText(QStringLiteral("Gradient styles"), "Title");
        const PreparedItem* item = f.item(object, origin, {PreparedItem::Gradient});
        QVERIFY(item);
        // For a rect of 200 x 100 at (10, 20) and a point of (0.25, 0.5), p becomes (60, 70).
        const QPointF p = item->rect.topLeft() +
                          QPointF(at.x() * item->rect.width(), at.y() * item->rect.height());
        const QRgb pixel = pixelAt(image, p, 192);
        // On failure the message gives both colours by name, so the size of the miss can be read
        // off.
        QVERIFY2(near(pixel, colour, 14),
                 qPrintable(
                     QStringLiteral("%1 instead of %2").arg(QColor(pixel).name(), colour.name())));
    }

    // Compares a framed gradient (GHorizCenter) with an unframed one (GVertCenter) at points 4
    // units right of each box's top-left corner. At those points both gradients are still close to
    // their begin colour.
    void gradientFrameIsDrawn()
    {
        const Fixture f(QStringLiteral("gradients"));
        const QImage image = PageRenderer(f.prepared()).image(0, 192);
        const QPointF origin = f.originOfText(QStringLiteral("Gradient styles"), "Title");
        const PreparedItem* framed = f.item("GHorizCenter", origin, {PreparedItem::Gradient});
        const PreparedItem* plain = f.item("GVertCenter", origin, {PreparedItem::Gradient});
        QVERIFY(framed && plain);
        // Near the top left corner the begin colour (red) shows, except where the frame runs.
        auto at = [&](const PreparedItem* it, double dy) {
            // dy moves down from the top edge. dy = 0 falls on the frame line, and 1.5 falls just
            // below it, inside the fill.
            return pixelAt(image, it->rect.topLeft() + QPointF(4, dy), 192);
        };
        // On the framed box the top edge is dark, and 1.5 units lower it is red again. The wider
        // tolerances allow for the line edge and the gradient's slope.
        QVERIFY(near(at(framed, 0), Qt::black, 20));
        QVERIFY(near(at(framed, 1.5), QColor(255, 0, 0), 30));
        // The unframed box shows red even 0.8 units below its edge, so the dark line above belongs
        // to the frame alone.
        QVERIFY(near(at(plain, 0.8), QColor(255, 0, 0), 30));
    }

    // Each states string has one character per check box, in the order of the loop below, with '1'
    // for ticked. "Never" is always 0 and "Always" is always 1. For example, Kim's "111101" ticks
    // all four field-driven boxes.
    void checkBoxesFollowTheirRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("states"); // Paid, Large, PaidPlus, PaidLines, Never, Always
        QTest::addRow("Y, amount over 100") << "Kim"
                                            << "111101";
        QTest::addRow("N, small amount") << "Lee"
                                         << "000001";
        QTest::addRow("1, zero amount") << "Park"
                                        << "101101";
        QTest::addRow("0, large amount") << "Choi"
                                         << "010001";
        QTest::addRow("true, no amount") << "Jung"
                                         << "101101";
        QTest::addRow("empty field") << "Han"
                                     << "000001";
    }

    // Joins the text of the six check-box items in the row of the given name into one string, so
    // the whole row is compared at once.
    void checkBoxesFollowTheirRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, states);
        static const Fixture f(QStringLiteral("checkboxes"));
        const QPointF origin = f.originOfText(name, "Name");
        QString got;
        for (const char* object : {"Paid", "Large", "PaidPlus", "PaidLines", "Never", "Always"}) {
            const PreparedItem* it =
                f.item(QString::fromLatin1(object), origin, {PreparedItem::CheckBox});
            // QVERIFY2 returns from the test, so the first missing box stops the row and is named
            // in the message.
            QVERIFY2(it, object);
            got += it->text;
        }
        QCOMPARE(got, states);
    }

    // Ink points must come out dark and paper points white. Both are fractions of the centred
    // square in which the mark is drawn, not of the item's whole rect.
    void checkMarksAreDrawnAsTheirStyle_data()
    {
        QTest::addColumn<QString>("name"); // the row: Kim is ticked everywhere, Lee nowhere
        QTest::addColumn<QString>("object");
        QTest::addColumn<QList<QPointF>>("ink");   // points of the box's square, 0..1
        QTest::addColumn<QList<QPointF>>("paper"); // points that stay white
        using P = QList<QPointF>;
        // The tick's strokes pass through the listed ink points while its centre stays white,
        // which tells a check apart from a cross.
        QTest::addRow("csCheck") << "Kim"
                                 << "Paid" << P{{0.4232, 0.82}, {0.6216, 0.5}}
                                 << P{{0.5, 0.5}, {0.25, 0.25}, {0.8, 0.8}};
        QTest::addRow("csCross, the default")
            << "Kim"
            << "Always" << P{{0.5, 0.5}, {0.3, 0.3}, {0.7, 0.3}} << P{{0.5, 0.25}, {0.1, 0.1}};
        QTest::addRow("csPlus") << "Kim"
                                << "PaidPlus" << P{{0.5, 0.5}, {0.25, 0.5}, {0.5, 0.75}}
                                << P{{0.3, 0.3}, {0.7, 0.7}};
        QTest::addRow("csLineCross")
            << "Kim"
            << "PaidLines" << P{{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.1}} << P{{0.5, 0.25}, {0.25, 0.5}};
        // An empty unchecked style draws nothing. Even the point on the tick's stroke must stay
        // white.
        QTest::addRow("usEmpty") << "Lee"
                                 << "Paid" << P{}
                                 << P{{0.5, 0.5}, {0.3, 0.3}, {0.25, 0.5}, {0.4232, 0.82}};
        QTest::addRow("usCross") << "Lee"
                                 << "Large" << P{{0.5, 0.5}, {0.3, 0.7}} << P{{0.5, 0.25}};
        QTest::addRow("usLineCross")
            << "Lee"
            << "PaidPlus" << P{{0.5, 0.5}, {0.1, 0.9}} << P{{0.5, 0.25}, {0.25, 0.5}};
        QTest::addRow("usMinus") << "Lee"
                                 << "PaidLines" << P{{0.5, 0.5}, {0.25, 0.5}}
                                 << P{{0.5, 0.25}, {0.3, 0.3}};
        // The Never box stays unchecked on Kim's row, where the other boxes are ticked, and shows
        // its unchecked minus.
        QTest::addRow("Checked=False, usMinus") << "Kim"
                                                << "Never" << P{{0.5, 0.5}} << P{{0.5, 0.3}};
    }

    // Renders the check-box page once at 288 dpi and samples the listed points of one box's mark.
    void checkMarksAreDrawnAsTheirStyle()
    {
        QFETCH(QString, name);
        QFETCH(QString, object);
        QFETCH(QList<QPointF>, ink);
        QFETCH(QList<QPointF>, paper);
        static const Fixture f(QStringLiteral("checkboxes"));
        static const QImage image = PageRenderer(f.prepared()).image(0, 288);
        const PreparedItem* it =
            f.item(object, f.originOfText(name, "Name"), {PreparedItem::CheckBox});
        QVERIFY(it);
        // The mark occupies the largest square centred in the rect. A rect of 30 x 20 centred at
        // (50, 40) gives the square (40, 30) to (60, 50), and u = (0.5, 0.25) samples (50, 35).
        const double side = std::min(it->rect.width(), it->rect.height());
        QRectF square(0, 0, side, side);
        square.moveCenter(it->rect.center());
        auto at = [&](QPointF u) { return pixelAt(image, square.topLeft() + u * side, 288); };
        for (const QPointF& u : ink)
            QVERIFY2(isInk(at(u)),
                     qPrintable(QStringLiteral("no mark at %1,%2").arg(u.x()).arg(u.y())));
        for (const QPointF& u : paper)
            QVERIFY2(!isInk(at(u)),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(u.x()).arg(u.y())));
        // Only the Paid box on a ticked row checks colour. Its mark must be clearly green rather
        // than black.
        if (object == QLatin1String("Paid") && !ink.isEmpty()) {
            const QRgb mark = at(ink.first());
            QVERIFY2(qGreen(mark) > qRed(mark) + 40, "the mark is in its CheckColor");
        }
    }

    // Booleans, numbers and texts are listed with the tick each should give. Non-zero numbers,
    // numeric text such as "-3", and the words Y, t, Yes (with surrounding spaces) and 예 tick the
    // box. Zero, "0.0", N, other words, the empty string and a null value do not.
    void rowValuesTickACheckBox_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ticked");
        QTest::addRow("true") << QVariant(true) << true;
        QTest::addRow("false") << QVariant(false) << false;
        QTest::addRow("number") << QVariant(2.5) << true;
        QTest::addRow("zero") << QVariant(0) << false;
        QTest::addRow("Y") << QVariant("Y") << true;
        QTest::addRow("t") << QVariant("t") << true;
        QTest::addRow("Yes") << QVariant(" Yes ") << true;
        QTest::addRow("예") << QVariant("예") << true;
        QTest::addRow("text number") << QVariant("-3") << true;
        QTest::addRow("text zero") << QVariant("0.0") << false;
        QTest::addRow("N") << QVariant("N") << false;
        QTest::addRow("other word") << QVariant("maybe") << false;
        QTest::addRow("empty") << QVariant("") << false;
        QTest::addRow("null") << QVariant() << false;
    }

    void rowValuesTickACheckBox()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, ticked);
        // Tests the conversion alone, with no fixture or rendering.
        QCOMPARE(objects::RowValue::isTrue(value), ticked);
    }

    // Each row finds its band by the text of that band's Code 39 object, then expects the named
    // object there to decode to the given text. The second row's EAN-8 and UPC-A expect the same
    // values as the first; its EAN-13 is missing because it cannot be encoded, which the next test
    // covers.
    void barcodesDecodeToTheirRowsData_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("code39"); // the row, by its Code 39 text
        QTest::addColumn<QString>("decoded");
        QTest::addRow("Code 39 from a field") << "Code39"
                                              << "ORVEL-2026"
                                              << "ORVEL-2026";
        QTest::addRow("Code 128 from an expression") << "Code128"
                                                     << "ORVEL-2026"
                                                     << "Orvel 123 abc";
        QTest::addRow("EAN-13 from a text, check digit added") << "Ean13"
                                                               << "ORVEL-2026"
                                                               << "5901234123457";
        QTest::addRow("EAN-8") << "Ean8"
                               << "ORVEL-2026"
                               << "96385074";
        QTest::addRow("UPC-A (read as EAN-13)") << "UpcA"
                                                << "ORVEL-2026"
                                                << "0036000291452";
        // The item holds 1234567. The drawn symbol carries an added check digit: 7·3 + 6 + 5·3 + 4
        // + 3·3 + 2 + 1·3 = 60, so the digit is 0 and the result reads 12345670.
        QTest::addRow("2 of 5 interleaved, check digit calculated") << "Itf"
                                                                    << "ORVEL-2026"
                                                                    << "12345670";
        QTest::addRow("QR, Korean") << "Qr"
                                    << "ORVEL-2026"
                                    << "서울특별시 중구 세종대로 110";
        QTest::addRow("Code 128 turned 90 degrees") << "Code128Turned"
                                                    << "ORVEL-2026"
                                                    << "Orvel 123 abc";
        QTest::addRow("second row, Code 39") << "Code39"
                                             << "A1"
                                             << "A1";
        QTest::addRow("second row, Code 128") << "Code128"
                                              << "A1"
                                              << "RowTwo";
        QTest::addRow("second row, EAN-8 with its check digit") << "Ean8"
                                                                << "A1"
                                                                << "96385074";
        QTest::addRow("second row, UPC-A with its check digit") << "UpcA"
                                                                << "A1"
                                                                << "0036000291452";
        QTest::addRow("second row, 2 of 5") << "Itf"
                                            << "A1"
                                            << "76543210";
        QTest::addRow("second row, QR") << "Qr"
                                        << "A1"
                                        << "두번째 줄";
        QTest::addRow("second row, turned") << "Code128Turned"
                                            << "A1"
                                            << "RowTwo";
    }

    // Skips when zbarimg is not on the PATH. Otherwise it cuts one symbol from a page rendered at
    // 300 dpi and checks what zbarimg reads.
    void barcodesDecodeToTheirRowsData()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbar-tools are not installed");
        QFETCH(QString, object);
        QFETCH(QString, code39);
        QFETCH(QString, decoded);
        static const Fixture f(QStringLiteral("barcodes"));
        constexpr double Dpi = 300;
        // The page is static and shared by every row; only the cut-out and the zbar run differ per
        // row.
        static const QImage page = PageRenderer(f.prepared()).image(0, Dpi);
        // The band of the row: where its Code 39 object is.
        QPointF origin;
        // The band's offset is the Code 39 item's position minus that object's position in the
        // template. If several items match, the last one wins.
        for (const PreparedItem& it : f.page().items)
            if (it.kind == PreparedItem::Barcode && it.text == code39)
                origin = it.rect.topLeft() - f.box("Code39").topLeft();
        QVERIFY(!origin.isNull());
        const PreparedItem* it = f.item(object, origin, {PreparedItem::Barcode});
        QVERIFY(it);
        // The symbol's box cut from the page, on a wide white margin.
        const double s = Dpi / 96;
        const QRect cut = QRectF(it->rect.topLeft() * s, it->rect.size() * s)
                              .toAlignedRect()
                              .adjusted(-6, -6, 6, 6);
        // The cut is pasted 40 pixels in from each edge, leaving a white quiet zone of at least 40
        // pixels around the symbol.
        QImage symbol(cut.size() + QSize(80, 80), QImage::Format_RGB32);
        symbol.fill(Qt::white);
        {
            // The painter lives only in this block, so painting has ended before the image is
            // saved for zbarimg.
            QPainter p(&symbol);
            p.drawImage(QPoint(40, 40), page.copy(cut));
        }
        // The file name joins the object and the row's text, so every row writes its own PNG.
        QCOMPARE(zbar(symbol, m_dir.filePath(QStringLiteral("%1-%2.png").arg(object, code39))),
                 decoded);
    }

    // On the second row the EAN-13 cannot encode its value. In its place there is a text item
    // whose message contains the Korean word for bar code and whose font colour is 220, 0, 0.
    void barcodeThatCannotEncodeItsRowShowsWhy()
    {
        const Fixture f(QStringLiteral("barcodes"));
        QPointF origin;
        for (const PreparedItem& it : f.page().items)
            if (it.kind == PreparedItem::Barcode && it.text == QLatin1String("A1"))
                origin = it.rect.topLeft() - f.box("Code39").topLeft();
        QVERIFY(!origin.isNull());
        // Both lookups use the object name "Ean13". Only the Text lookup finds an item, so the
        // failed code was replaced rather than drawn empty.
        QVERIFY(!f.item("Ean13", origin, {PreparedItem::Barcode}));
        const PreparedItem* reason = f.item("Ean13", origin, {PreparedItem::Text});
        QVERIFY(reason);
        QVERIFY2(reason->text.contains(QStringLiteral("바코드")), qPrintable(reason->text));
        QCOMPARE(f.style(*reason).font.color, QColor(220, 0, 0));
        // The report still printed every other code of the row, and the reason in red.
        QCOMPARE(
            std::count_if(f.page().items.begin(), f.page().items.end(),
                          [](const PreparedItem& it) { return it.kind == PreparedItem::Barcode; }),
            15);
        // At 96 dpi report units equal pixels, so the reason's rect indexes the image directly.
        const QImage image = PageRenderer(f.prepared()).image(0, 96);
        int red = 0;
        const QRect box = reason->rect.toAlignedRect();
        for (int y = box.top(); y < box.bottom(); ++y)
            for (int x = box.left(); x < box.right(); ++x) {
                const QRgb px = image.pixel(x, y);
                // A pixel counts as red when the red channel is above 150 and green and blue are
                // below 120. More than 10 such pixels show that the message was drawn in its
                // colour.
                red += qRed(px) > 150 && qGreen(px) < 120 && qBlue(px) < 120;
            }
        QVERIFY(red > 10);
    }

    // Checks that the stored style keeps the bar code options the template set.
    void barcodeStyleKeepsItsOptions()
    {
        const Fixture f(QStringLiteral("barcodes"));
        const PreparedItem* turned = nullptr;
        const PreparedItem* itf = nullptr;
        for (const PreparedItem& it : f.page().items) {
            if (it.kind != PreparedItem::Barcode)
                continue;
            // The turned symbol is recognised by its exact width of 70 units, and the ITF symbol
            // by its style variant. In each case the first item found is kept.
            if (it.rect.width() == 70 && !turned)
                turned = &it;
            if (f.style(it).variant == int(BarcodeSymbol::Kind::Interleaved2of5) && !itf)
                itf = &it;
        }
        QVERIFY(turned && itf);
        QCOMPARE(f.style(*turned).rotation, 90);
        // "text=0" keeps the human-readable line off the turned Code 128.
        QVERIFY(f.style(*turned).options.contains(QLatin1String("text=0")));
        QVERIFY(f.style(*itf).options.contains(QLatin1String("check=1")));
        // The item text keeps only the seven given digits. The check digit set by "check=1" shows
        // up only in the drawn symbol.
        QCOMPARE(itf->text, QStringLiteral("1234567"));
    }

    // A blob is paired with the colour of the picture expected inside it. An invalid colour means
    // no picture may be found.
    void embeddedPicturesAreFoundBySignature_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QColor>("colour"); // invalid: no picture
        // junk is an 8-byte header followed by 300 filler bytes and contains no picture, so every
        // picture placed after it has to be found by searching.
        const QByteArray junk =
            QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(300, '\x07');
        const QByteArray png = encoded(solid(Qt::green), "PNG");
        QTest::addRow("PNG alone") << png << QColor(Qt::green);
        QTest::addRow("PNG deep inside an OLE stream")
            << junk + png + QByteArray(50, '\0') << QColor(Qt::green);
        // The "BM" here is followed only by 'x' bytes, which do not form a bitmap, so the search
        // must move past a signature that fails to decode.
        QTest::addRow("bitmap after a stray BM")
            << junk + "BMxxxxxxxxxxxxxxxxxxxxxxxxxxxx" + encoded(solid(Qt::blue), "BMP")
            << QColor(Qt::blue);
        QTest::addRow("JPEG") << junk + encoded(solid(Qt::red), "JPG") << QColor(Qt::red);
        // A PNG followed by a BMP must give green: the first picture that decodes is the result.
        QTest::addRow("first of two pictures")
            << junk + png + encoded(solid(Qt::blue), "BMP") << QColor(Qt::green);
        QTest::addRow("no picture") << junk << QColor();
        // Many bitmap, PNG and JPEG signatures with no picture data after them must still give a
        // null image.
        QTest::addRow("signatures without pictures")
            << QByteArray("BM").repeated(500) + QByteArray("\x89PNG\r\n\x1a\n", 8) +
                   QByteArray("\xFF\xD8\xFF", 3)
            << QColor();
        // The PNG is cut to its first 30 bytes, so it cannot decode and no picture is found.
        QTest::addRow("cut-off PNG") << junk + png.left(30) << QColor();
        QTest::addRow("empty") << QByteArray() << QColor();
    }

    void embeddedPicturesAreFoundBySignature()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QColor, colour);
        // Samples pixel (1,1) of the 3 x 2 picture. The tolerance of 40 covers JPEG's lossy
        // colours.
        const QImage found = objects::findEmbeddedPicture(blob);
        QCOMPARE(found.isNull(), !colour.isValid());
        if (colour.isValid())
            QVERIFY(near(found.pixel(1, 1), colour, 40));
        // The same bytes given as hex text must give the same result, found or not found.
        QCOMPARE(objects::pictureFromHex(QString::fromLatin1(blob.toHex())).isNull(),
                 !colour.isValid());
    }

    // Renders the OLE page at 192 dpi and samples points given in report units from the "OLE
    // objects" title.
    void olePicturesPrintInTheirBoxKeepingTheirShape()
    {
        const Fixture f(QStringLiteral("ole"));
        const QImage image = PageRenderer(f.prepared()).image(0, 192);
        const QPointF o = f.originOfText(QStringLiteral("OLE objects"), "Title");
        auto px = [&](double x, double y) { return pixelAt(image, o + QPointF(x, y), 192); };
        const QColor green(0, 160, 0), blue(0, 0, 200);
        // A square picture in a 200 x 100 box: 100 x 100 in the middle, paper beside it.
        QVERIFY(near(px(100, 90), green, 10));
        QVERIFY(near(px(60, 60), green, 10));
        QVERIFY(near(px(20, 90), Qt::white, 10));
        QVERIFY(near(px(180, 90), Qt::white, 10));
        // x = 0.2 sits on the box's left edge, where the frame line runs.
        QVERIFY(near(px(0.2, 90), Qt::black, 80)); // its frame
        // The bitmap inside a metafile record, in a 120 x 100 box.
        QVERIFY(near(px(310, 90), blue, 10));
        QVERIFY(near(px(255, 90), Qt::white, 10));
        QVERIFY(near(px(365, 90), Qt::white, 10));
        // No picture: an empty frame.
        QVERIFY(near(px(400.2, 90), Qt::black, 80));
        QVERIFY(near(px(450, 40.2), Qt::black, 80));
        QVERIFY(near(px(450, 90), Qt::white, 10));
        // The prepared report holds exactly two images, one per box that has a picture.
        QCOMPARE(f.prepared().images.size(), size_t(2));
    }

    // Loads a one-page dot-matrix template and checks positions, font metrics, what is drawn in
    // the title band and the ink width on the rendered page.
    void dotMatrixPagePrintsInAFixedPitchFont()
    {
        const Fixture f(QStringLiteral("dmp"));
        QCOMPARE(f.report.reportTemplate().pages.size(), size_t(1));
        QCOMPARE(f.report.reportTemplate().pages[0].elementName, QStringLiteral("TfrxDMPPage"));
        QCOMPARE(f.prepared().pages.size(), size_t(1));
        QCOMPARE(f.page().widthMm, 210.0);
        // Positions are measured from the 10 mm margin, so the expected coordinates start at 0,0.
        const double margin = mmToPx(10);
        // Texts at their positions: the title, then a 16-pixel line per row.
        QStringList texts;
        for (const PreparedItem& it : f.page().items)
            if (it.kind == PreparedItem::Text) {
                // Each entry has the form text@x,y relative to the margin. Rows fall 16 units
                // apart, from 48 down to 80.
                texts << QStringLiteral("%1@%2,%3")
                             .arg(it.text)
                             .arg(qRound(it.rect.left() - margin))
                             .arg(qRound(it.rect.top() - margin));
                const FontSpec& font = f.style(it).font;
                QCOMPARE(font.name, ReportFonts::fixedPitchFamily());
                const QFont qfont = ReportFonts::font(font);
                QVERIFY2(QFontInfo(qfont).fixedPitch(), qPrintable(QFontInfo(qfont).family()));
                const QFontMetricsF m(qfont);
                // In a fixed-pitch font, four narrow letters are exactly as wide as four wide
                // ones.
                QCOMPARE(m.horizontalAdvance(QStringLiteral("iiii")),
                         m.horizontalAdvance(QStringLiteral("WWWW")));
                if (font.pixelHeight == 16) // 10 characters per inch
                    QVERIFY(std::abs(m.horizontalAdvance(QStringLiteral("0123456789")) - 96) < 0.5);
                // Only texts more than 100 units from the margin are bold: the amount column at x
                // = 192, and not the names or the title.
                QCOMPARE(bool(font.style & FontSpec::Bold), it.rect.left() - margin > 100);
                // A line of text fits its 16-pixel printer line: letters are not cut off.
                QVERIFY(m.height() + 2 * f.style(it).gapY <= 16.01);
            }
        QCOMPARE(texts, (QStringList{"Customer amounts@0,0", "iiiiiiii@0,48", "1@192,48",
                                     "WWWWWWWW@0,64", "20@192,64", "홍길동@0,80", "300@192,80"}));
        // The title band prints its text and its rule; the printer command prints nothing.
        int inTitle = 0;
        // The items starting within 40 units of the top are the title text and its rule. A count
        // of 2 shows the printer command produced no item.
        for (const PreparedItem& it : f.page().items)
            inTitle += it.rect.top() - margin < 40;
        QCOMPARE(inTitle, 2);

        // On the page, eight narrow letters take nearly the room of eight wide ones.
        const QImage image = PageRenderer(f.prepared()).image(0, 192);
        // Finds the first and last ink columns in a 180 x 16 unit strip at the given top. Pixels
        // are units × 2 at 192 dpi. The strip ends before the amount column at 192. With no ink
        // the result is 0.
        auto inkWidth = [&](double top) {
            int first = -1, last = -1;
            for (int x = int(margin * 2); x < int((margin + 180) * 2); ++x)
                for (int y = int((margin + top) * 2); y < int((margin + top + 16) * 2); ++y)
                    if (isInk(image.pixel(x, y))) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            return last - first;
        };
        const int narrow = inkWidth(48), wide = inkWidth(64), korean = inkWidth(80);
        // A proportional font would make eight i's far narrower than eight W's. Here they must
        // reach more than 75 % of that width.
        QVERIFY2(narrow > 0.75 * wide, qPrintable(QStringLiteral("%1 / %2").arg(narrow).arg(wide)));
        // The Korean name must leave ink, so the fixed-pitch font still draws its glyphs.
        QVERIFY(korean > 10);
    }

    // Each row names a fixture file and substrings the rewritten template must still contain.
    // These cover element names and the attributes of each special object.
    void templatesWithSpecialObjectsRoundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("written"); // what the written template still holds
        QTest::addRow("gradients") << "gradients"
                                   << QStringList{"<TfrxGradientView", "BeginColor=\"255\"",
                                                  "EndColor=\"16711680\"", "Style=\"gsRectangle\""};
        QTest::addRow("check boxes")
            << "checkboxes"
            << QStringList{
                   "<TfrxCheckBoxView",    "CheckStyle=\"csPlus\"", "UncheckStyle=\"usLineCross\"",
                   "CheckColor=\"32768\"", "DataField=\"paid\"",    "Checked=\"False\"",
                   "Expression="};
        QTest::addRow("bar codes")
            << "barcodes"
            << QStringList{"<TfrxBarCodeView",   "<TfrxBarcode2DView",    "BarType=\"bcCodeEAN13\"",
                           "Rotation=\"90\"",    "CalcCheckSum=\"True\"", "Zoom=\"1.5\"",
                           "ShowText=\"False\"", "Font.Height=\"-12\""};
        QTest::addRow("OLE") << "ole"
                             << QStringList{"<TfrxOleView", "OleData=\"D0CF11E0A1B11AE1",
                                            "SizeMode=\"fsmScale\""};
        QTest::addRow("dot matrix")
            << "dmp"
            << QStringList{"<TfrxDMPPage",    "<TfrxDMPMemoView",   "<TfrxDMPLineView",
                           "<TfrxDMPCommand", "Command=\"#27#69\"", "FontStyle=\"[fsxBold]\""};
    }

    // Reads the .fr3 file, writes it to bytes and reads those bytes back. The model read again
    // must equal the original.
    void templatesWithSpecialObjectsRoundTrip()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, written);
        TemplateFormat format;
        const auto original = format.readFile(FixtureDir + fixture + QStringLiteral(".fr3"));
        QVERIFY2(original, qPrintable(format.errorString()));
        const QByteArray bytes = TemplateFormat::toBytes(*original);
        const auto again = format.readBytes(bytes);
        QVERIFY2(again, qPrintable(format.errorString()));
        QVERIFY(*again == *original);
        const QString xml = QString::fromUtf8(bytes);
        for (const QString& s : written)
            QVERIFY2(xml.contains(s), qPrintable(s));
        // For the dmp fixture no TfrxReportPage may appear, so its TfrxDMPPage is written back
        // under its own name.
        QVERIFY(!xml.contains(QLatin1String("<TfrxReportPage")) || fixture != QLatin1String("dmp"));
    }

    // Covers only the fixtures whose prepared pages hold gradient, check-box or bar-code items.
    void preparedSpecialItemsSurviveTheFp3Format_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addRow("gradients") << "gradients";
        QTest::addRow("check boxes") << "checkboxes";
        QTest::addRow("bar codes") << "barcodes";
    }

    // Writes the prepared report as XML and parses it again. Items are compared by index, so their
    // kind, their text, their order and each style field listed below must all survive.
    void preparedSpecialItemsSurviveTheFp3Format()
    {
        QFETCH(QString, fixture);
        const Fixture f(fixture);
        PreparedFormat format;
        PreparedReport loaded;
        QVERIFY2(format.fromXml(PreparedFormat::toXml(f.prepared()), &loaded),
                 qPrintable(format.errorString()));
        QCOMPARE(loaded.pages.size(), f.prepared().pages.size());
        const auto& before = f.page().items;
        const auto& after = loaded.pages[0].items;
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].kind, before[i].kind);
            QCOMPARE(after[i].text, before[i].text);
            // The loaded item refers to its style by index into loaded.styles, so the indices must
            // survive the round trip along with the styles.
            const ItemStyle& a = loaded.styles.at(after[i].style);
            const ItemStyle& b = f.style(before[i]);
            QCOMPARE(a.variant, b.variant);
            QCOMPARE(a.options, b.options);
            QCOMPARE(a.rotation, b.rotation);
            QCOMPARE(a.color2, b.color2);
            QCOMPARE(a.fill, b.fill);
        }
        // And they draw the same.
        QCOMPARE(PageRenderer(loaded).image(0, 48), PageRenderer(f.prepared()).image(0, 48));
    }
};

// QTEST_MAIN supplies main. Including the .moc file is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstReportObjects)
#include "tst_report_objects.moc"
