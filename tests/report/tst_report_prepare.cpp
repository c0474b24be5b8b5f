// Preparing pages: pagination, label layouts, stretching, page numbers, groups, .fp3 files.
#include "report/Report.h"
#include "report/prepare/ReportPreparer.h"
#include "report/prepared/PreparedFormat.h"
#include "report/template/TemplateFormat.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;

namespace
{

// Builds a Memo-type object from the given text, left edge, width and height; every other field
// keeps its default value.
ReportObject memo(const QString& text, double left, double width, double height)
{
    ReportObject o;
    o.type = ReportObject::Memo;
    o.text = text;
    o.left = left;
    o.width = width;
    o.height = height;
    return o;
}

// Every band gets a fixed width of 700. Only MasterData bands are bound, to "RPTDB", which is the
// same name prepare() passes to ReportPreparer. Other band types stay unbound, and a test can
// unbind a master band by clearing dataSetName.
Band band(Band::Type type, double height, std::vector<ReportObject> objects = {})
{
    Band b;
    b.type = type;
    b.height = height;
    b.width = 700;
    b.objects = std::move(objects);
    if (type == Band::MasterData)
        b.dataSetName = QStringLiteral("RPTDB");
    return b;
}

// Builds a one-page template. The height is in millimetres and one margin value is used for all
// four sides. Tests pass 0 as the margin so the whole paper height is printable.
ReportTemplate page(std::vector<Band> bands, double heightMm = 297, double margin = 10)
{
    ReportTemplate t;
    ReportPage p;
    p.paperHeight = heightMm;
    p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = margin;
    p.bands = std::move(bands);
    t.pages.push_back(p);
    return t;
}

// Row i carries its number, a name ending in i and a group name of (i - 1) / 3 + 1. Rows 1-3 fall
// in group 1, rows 4-6 in group 2, and row 7 starts group 3 (for example i = 4 gives 3 / 3 + 1 =
// 2).
MemoryDataSource rows(int count)
{
    std::vector<QVariantList> r;
    for (int i = 1; i <= count; ++i)
        r.push_back({QVariant(i), QStringLiteral("고객%1").arg(i),
                     QStringLiteral("그룹%1").arg((i - 1) / 3 + 1)});
    return MemoryDataSource({"no", "name", "group_name"}, std::move(r));
}

// The clock is pinned to one fixed moment so that the Date and Time variables print text the tests
// can compare exactly. A failed prepare only logs the error and returns whatever the preparer left
// in out, so the test's own assertions report the failure.
PreparedReport prepare(const ReportTemplate& t, DataSource* data)
{
    PreparedReport out;
    ReportPreparer preparer(t, data, QStringLiteral("RPTDB"));
    preparer.setNow(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    if (!preparer.prepare(&out))
        qWarning() << preparer.errorString();
    return out;
}

// Keeps only Text items, in the order the page stores them. Image and other items are skipped, so
// positional expectations count text alone.
QStringList texts(const PreparedPage& p)
{
    QStringList out;
    for (const PreparedItem& it : p.items)
        if (it.kind == PreparedItem::Text)
            out << it.text;
    return out;
}

// Searches pages in order and items in order within a page, and returns the first exact match.
// pageOut is written only on a match. The returned pointer points into r, so r must outlive it.
const PreparedItem* findText(const PreparedReport& r, const QString& text, int* pageOut = nullptr)
{
    for (size_t p = 0; p < r.pages.size(); ++p)
        for (const PreparedItem& it : r.pages[p].items)
            if (it.kind == PreparedItem::Text && it.text == text) {
                if (pageOut)
                    *pageOut = int(p);
                return &it;
            }
    return nullptr;
}

} // namespace

class TstReportPrepare : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the number of data rows, the expected page count and how many texts the last
    // page holds.
    void rowsFillPages_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnLastPage");
        // 100 mm without margins, 10 mm rows: exactly 10 rows per page.
        QTest::addRow("none") << 0 << 1 << 0;
        QTest::addRow("one") << 1 << 1 << 1;
        QTest::addRow("exactly full") << 10 << 1 << 10;
        QTest::addRow("two full") << 20 << 2 << 10;
        // 21 rows fill two pages and spill a single row onto a third.
        QTest::addRow("one over") << 21 << 3 << 1;
    }

    void rowsFillPages()
    {
        QFETCH(int, rowCount);
        QFETCH(int, pages);
        QFETCH(int, rowsOnLastPage);
        // A 100 mm page with zero margins holding 10 mm master rows.
        auto t = page({band(Band::MasterData, mmToPx(10),
                            {memo(QStringLiteral("[RPTDB.\"name\"]"), 0, 200, mmToPx(10))})},
                      100, 0);
        auto data = rows(rowCount);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(int(r.pages.size()), pages);
        // pages.back() needs at least one page; the "none" row relies on an empty report still
        // producing one.
        QCOMPARE(int(texts(r.pages.back()).size()), rowsOnLastPage);
        // The last row's name must appear somewhere, proving no row is lost at a page break.
        if (rowCount > 0)
            QVERIFY(findText(r, QStringLiteral("고객%1").arg(rowCount)));
    }

    void progressCountsPagesAndCanStop_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("finished");
        // A stopAt of 0 means the callback never asks to stop.
        QTest::addRow("runs to the end") << 0 << true;
        QTest::addRow("stopped on the first page") << 1 << false;
        QTest::addRow("stopped on the third page") << 3 << false;
    }

    void progressCountsPagesAndCanStop()
    {
        QFETCH(int, stopAt);
        QFETCH(bool, finished);
        // 10 rows a page: 45 rows make 5 pages.
        Report report;
        report.reportTemplate() =
            page({band(Band::MasterData, mmToPx(10),
                       {memo(QStringLiteral("[RPTDB.\"name\"]"), 0, 200, mmToPx(10))})},
                 100, 0);
        auto data = rows(45);
        report.setDataSource(&data, QStringLiteral("RPTDB"));
        QList<int> told;
        // The callback receives the number of finished pages, starting at 0, and returning false
        // stops preparation. With stopAt 3 it is told 0, 1, 2 and then 3, where it returns false.
        auto progress = [&](int pages) {
            told << pages;
            return stopAt == 0 || pages < stopAt;
        };
        bool cancelled = false;
        // Stopping surfaces as a ReportCancelled exception rather than a return value.
        try {
            report.prepare(progress);
        } catch (const ReportCancelled&) {
            cancelled = true;
        }
        QCOMPARE(cancelled, !finished);
        if (finished) {
            QCOMPARE(told, (QList<int>{0, 1, 2, 3, 4}));
            QCOMPARE(report.prepared().pages.size(), size_t(5));
        } else {
            QCOMPARE(told.last(), stopAt);
            // A stopped preparation keeps no partial pages.
            QVERIFY(report.prepared().pages.empty());
        }
    }

    void bandTallerThanPageStillPrints()
    {
        // A 5000 px band exceeds the whole page, yet each row is still printed, one per page.
        // [Line#] shows 1, 2 and 3.
        auto t =
            page({band(Band::MasterData, 5000, {memo(QStringLiteral("[Line#]"), 0, 100, 20)})});
        auto data = rows(3);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(r.pages.size(), size_t(3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(texts(r.pages[i]), QStringList{QString::number(i + 1)});
    }

    void labelsGoAcrossThenDown()
    {
        TemplateFormat format;
        // The shipped label template places 3 labels across and 8 down, so 24 labels fill one page
        // and the 25th starts page two.
        auto t = format.readFile(QStringLiteral(REPORT_SHIPPED_DATA "/mailing_labels_3x8.fr3"));
        QVERIFY(t);
        auto data = rows(25);
        const PreparedReport r = prepare(*t, &data);
        QCOMPARE(r.pages.size(), size_t(2)); // 24 labels fill A4 exactly
        // w and h are the horizontal and vertical label pitch used below; top is the first label
        // row's offset.
        const double w = mmToPx(70), h = 139.84261;
        const double left = 0, top = mmToPx(0.5);
        for (int i = 0; i < 24; ++i) {
            int pageNo = -1;
            const PreparedItem* it = findText(r, QStringLiteral("고객%1 귀하").arg(i + 1), &pageNo);
            QVERIFY(it);
            QCOMPARE(pageNo, 0);
            // Label i sits in column i % 3 and row i / 3, so labels go across before down. For
            // example, i = 4 gives column 1, row 1: x = w, y = top + h. The constants in the
            // checks below are added to each label's origin.
            const double x = left + (i % 3) * w, y = top + (i / 3) * h;
            QVERIFY2(qAbs(it->rect.left() - (x + 22.67718)) < 0.01, qPrintable(QString::number(i)));
            QVERIFY2(qAbs(it->rect.top() - (y + 94.48825)) < 0.01, qPrintable(QString::number(i)));
        }
        int pageNo = -1;
        QVERIFY(findText(r, QStringLiteral("고객25 귀하"), &pageNo));
        QCOMPARE(pageNo, 1);
    }

    void pageColumnsGoDownThenAcross()
    {
        // A 90 px page with 30 px rows holds 3 rows per column. Two columns 95 mm apart hold 6
        // rows per page, so 7 rows take 2 pages.
        auto t =
            page({band(Band::MasterData, 30, {memo(QStringLiteral("[RPTDB.\"no\"]"), 0, 100, 30)})},
                 pxToMm(90), 0);
        t.pages[0].columns = 2;
        t.pages[0].columnWidth = 95;
        auto data = rows(7);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(r.pages.size(), size_t(2));
        auto at = [&](int n) { return findText(r, QString::number(n))->rect.topLeft(); };
        // Rows 1-3 run down the first column at y 0, 30 and 60, and row 4 starts at the top of the
        // second column.
        QCOMPARE(at(1), QPointF(0, 0));
        QCOMPARE(at(3), QPointF(0, 60));
        QVERIFY(qAbs(at(4).x() - mmToPx(95)) < 0.001);
        QCOMPARE(at(4).y(), 0.0);
        QCOMPARE(texts(r.pages[1]), QStringList{"7"});

        // A summary that no longer fits moves to the next column, not to a new page.
        t.pages[0].bands.push_back(
            band(Band::ReportSummary, 30, {memo(QStringLiteral("합계"), 0, 100, 30)}));
        // Three rows fill the first column completely, so the 30 px summary can only go to the top
        // of column two.
        auto three = rows(3);
        const PreparedReport s = prepare(t, &three);
        QCOMPARE(s.pages.size(), size_t(1));
        const PreparedItem* summary = findText(s, QStringLiteral("합계"));
        QVERIFY(qAbs(summary->rect.left() - mmToPx(95)) < 0.001);
        QCOMPARE(summary->rect.top(), 0.0);
    }

    void columnFooterClosesEachColumn()
    {
        // Rows 30 + 30 plus the 30 px column footer exactly fill the 90 px column. Each column
        // therefore takes two rows before its footer is printed.
        auto t =
            page({band(Band::MasterData, 30, {memo(QStringLiteral("[RPTDB.\"no\"]"), 0, 100, 30)}),
                  band(Band::ColumnFooter, 30, {memo(QStringLiteral("끝열"), 0, 100, 30)}),
                  band(Band::ReportSummary, 30, {memo(QStringLiteral("합계"), 0, 100, 30)})},
                 pxToMm(90), 0);
        t.pages[0].columns = 2;
        t.pages[0].columnWidth = 95;
        auto data = rows(5);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(r.pages.size(), size_t(2));
        // Each band has one memo, so items[5] is the second column's footer: it follows rows 3 and
        // 4 at y = 60.
        QCOMPARE(texts(r.pages[0]), QStringList({"1", "2", "끝열", "3", "4", "끝열"}));
        // The final column is closed by its footer even though it is only partly filled, and the
        // summary follows it.
        QCOMPARE(texts(r.pages[1]), QStringList({"5", "끝열", "합계"}));
        QCOMPARE(r.pages[0].items[5].rect.topLeft().y(), 60.0);
        QVERIFY(qAbs(r.pages[0].items[5].rect.left() - mmToPx(95)) < 0.001);
    }

    void headersFootersAndPageTotals()
    {
        // The 400 px page reserves 20 px at the bottom for the page footer, so the body ends at
        // 380.
        auto t = page({band(Band::ReportTitle, 40, {memo(QStringLiteral("제목"), 0, 200, 40)}),
                       band(Band::PageHeader, 20, {memo(QStringLiteral("머리글"), 0, 200, 20)}),
                       band(Band::MasterData, 100, {memo(QStringLiteral("[Line#]"), 0, 200, 20)}),
                       band(Band::ReportSummary, 20, {memo(QStringLiteral("끝"), 0, 200, 20)}),
                       band(Band::PageFooter, 20,
                            {memo(QStringLiteral("[Page#] / [TotalPages#]"), 0, 200, 20)})},
                      pxToMm(400), 0);
        auto data = rows(7);
        const PreparedReport r = prepare(t, &data);
        // Page 1: title 40 + header 20, rows of 100 up to 380: 3 rows. Later pages 3 rows.
        QCOMPARE(r.pages.size(), size_t(3));
        // Page 1 has title 40 + header 20 + 3 rows × 100 = 360; a fourth row would reach 460.
        // Later pages have 20 + 300 = 320. Page 3 holds row 7 and the summary.
        QCOMPARE(texts(r.pages[0]), QStringList({"제목", "머리글", "1", "2", "3", "1 / 3"}));
        QCOMPARE(texts(r.pages[1]), QStringList({"머리글", "4", "5", "6", "2 / 3"}));
        QCOMPARE(texts(r.pages[2]), QStringList({"머리글", "7", "끝", "3 / 3"}));
        // The footer sits at the bottom of the page.
        QCOMPARE(findText(r, QStringLiteral("3 / 3"))->rect.top(), 380.0);
        // Items know the page furniture they come from (spreadsheets print it once), also
        // after a trip through a prepared file.
        QBuffer buf;
        // ReadWrite lets the same buffer be written and then read back after seeking to its start.
        buf.open(QIODevice::ReadWrite);
        QVERIFY(PreparedFormat().write(r, &buf));
        buf.seek(0);
        PreparedReport reread;
        QVERIFY(PreparedFormat().read(&buf, &reread));
        for (const PreparedPage& p : reread.pages)
            for (const PreparedItem& it : p.items) {
                // The header text maps to PageHeader and the "n / 3" text, the only one containing
                // '/', maps to PageFooter. Title, rows and summary all count as Body.
                const auto expected = it.text == QStringLiteral("머리글") ? PreparedItem::PageHeader
                                      : it.text.contains(QLatin1Char('/'))
                                          ? PreparedItem::PageFooter
                                          : PreparedItem::Body;
                QCOMPARE(it.origin, expected);
            }
    }

    void wordWrapStretchesBand()
    {
        ReportObject text = memo(QStringLiteral("[RPTDB.\"name\"]"), 0, 60, 20);
        // The data memo grows to its wrapped text. The neighbour uses MaxHeight and so follows the
        // tallest object in the band, which only happens because the band itself is marked
        // stretched.
        text.stretch = StretchMode::ActualHeight;
        ReportObject side = memo(QStringLiteral("옆"), 60, 40, 20);
        side.stretch = StretchMode::MaxHeight;
        Band b = band(Band::MasterData, 20, {text, side});
        b.stretched = true;
        auto t = page({b});
        MemoryDataSource data({"name"},
                              {{QStringLiteral("아주 긴 이름이 여러 줄로 나뉘어 인쇄됩니다")},
                               {QStringLiteral("짧음")},
                               {QStringLiteral("띄어쓰기없이아주길게이어지는한낱말입니다")}});
        const PreparedReport r = prepare(t, &data);
        const PreparedItem* first =
            findText(r, QStringLiteral("아주 긴 이름이 여러 줄로 나뉘어 인쇄됩니다"));
        const PreparedItem* second = findText(r, QStringLiteral("짧음"));
        QVERIFY(first && second);
        // More than 40 means the long name needed at least three 20 px lines' worth of height.
        QVERIFY2(first->rect.height() > 40, qPrintable(QString::number(first->rect.height())));
        // The next row starts right below the grown row, so the band grew with its text.
        QCOMPARE(second->rect.top(), first->rect.bottom());
        // A short name keeps the band's designed 20 px height.
        QCOMPARE(second->rect.height(), 20.0);
        // The neighbour grows to the band's height.
        QCOMPARE(r.pages[0].items[1].rect.height(), first->rect.height());
        // A word wider than the box breaks inside the word rather than running out of it.
        const PreparedItem* word =
            findText(r, QStringLiteral("띄어쓰기없이아주길게이어지는한낱말입니다"));
        QVERIFY(word);
        QVERIFY2(word->rect.height() > 40, qPrintable(QString::number(word->rect.height())));
    }

    void groupsPrintHeadersAndFooters()
    {
        Band header = band(Band::GroupHeader, 20,
                           {memo(QStringLiteral("[RPTDB.\"group_name\"]"), 0, 200, 20)});
        // A new group starts whenever group_name changes, giving groups of rows 1-3 and 4-5.
        header.condition = QStringLiteral("RPTDB.\"group_name\"");
        Band footer = band(Band::GroupFooter, 20,
                           {memo(QStringLiteral("끝 [RPTDB.\"group_name\"] [COUNT(MasterData1)]명 "
                                                "[SUM(<RPTDB.\"no\">)]"),
                                 0, 200, 20)});
        Band summary = band(Band::ReportSummary, 20,
                            {memo(QStringLiteral("[COUNT()] [AVG(<RPTDB.\"no\">)] "
                                                 "[MIN(<RPTDB.\"no\">)]-[MAX(<RPTDB.\"no\">)]"),
                                  0, 200, 20)});
        Band master =
            band(Band::MasterData, 20, {memo(QStringLiteral("[Line]:[RPTDB.\"no\"]"), 0, 200, 20)});
        master.name = QStringLiteral("MasterData1");
        auto t = page({header, master, footer, summary});
        auto data = rows(5);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(texts(r.pages[0]),
                 QStringList({"그룹1", "1:1", "2:2", "3:3", "끝 그룹1 3명 6", "그룹2", "1:4", "2:5",
                              "끝 그룹2 2명 9", "5 3 1-5"}));
        // Each group header adds one outline entry, so two groups give two entries.
        QCOMPARE(r.outline.size(), size_t(2));
        QCOMPARE(r.outline[1].text, QStringLiteral("그룹2"));
    }

    void unboundBandPrintsRowCountTimes()
    {
        Band b = band(Band::MasterData, 20, {memo(QStringLiteral("[Line#]"), 0, 100, 20)});
        // With no dataset the band prints rowCount times, even with no data source at all. [Line#]
        // counts 1, 2, 3.
        b.dataSetName.clear();
        b.rowCount = 3;
        Band other = band(Band::MasterData, 20, {memo(QStringLiteral("x"), 0, 100, 20)});
        // This band is bound to a dataset that does not exist, so its "x" never appears.
        other.dataSetName = QStringLiteral("OTHER");
        auto t = page({b, other});
        const PreparedReport r = prepare(t, nullptr);
        QCOMPARE(texts(r.pages[0]), QStringList({"1", "2", "3"}));
    }

    void pageLimitIsAnError()
    {
        // Each 5000 px row needs its own page, so 50 rows would need 50 pages.
        auto t = page({band(Band::MasterData, 5000)});
        auto data = rows(50);
        PreparedReport out;
        ReportPreparer preparer(t, &data, QStringLiteral("RPTDB"));
        // With a limit of 10 pages, prepare fails with a message naming the limit and leaves out
        // without pages.
        preparer.setMaxPages(10);
        QVERIFY(!preparer.prepare(&out));
        QVERIFY(preparer.errorString().contains(QLatin1String("more than 10 pages")));
        QVERIFY(out.pages.empty());
    }

    void preparedPagesRoundTrip()
    {
        TemplateFormat format;
        auto t = format.readFile(QStringLiteral(REPORT_TEST_DATA "/rich.fr3"));
        QVERIFY(t);
        // Amount 1234.5 prints as "1,234.50" through the template's numeric display format.
        MemoryDataSource data({"name", "amount", "group_name"},
                              {{"가", 1.5, "A"}, {"나", 1234.5, "A"}, {"다", 0, "B"}});
        Report report;
        report.reportTemplate() = *t;
        report.setDataSource(&data, QStringLiteral("RPTDB"));
        report.prepare();
        const PreparedReport before = report.prepared();
        const PreparedItem* amount = findText(before, QStringLiteral("1,234.50"));
        QVERIFY(amount);
        // The display format stays with the text, so the value can be read back as a number.
        QCOMPARE(before.styles[amount->style].format.kind, DisplayFormat::Numeric);
        QVERIFY(!before.images.empty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.fp3"));
        report.savePrepared(path);
        // Saving then loading replaces the prepared pages with the file's contents, which are then
        // compared field by field with the copy taken before.
        QVERIFY(report.loadPrepared(path));
        const PreparedReport& after = report.prepared();
        QCOMPARE(after.pages.size(), before.pages.size());
        QCOMPARE(after.styles.size(), before.styles.size());
        for (size_t i = 0; i < before.styles.size(); ++i) {
            const ItemStyle& a = after.styles[i];
            const ItemStyle& b = before.styles[i];
            QCOMPARE(a.font, b.font);
            QCOMPARE(a.frame, b.frame);
            QCOMPARE(a.fill, b.fill);
            // Font, frame and fill are checked one by one first so that a failure names the
            // differing part; operator== then covers the rest.
            QVERIFY(a == b);
        }
        QCOMPARE(after.images.size(), before.images.size());
        QCOMPARE(after.outline.size(), before.outline.size());
        for (size_t p = 0; p < before.pages.size(); ++p) {
            QCOMPARE(after.pages[p].items.size(), before.pages[p].items.size());
            for (size_t i = 0; i < before.pages[p].items.size(); ++i) {
                const PreparedItem& a = after.pages[p].items[i];
                const PreparedItem& b = before.pages[p].items[i];
                QCOMPARE(a.kind, b.kind);
                QCOMPARE(a.origin, b.origin);
                QCOMPARE(a.text, b.text);
                QCOMPARE(a.style, b.style);
                // Geometry is compared with a tolerance, since coordinates need not survive the
                // file exactly.
                QVERIFY(qAbs(a.rect.top() - b.rect.top()) < 1e-4);
                QVERIFY(qAbs(a.rect.width() - b.rect.width()) < 1e-4);
            }
        }
        // A missing file is no error and leaves no pages.
        QVERIFY(!report.loadPrepared(dir.filePath(QStringLiteral("missing.fp3"))));
        QVERIFY(report.prepared().pages.empty());
    }

    void damagedPreparedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Builds a small valid file: two pages, one default style and one text item on page 0 that
        // uses style 0. The damaged cases below are derived from it.
        PreparedReport r;
        r.pages.resize(2);
        r.styles.push_back({});
        r.pages[0].items.push_back(
            {PreparedItem::Text, PreparedItem::Body, 0, -1, QRectF(1, 2, 3, 4), "x"});
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QVERIFY(PreparedFormat().write(r, &buf));
        const QByteArray good = buf.data();
        // Dropping the last 10 bytes cuts the data short.
        QTest::addRow("truncated") << good.left(good.size() - 10);
        QTest::addRow("wrong magic") << QByteArray("PK\x03\x04 not ours");
        QTest::addRow("empty") << QByteArray();
        // Keeps the first 9 bytes, replaces the next 4 with the given bytes and appends the rest
        // unchanged, as the row name says, a huge size claim.
        QByteArray huge = good.left(9);
        huge += QByteArray("\x7f\xff\xff\xff", 4) + good.mid(13);
        QTest::addRow("huge size claim") << huge;
        // The text item asks for style 5 while the file defines no styles.
        QByteArray badStyle = "ORVELFP3\x01";
        badStyle +=
            qCompress("<OrvelPreparedReport><Page><T s=\"5\">x</T></Page></OrvelPreparedReport>");
        QTest::addRow("style out of range") << badStyle;
        QByteArray badNumber = "ORVELFP3\x01";
        // A page width of 1e300 must be rejected rather than accepted as a size.
        badNumber += qCompress("<OrvelPreparedReport><Page w=\"1e300\"/></OrvelPreparedReport>");
        QTest::addRow("huge page") << badNumber;
    }

    void damagedPreparedFiles()
    {
        QFETCH(QByteArray, bytes);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        PreparedReport r;
        PreparedFormat format;
        // Each case must fail and leave a non-empty error message.
        QVERIFY(!format.read(&buf, &r));
        QVERIFY(!format.errorString().isEmpty());
    }

    void systemVariablesOnPages()
    {
        // 400 px pages of 100 px rows over a 20 px footer: 3 rows a page, 7 rows 3 pages.
        Band master =
            band(Band::MasterData, 100, {memo(QStringLiteral("[RPTDB.\"no\"]"), 0, 100, 20)});
        master.name = QStringLiteral("MasterData1");
        auto t = page(
            {master, band(Band::PageFooter, 20,
                          {memo(QStringLiteral("Page [Page] of [TotalPages]"), 0, 100, 20),
                           memo(QStringLiteral("[Page#]/[TotalPages#]([CopyName#])"), 100, 100, 20),
                           memo(QStringLiteral("[IIF(<Page> = <TotalPages#>, 'last', 'more')]"),
                                200, 100, 20),
                           memo(QStringLiteral("[SUM(<RPTDB.\"no\">, MasterData1)]"), 300, 100, 20),
                           memo(QStringLiteral("[FormatDateTime('yyyy-mm-dd', <Date>)] "
                                               "[FormatDateTime('hh:nn:ss', <Time>)]"),
                                400, 100, 20)})},
            pxToMm(400), 0);
        auto data = rows(7);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(r.pages.size(), size_t(3));
        const QStringList pageSums{"6", "15", "7"};
        for (int p = 0; p < 3; ++p) {
            // Page texts start with that page's row numbers (three, or one on the last page); the
            // rest are the five footer memos in order.
            const QStringList footer = texts(r.pages[p]).mid(p < 2 ? 3 : 1);
            // [CopyName#] is empty here, giving "()". The IIF prints "last" only where the page
            // number equals the total. The footer SUM adds only the rows on its own page: 1+2+3,
            // 4+5+6 and 7.
            QCOMPARE(footer,
                     QStringList({QStringLiteral("Page %1 of 3").arg(p + 1),
                                  QStringLiteral("%1/3()").arg(p + 1), p < 2 ? "more" : "last",
                                  pageSums[p], "2024-05-06 07:08:09"}));
        }
    }

    void linesAndSumsOverGroups()
    {
        // Groups of three rows: 1-3, 4-6 and 7.
        Band header = band(Band::GroupHeader, 20,
                           {memo(QStringLiteral("[RPTDB.\"group_name\"]"), 0, 200, 20)});
        header.condition = QStringLiteral("RPTDB.\"group_name\"");
        Band master =
            band(Band::MasterData, 20, {memo(QStringLiteral("[Line]/[Line#]"), 0, 200, 20)});
        master.name = QStringLiteral("MasterData1");
        Band footer =
            band(Band::GroupFooter, 20,
                 {memo(QStringLiteral("[SUM(<RPTDB.\"no\">, MasterData1)] [COUNT(MasterData1)] "
                                      "[SUM(<RPTDB.\"no\">, MasterData1, 2)] "
                                      "[SUM(<RPTDB.\"no\">, OtherData)]"),
                       0, 200, 20)});
        Band summary = band(Band::ReportSummary, 20,
                            {memo(QStringLiteral("[SUM(<RPTDB.\"no\">, MasterData1)] "
                                                 "[MAX(<RPTDB.\"no\"> * 2, MasterData1)] "
                                                 "[IIF(COUNT(MasterData1) > 5, 'many', 'few')]"),
                                  0, 200, 20)});
        auto t = page({header, master, footer, summary});
        auto data = rows(7);
        const PreparedReport r = prepare(t, &data);
        QCOMPARE(r.pages.size(), size_t(1));
        QCOMPARE(texts(r.pages[0]),
                 QStringList({"그룹1", "1/1", "2/2", "3/3", "6 3 6 0", "그룹2", "1/4", "2/5", "3/6",
                              "15 3 21 0", "그룹3", "1/7", "7 1 28 0", "28 14 many"}));
    }
};

QTEST_MAIN(TstReportPrepare)
#include "tst_report_prepare.moc"
