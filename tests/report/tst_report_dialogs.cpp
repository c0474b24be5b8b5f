// Dialog pages of templates: reading them into the model and the script properties of
// their controls.
#include "DialogTestData.h"

#include <QtTest>

using namespace orvel::report;
using namespace orvel::report::test;

// Reads dialog pages from the shared fixture and from the allKinds template, then reads and writes
// control and page properties through integer handles.
class TstReportDialogs : public QObject
{
    Q_OBJECT

private slots:
    // --- reading ---------------------------------------------------------------------

    void readsTheFixturesPage()
    {
        // pagesOfFile reads the shared fixture, which holds exactly one dialog page, so index 0 is
        // the only page checked.
        const DialogPages pages = pagesOfFile(dialogFixture);
        QCOMPARE(pages.pages.size(), size_t(1));
        const DialogPage& p = pages.pages[0];
        QCOMPARE(p.name, QStringLiteral("DialogPage1"));
        QCOMPARE(p.caption, QStringLiteral("조회 조건"));
        QCOMPARE(p.width, 320.0);
        QCOMPARE(p.height, 200.0);
        QVERIFY(p.centered);
        QVERIFY(!p.resizable);
        // onActivate holds the name of a script handler as plain text; the test compares the name
        // and does not resolve it.
        QCOMPARE(p.onActivate, QStringLiteral("DialogPage1OnActivate"));
        QCOMPARE(p.font.name, QStringLiteral("굴림"));
        QCOMPARE(p.font.pixelHeight, 12);
        // Six controls: Label1, Edit1, CheckBox1, ComboBox1, Button1 and Button2, each checked in
        // detail by the next test.
        QCOMPARE(p.controls.size(), size_t(6));
    }

    // Each row names a fixture control, its kind, its rectangle and one script path with the value
    // read through it. ComboBox1 appears three times so that three paths are checked on the same
    // control.
    void readsTheFixturesControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("expected");
        QTest::addRow("label") << "Label1" << int(DialogControl::Label) << QRectF(16, 18, 48, 13)
                               << "caption" << QVariant("고객명(&N)");
        QTest::addRow("edit") << "Edit1" << int(DialogControl::Edit) << QRectF(72, 14, 150, 21)
                              << "text" << QVariant("홍길동");
        // Booleans come back as bool, not as text.
        QTest::addRow("check box") << "CheckBox1" << int(DialogControl::CheckBox)
                                   << QRectF(16, 48, 200, 17) << "checked" << QVariant(true);
        QTest::addRow("combo item") << "ComboBox1" << int(DialogControl::ComboBox)
                                    << QRectF(72, 78, 150, 21) << "text" << QVariant("부산");
        // itemindex 1 agrees with the "text" row, because the chosen text is the second of the
        // three items listed in "items.text".
        QTest::addRow("combo index") << "ComboBox1" << int(DialogControl::ComboBox)
                                     << QRectF(72, 78, 150, 21) << "itemindex" << QVariant(1);
        // The items path returns all items as one string joined by CR/LF.
        QTest::addRow("combo items")
            << "ComboBox1" << int(DialogControl::ComboBox) << QRectF(72, 78, 150, 21)
            << "items.text" << QVariant("서울\r\n부산\r\n대구");
        // modalresult reads as a number: 1 for this button and 2 for Button2. The "modal result by
        // name" rows further down show that the name mrCancel also maps to 2.
        QTest::addRow("ok button") << "Button1" << int(DialogControl::Button)
                                   << QRectF(72, 130, 75, 25) << "modalresult" << QVariant(1);
        QTest::addRow("cancel button") << "Button2" << int(DialogControl::Button)
                                       << QRectF(160, 130, 75, 25) << "modalresult" << QVariant(2);
    }

    void readsTheFixturesControls()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QRectF, rect);
        QFETCH(QString, path);
        QFETCH(QVariant, expected);
        const DialogPages pages = pagesOfFile(dialogFixture);
        // The name is upper-cased before the lookup, so this passes only because find ignores
        // case.
        const int handle = pages.find(name.toUpper());
        // control() gives null for a handle that is not a control, so the QVERIFY ends the row
        // before the dereferences below.
        const DialogControl* c = pages.control(handle);
        QVERIFY(c);
        QCOMPARE(c->name, name);
        QCOMPARE(int(c->kind), kind);
        QCOMPARE(c->rect, rect);
        QCOMPARE(c->font.name, QStringLiteral("굴림")); // the page's font
        // value() reads by handle and a lower-case script path, returning a QVariant typed per
        // property: string, bool or int in these rows.
        QCOMPARE(pages.value(handle, path), expected);
    }

    // allKinds nests controls inside a group box, a panel and a control of unknown type. Each row
    // gives the expected parent name, or an empty one for top-level controls.
    void readsEveryKindWithContainersFlattened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("parent");
        QTest::addRow("memo") << "Memo1" << int(DialogControl::Memo) << QRectF(8, 50, 185, 60)
                              << "";
        QTest::addRow("group") << "Group1" << int(DialogControl::GroupBox)
                               << QRectF(200, 8, 180, 100) << "";
        QTest::addRow("radio in group")
            << "Radio2" << int(DialogControl::RadioButton) << QRectF(208, 52, 100, 17) << "Group1";
        QTest::addRow("panel") << "Panel1" << int(DialogControl::Panel)
                               << QRectF(200, 120, 180, 120) << "";
        QTest::addRow("combo in panel")
            << "Combo1" << int(DialogControl::ComboBox) << QRectF(208, 160, 150, 21) << "Panel1";
        QTest::addRow("list") << "List1" << int(DialogControl::ListBox) << QRectF(8, 150, 120, 60)
                              << "";
        QTest::addRow("date") << "Date1" << int(DialogControl::DateEdit) << QRectF(8, 220, 120, 21)
                              << "";
        // An element of an unrecognised type still reads as kind Other, keeps its geometry and can
        // hold children.
        QTest::addRow("unknown") << "Odd1" << int(DialogControl::Other) << QRectF(120, 250, 50, 20)
                                 << "";
        // The rect lies inside its container's rect (120, 250) because rects are in page
        // coordinates, as the move test at the end shows.
        QTest::addRow("inside unknown")
            << "InsideOdd" << int(DialogControl::Edit) << QRectF(122, 252, 40, 16) << "Odd1";
    }

    void readsEveryKindWithContainersFlattened()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QRectF, rect);
        QFETCH(QString, parent);
        // allKinds is UTF-8 bytes, hence fromUtf8 before parsing.
        const DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        QCOMPARE(pages.pages.size(), size_t(1));
        const DialogPage& page = pages.pages[0];
        // find gives -1 for an unknown name, and the QVERIFY on c then relies on control(-1) being
        // null.
        const DialogControl* c = pages.control(pages.find(name));
        QVERIFY(c);
        QCOMPARE(int(c->kind), kind);
        QCOMPARE(c->rect, rect);
        // parent is an index into the same page's flat controls vector and is negative for
        // top-level controls. Here it is mapped to a name so the rows can state it readably.
        QCOMPARE(c->parent >= 0 ? page.controls[c->parent].name : QString(), parent);
        // The pointer difference is the control's own index in page.controls, which holds only
        // because control() points into that vector. A parent's index must be smaller.
        if (!parent.isEmpty())
            QVERIFY(c->parent < int(c - page.controls.data())); // containers come first
    }

    // The whole font comes from the container, not just its name: family, pixel height and bold
    // style all differ from the page's. Combo1 in Panel1 shows the page default instead.
    void controlsInheritTheirContainersFont()
    {
        const DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        const DialogControl* radio = pages.control(pages.find(QStringLiteral("Radio1")));
        QCOMPARE(radio->font.name, QStringLiteral("돋움"));
        QCOMPARE(radio->font.pixelHeight, 13);
        QCOMPARE(radio->font.style, int(FontSpec::Bold));
        const DialogControl* combo = pages.control(pages.find(QStringLiteral("Combo1")));
        QCOMPARE(combo->font.name, QStringLiteral("Tahoma")); // the page's default
    }

    // Each row feeds a control snippet to pageWith and reads one path. No input may stop the read;
    // each bad value falls back to a defined one.
    void readsOddValuesSafely_data()
    {
        QTest::addColumn<QString>("controls");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("expected");
        // One edit with four bad geometry attributes, shared by the first four rows.
        const QString box = QStringLiteral(
            R"(<TfrxEditControl Name="X" Left="abc" Top="1e400" Width="-30" Height="99999999"/>)");
        QTest::addRow("left not a number") << box << "left" << QVariant(0.0);
        // 1e400 overflows a double to infinity, which is rejected like text and becomes 0.
        QTest::addRow("top not finite") << box << "top" << QVariant(0.0);
        QTest::addRow("negative width") << box << "width" << QVariant(0.0);
        // 99999999 is clamped down to 10000 rather than rejected, unlike the negative width.
        QTest::addRow("huge height bounded") << box << "height" << QVariant(10000.0);
        // Without Width, the button gets 75, a per-type default, not 0.
        QTest::addRow("size missing: the designer's") << R"(<TfrxButtonControl Name="X"/>)"
                                                      << "width" << QVariant(75.0);
        // With one item, only index 0 or -1 is valid, so 7 reads as -1, no choice.
        QTest::addRow("item index beyond the items")
            << R"(<TfrxListBoxControl Name="X" Items.Text="a" ItemIndex="7"/>)"
            << "itemindex" << QVariant(-1);
        QTest::addRow("item index not a number")
            << R"(<TfrxListBoxControl Name="X" Items.Text="a" ItemIndex="x"/>)"
            << "itemindex" << QVariant(-1);
        // &#13; and &#10; each split lines on their own, so "a", "b" and "c" make three items.
        QTest::addRow("lone CR and LF separate lines")
            << "<TfrxListBoxControl Name=\"X\" Items.Text=\"a&#13;b&#10;c\"/>"
            << "items.count" << QVariant(3);
        // Text alone fills the memo's lines when there is no Lines attribute.
        QTest::addRow("memo text without Lines") << R"(<TfrxMemoControl Name="X" Text="x"/>)"
                                                 << "lines.count" << QVariant(1);
        QTest::addRow("date not a date is today")
            << R"(<TfrxDateEditControl Name="X" Date="garbage"/>)"
            << "date" << QVariant(QDate::currentDate());
        // 99999999 as a day number lies outside the accepted range, so it also gives today.
        QTest::addRow("date out of range is today")
            << R"(<TfrxDateEditControl Name="X" Date="99999999"/>)"
            << "date" << QVariant(QDate::currentDate());
        QTest::addRow("date as text") << R"(<TfrxDateEditControl Name="X" Date="2020-02-29"/>)"
                                      << "date" << QVariant(QDate(2020, 2, 29));
        // A numeric date counts days; the fraction .75 is a time of day and is dropped, so
        // 43891.75 gives 2020-03-01.
        QTest::addRow("date number with a time")
            << R"(<TfrxDateEditControl Name="X" Date="43891.75"/>)"
            << "date" << QVariant(QDate(2020, 3, 1));
        // Named modal results map to the same numbers as digits: mrCancel gives 2.
        QTest::addRow("modal result by name")
            << R"(<TfrxButtonControl Name="X" ModalResult="mrCancel"/>)"
            << "modalresult" << QVariant(2);
        // 99 is no known modal result, so it reads as 0.
        QTest::addRow("modal result unknown") << R"(<TfrxButtonControl Name="X" ModalResult="99"/>)"
                                              << "modalresult" << QVariant(0);
        // A bitmap button's Kind sets its modal result: bkOK gives 1.
        QTest::addRow("bitmap button of the OK kind")
            << R"(<TfrxBitBtnControl Name="X" Kind="bkOK"/>)"
            << "modalresult" << QVariant(1);
        // In a drop-down list the text must be one of the items. "z" is not, so the text reads
        // empty.
        QTest::addRow("drop-down list: text not an item")
            << "<TfrxComboBoxControl Name=\"X\" Style=\"csDropDownList\" "
               "Items.Text=\"a&#13;&#10;b\" "
               "Text=\"z\"/>"
            << "text" << QVariant(QString());
        // Items.Text splits into "a" and "b" at CR/LF, so Text "b" selects index 1.
        QTest::addRow("drop-down list: text of an item")
            << "<TfrxComboBoxControl Name=\"X\" Style=\"csDropDownList\" "
               "Items.Text=\"a&#13;&#10;b\" "
               "Text=\"b\"/>"
            << "itemindex" << QVariant(1);
        // Without a Style the combo is editable and keeps free text that is not among its items.
        QTest::addRow("editable combo keeps its text")
            << R"(<TfrxComboBoxControl Name="X" Items.Text="a" Text="z"/>)"
            << "text" << QVariant("z");
        // When two radio buttons on the page are both checked, reading keeps only the later one,
        // so X ends unchecked.
        QTest::addRow("the last checked radio button wins")
            << R"(<TfrxRadioButtonControl Name="X" Checked="True"/>
                 <TfrxRadioButtonControl Name="Y" Checked="True"/>)"
            << "checked" << QVariant(false);
        // Caption is a property only of known types, so the value is an invalid QVariant even
        // though the attribute is present.
        QTest::addRow("unknown control has no caption")
            << R"(<TfrxFancyControl Name="X" Caption="x"/>)"
            << "caption" << QVariant();
    }

    void readsOddValuesSafely()
    {
        QFETCH(QString, controls);
        QFETCH(QString, path);
        QFETCH(QVariant, expected);
        // pageWith wraps the snippet in a page, and every row names its control X.
        const DialogPages pages = pageWith(controls);
        const int handle = pages.find(QStringLiteral("X"));
        QVERIFY(handle >= 0);
        QCOMPARE(pages.value(handle, path), expected);
    }

    // Input far past the limits: the read stops at MaxPages pages and MaxControls controls per
    // page, and it clamps sizes.
    void boundsHugeAndDeepInput()
    {
        QString many;
        // 50 edits beyond MaxControls, of which only the first MaxControls are kept.
        for (int i = 0; i < DialogPages::MaxControls + 50; ++i)
            many += QStringLiteral("<TfrxEditControl Name=\"E%1\"/>").arg(i);
        QString deep;
        // 50 panels, each opened inside the previous one and closed by the loop below.
        for (int i = 0; i < 50; ++i)
            deep += QStringLiteral("<TfrxPanelControl Name=\"D%1\" Left=\"1\">").arg(i);
        for (int i = 0; i < 50; ++i)
            deep += QStringLiteral("</TfrxPanelControl>");
        QString pagesXml = QStringLiteral("<TfrxDialogPage Name=\"Big\" Width=\"99999\">") + many +
                           QStringLiteral("</TfrxDialogPage><TfrxDialogPage Name=\"Deep\">") +
                           deep + QStringLiteral("</TfrxDialogPage>");
        // Two named pages plus MaxPages more make MaxPages + 2, so the last two "More" pages are
        // dropped.
        for (int i = 0; i < DialogPages::MaxPages; ++i)
            pagesXml += QStringLiteral("<TfrxDialogPage Name=\"More%1\"/>").arg(i);
        const DialogPages pages = pagesOf(pagesXml);
        QCOMPARE(int(pages.pages.size()), DialogPages::MaxPages);
        QCOMPARE(int(pages.pages[0].controls.size()), DialogPages::MaxControls);
        // A page width of 99999 is clamped to 4000, while control sizes clamp to 10000 (see
        // readsOddValuesSafely).
        QCOMPARE(pages.pages[0].width, 4000.0);
        // Some nested panels are kept, but the read stops going deeper before 50 levels.
        QVERIFY(pages.pages[1].controls.size() < 50); // nesting beyond reason is left out
        QVERIFY(!pages.pages[1].controls.empty());
    }

    // --- script properties ---------------------------------------------------------------

    void findsControlsAndPagesIgnoringCase()
    {
        // One handle space covers both controls and pages; page() and control() each return null
        // for the other kind.
        DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        const int edit = pages.find(QStringLiteral("edit1"));
        QVERIFY(pages.control(edit));
        QVERIFY(!pages.page(edit));
        // Page names are matched ignoring case, like control names.
        const int page = pages.find(QStringLiteral("OPTIONS"));
        QCOMPARE(page, pages.pageHandle(0));
        QVERIFY(pages.page(page));
        QVERIFY(!pages.control(page));
        QCOMPARE(pages.value(page, QStringLiteral("caption")), QVariant("옵션"));
        QCOMPARE(pages.find(QStringLiteral("Nothing")), -1);
        // An empty name matches nothing, not some unnamed control.
        QCOMPARE(pages.find(QString()), -1);
        QVERIFY(!pages.value(-1, QStringLiteral("text")).isValid());
        // allKinds has a single page, so page + 1 is no handle: reading it gives an invalid
        // QVariant and writing it returns false.
        QVERIFY(!pages.value(page + 1, QStringLiteral("caption")).isValid());
        QVERIFY(!pages.setValue(page + 1, QStringLiteral("caption"), QStringLiteral("x")));
        // handleOf(page index, control index) gives the same handle as find, since Edit1 is
        // control 1 of page 0.
        QCOMPARE(pages.handleOf(0, 1), edit);
    }

    // Each row writes one path on one control and reads one path, possibly on another control, to
    // see the effect. The expected column is used only when the write is accepted.
    void setsAndRefusesValues_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("readControl");
        QTest::addColumn<QString>("readPath");
        QTest::addColumn<QVariant>("expected"); // after an accepted value
        auto row = [](const char* name, const char* control, const char* path,
                      const QVariant& value, bool accepted, const char* readControl,
                      const char* readPath, const QVariant& expected) {
            QTest::addRow("%s", name)
                << control << path << value << accepted << readControl << readPath << expected;
        };
        // none, an invalid QVariant, is the expected value wherever the write is refused and the
        // column goes unused.
        const QVariant none;
        row("label caption", "Label1", "caption", "새 제목", true, "Label1", "caption", "새 제목");
        row("label has no text", "Label1", "text", "x", false, "Label1", "text", none);
        row("edit text", "Edit1", "text", "xyz", true, "Edit1", "text", "xyz");
        // Numbers are turned into text for text properties, so 42 reads back as "42"; booleans and
        // invalid values are refused.
        row("edit text from a number", "Edit1", "text", 42, true, "Edit1", "text", "42");
        row("edit refuses no value", "Edit1", "text", none, false, "Edit1", "text", none);
        row("edit refuses a boolean", "Edit1", "text", true, false, "Edit1", "text", none);
        row("edit has no caption", "Edit1", "caption", "x", false, "Edit1", "caption", none);
        // name can be read but not written, for controls and pages alike.
        row("edit name is read-only", "Edit1", "name", "X", false, "Edit1", "name", none);
        row("edit hidden", "Edit1", "visible", false, true, "Edit1", "visible", false);
        row("enabled refuses text", "Edit1", "enabled", "no", false, "Edit1", "enabled", none);
        row("width refuses negative", "Edit1", "width", -5, false, "Edit1", "width", none);
        // A numeric string is accepted for a size and reads back as the double 200.0.
        row("width", "Edit1", "width", "200", true, "Edit1", "width", 200.0);
        row("unknown property", "Edit1", "foo", 1, false, "Edit1", "foo", none);
        // lines.text replaces every line, so "a\r\nb" gives a count of 2.
        row("memo lines", "Memo1", "lines.text", "a\r\nb", true, "Memo1", "lines.count", 2);
        // LF line ends read back as CR/LF and the trailing line end is dropped: "a\nb\n" reads as
        // "a\r\nb".
        row("memo text reads with CR/LF", "Memo1", "text", "a\nb\n", true, "Memo1", "text",
            "a\r\nb");
        // lines.N is zero-based: lines.1 replaces the second of Memo1's two lines and leaves the
        // first as it was.
        row("memo line by number", "Memo1", "lines.1", "두", true, "Memo1", "lines.text",
            "첫째\r\n두");
        // Writing past the last line is refused rather than padding with empty lines.
        row("memo line beyond the last", "Memo1", "lines.5", "x", false, "Memo1", "lines.text",
            none);
        row("memo count is read-only", "Memo1", "lines.count", 9, false, "Memo1", "lines.count",
            none);
        row("check box", "Check1", "checked", true, true, "Check1", "checked", true);
        // checked takes only a bool, so the text "True" and the number 1 are both refused.
        row("check box refuses text", "Check1", "checked", "True", false, "Check1", "checked",
            none);
        row("check box refuses a number", "Check1", "checked", 1, false, "Check1", "checked", none);
        // Checking Radio2 clears Radio1 in the same container, while Radio3, in another container,
        // stays checked.
        row("radio unchecks its group", "Radio2", "checked", true, true, "Radio1", "checked",
            false);
        row("radio leaves other groups", "Radio2", "checked", true, true, "Radio3", "checked",
            true);
        // left is relative to the container, so 20 reads back as 20 even though the rectangle is
        // kept in page coordinates.
        row("radio left inside its group", "Radio1", "left", 20, true, "Radio1", "left", 20.0);
        row("group caption", "Group1", "caption", "방식", true, "Group1", "caption", "방식");
        // Combo2 is a drop-down list of two items, A and B (writing items.1 = "C" below gives
        // "A\r\nC"), so index 1 sets the text B.
        row("list choice of a drop-down", "Combo2", "itemindex", 1, true, "Combo2", "text", "B");
        // Index 2 is past the two items and 0.5 is not a whole number, so both are refused.
        row("item index beyond the items", "Combo2", "itemindex", 2, false, "Combo2", "itemindex",
            none);
        row("item index a fraction", "Combo2", "itemindex", 0.5, false, "Combo2", "itemindex",
            none);
        // -1 clears the choice and empties a drop-down list's text.
        row("no choice empties a drop-down", "Combo2", "itemindex", -1, true, "Combo2", "text",
            QString());
        // A drop-down list only takes the text of one of its items, and writing "B" chooses index
        // 1.
        row("drop-down refuses other text", "Combo2", "text", "Z", false, "Combo2", "text", none);
        row("drop-down text of an item", "Combo2", "text", "B", true, "Combo2", "itemindex", 1);
        // For Combo2 the choice is index 1 after its items are replaced, while List1 further down
        // ends with no choice after new items.
        row("new items keep the choice", "Combo2", "items.text", "X\r\nA\r\nY", true, "Combo2",
            "itemindex", 1);
        row("item count is read-only", "Combo2", "items.count", 5, false, "Combo2", "items.count",
            none);
        row("item by number", "Combo2", "items.1", "C", true, "Combo2", "items.text", "A\r\nC");
        // An editable combo takes any text. itemindex follows it: -1 for text not among the items,
        // and the matching index when it is one of them.
        row("editable combo any text", "Combo1", "text", "자유", true, "Combo1", "itemindex", -1);
        row("editable combo item text", "Combo1", "text", "나", true, "Combo1", "itemindex", 1);
        row("list choice", "List1", "itemindex", 0, true, "List1", "itemindex", 0);
        row("list refuses beyond", "List1", "itemindex", 3, false, "List1", "itemindex", none);
        row("list refuses text", "List1", "itemindex", "one", false, "List1", "itemindex", none);
        row("new list items: no choice", "List1", "items.text", "x", true, "List1", "itemindex",
            -1);
        // The date path takes a QDate, a day number or a QDateTime, whose time is dropped; ISO
        // text goes through the text path.
        row("date from a date", "Date1", "date", QDate(2023, 5, 6), true, "Date1", "date",
            QDate(2023, 5, 6));
        // Day 45000 gives 2023-03-15, on the same day count the reading uses.
        row("date from a day number", "Date1", "date", 45000, true, "Date1", "date",
            QDate(2023, 3, 15));
        row("date from text", "Date1", "text", "2022-12-25", true, "Date1", "date",
            QDate(2022, 12, 25));
        row("date from date and time", "Date1", "date", QDateTime(QDate(2021, 1, 2), QTime(10, 0)),
            true, "Date1", "date", QDate(2021, 1, 2));
        row("date refuses words", "Date1", "date", "내일", false, "Date1", "date", none);
        // 1e9 days is out of range and refused, whereas on reading such a value falls back to
        // today.
        row("date refuses far days", "Date1", "date", 1e9, false, "Date1", "date", none);
        row("button modal result", "Button1", "modalresult", 2, true, "Button1", "modalresult", 2);
        // modalresult takes a name as well as a number. 12 is no known result and is refused.
        row("modal result by name", "Button1", "modalresult", "mrCancel", true, "Button1",
            "modalresult", 2);
        row("modal result unknown", "Button1", "modalresult", 12, false, "Button1", "modalresult",
            none);
        // Unknown controls have no text but do share common properties such as visible.
        row("unknown control: no text", "Odd1", "text", "x", false, "Odd1", "text", none);
        row("unknown control hidden", "Odd1", "visible", false, true, "Odd1", "visible", false);
        row("page caption", "Options", "caption", "다른 옵션", true, "Options", "caption",
            "다른 옵션");
        row("page modal result", "Options", "modalresult", 1, true, "Options", "modalresult", 1);
        // 100000 is past the page bound, so a script write is refused rather than clamped as on
        // reading.
        row("page width bounded", "Options", "width", 100000, false, "Options", "width", none);
        row("page name is read-only", "Options", "name", "P", false, "Options", "name", none);
    }

    void setsAndRefusesValues()
    {
        QFETCH(QString, control);
        QFETCH(QString, path);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, readControl);
        QFETCH(QString, readPath);
        QFETCH(QVariant, expected);
        DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        const int handle = pages.find(control);
        // readControl may differ from control, so an effect on another control can be checked.
        const int readHandle = pages.find(readControl);
        QVERIFY(handle >= 0 && readHandle >= 0);
        // The value is read before the write so that a refused write can be shown to leave it
        // unchanged.
        const QVariant before = pages.value(readHandle, readPath);
        QCOMPARE(pages.setValue(handle, path, value), accepted);
        // An accepted write must produce expected; a refused one must leave the earlier value,
        // even when that value is invalid.
        QCOMPARE(pages.value(readHandle, readPath), accepted ? expected : before);
    }

    // Group1 moves from top 8 to 30, which is 22 px down, and Radio2's rectangle moves with it
    // from 52 to 74.
    void movingAContainerMovesWhatItHolds()
    {
        DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        QVERIFY(pages.setValue(pages.find(QStringLiteral("Group1")), QStringLiteral("top"), 30));
        const DialogControl* radio = pages.control(pages.find(QStringLiteral("Radio2")));
        QCOMPARE(radio->rect, QRectF(208, 74, 100, 17));
        // The script's top is relative to the container: 74 - 30 = 44, the same as before the move
        // (52 - 8).
        QCOMPARE(pages.value(pages.find(QStringLiteral("Radio2")), QStringLiteral("top")),
                 QVariant(44.0));
        // Controls outside the container stay.
        QCOMPARE(pages.control(pages.find(QStringLiteral("Radio3")))->rect.top(), 128.0);
    }
};

QTEST_MAIN(TstReportDialogs)
#include "tst_report_dialogs.moc"
