// Template scripts run while preparing: event handlers changing objects and bands, report
// and script variables, pictures, ShowBand, dialogs, the layout's passes, and the errors that
// stop a report.
#include "ScriptedReports.h"
#include "report/data/CsvDataSource.h"
#include "report/dialog/DialogPages.h"

#include <QElapsedTimer>

using namespace orvel::report;
using namespace orvel::report::test;

namespace
{

/// Shows dialogs by script: sets Edit1's text, presses Button1 (its OnClick) and answers.
class FakePresenter : public DialogPresenter
{
public:
    // Half of what show() returns. dialogs() sets it to false to stand for a dismissed dialog,
    // after which prepare() throws ReportCancelled and leaves no pages.
    bool answer = true;
    QString seenText; // Edit1's text when the dialog opened
    // Holds the result of calling the button's handler. show() reports acceptance only when both
    // this and answer are true, so a handler that cannot be called also counts as a dismissal.
    bool clicked = false;
    // Acts in the order a user would: it reads Edit1 before touching it, overwrites its text, then
    // runs Button1's OnClick. The click therefore sees the new text, and a test can check whether
    // the main block ran before the dialog opened.
    bool show(DialogPages& pages, const DialogEvents& events) override
    {
        // The index from find() addresses the control in both value() and setValue() below.
        const int edit = pages.find(QStringLiteral("Edit1"));
        // Read before the overwrite. dialogs() expects it empty, because the main block clears
        // Edit1's template text before the dialog is shown.
        seenText = pages.value(edit, QStringLiteral("text")).toString();
        // The value matches one customer's name, so the printing handler that compares rows with
        // Wanted keeps only that row.
        pages.setValue(edit, QStringLiteral("text"), QStringLiteral("이영희"));
        // Runs the script procedure with Button1 as Sender. The dialogs() script copies Edit1.Text
        // into Wanted and the button's Caption into the report variable Clicked.
        clicked = events.call(QStringLiteral("Button1OnClick"), QStringLiteral("Button1"));
        return answer && clicked;
    }
};

// A dialog page with one edit box and one button. The button's OnClick names a script procedure,
// and ModalResult gives the button a modal result. Tests add it at the report root through
// ScriptedTemplate::rootXml.
const char* const Dialog =
    "<TfrxDialogPage Name=\"DialogPage1\" Caption=\"조건\" Width=\"300\" Height=\"160\">"
    "<TfrxEditControl Name=\"Edit1\" Left=\"10\" Top=\"10\" Width=\"150\" Height=\"21\" "
    "Text=\"처음\"/>"
    "<TfrxButtonControl Name=\"Button1\" Left=\"10\" Top=\"60\" Width=\"75\" Height=\"25\" "
    "Caption=\"확인\" ModalResult=\"1\" OnClick=\"Button1OnClick\"/>"
    "</TfrxDialogPage>";

} // namespace

// The slots come in data-driven pairs (effects and errors, each fed by its _data row generator)
// plus single cases. Every case prepares a whole report from template XML and checks either the
// page summary text or the error that stopped it.
class TstReportScripting : public QObject
{
    Q_OBJECT

private slots:
    void effects_data();
    void effects();
    void passesDoNotCountTwice();
    void fixtureTemplate();
    void errors_data();
    void errors();
    void endlessLoopStopsWithinBudget();
    void reportThrowsScriptErrors();
    void dialogs();
    void withoutHandlersNothingChanges();
    void scriptTextRoundTrips();
    void styleIndexFindsEqualStyles();
};

// The rows come from addScriptEffectRows. Each row is a scripted template and the summary its
// prepared pages must read as. The columns must be added before the rows are.
void TstReportScripting::effects_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    addScriptEffectRows();
}

void TstReportScripting::effects()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    // Every effect row runs over the same customers() data, registered by prepare() for the
    // template's RPTDB references.
    MemoryDataSource data = customers();
    const Outcome o = prepare(xml, &data);
    QVERIFY2(o.ok, qPrintable(o.error));
    // Each page reads as items of the form "text@top" joined by " | ", and styling shows as
    // suffixes such as {#ff0000} or [b]. A mismatch shows both strings.
    QCOMPARE(summaryOf(o.prepared), expected);
}

void TstReportScripting::passesDoNotCountTwice()
{
    // A footer computing with the page total lays the report out twice; the handler's
    // counter and its report variable count each row once. A row that moves to the next
    // page keeps its script's text, page number brought up to date.
    ScriptedTemplate t;
    // n is a script global and Count is a report variable. Both are bumped per printed row, so a
    // second layout pass that re-ran the handler without restoring them would show 20 instead of
    // 10. MName mixes a script-time value, <TotalPages#>, with a bracket expression, [Page#], that
    // stays in the text.
    t.script = "var n: Integer;\n"
               "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
               "begin\n"
               "  Inc(n);\n"
               "  Set('Count', Get('Count') + 1);\n"
               "  MName.Text := IntToStr(n) + '/' + IntToStr(<TotalPages#>) + ' p[Page#]';\n"
               "end;\n"
               "begin\n"
               "  Set('Count', 0);\n"
               "end.";
    t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
    // With the phone memo hidden, each row prints one item, which keeps the expected string to
    // names only.
    t.telAttributes = "Visible=\"False\"";
    // The summary shows both counters. The expected "10건 10" proves each of the ten rows counted
    // once over both passes.
    t.summary = "[n]건 [Count]";
    // The footer uses [TotalPages#], which is known only after a full layout, so the report is
    // laid out twice.
    t.bands = "<TfrxPageFooter Name=\"PageFooter1\" Left=\"0\" Top=\"350\" Width=\"378\" "
              "Height=\"20\">" +
              memo("Footer", "[Page#] of [TotalPages#] [IIF(<Page#> = <TotalPages#>, '끝', '')]", 0,
                   300) +
              "</TfrxPageFooter>";
    // Rows are 20 high, and the footer sits at 80 on a page 100 high. Rows therefore land at 0,
    // 20, 40 and 60: four per page, giving pages of 4, 4 and 2 rows plus the summary on page 3.
    t.pageHeight = 100; // four rows a page
    MemoryDataSource data = numbered(10);
    const Outcome o = prepare(t.xml(), &data);
    QVERIFY2(o.ok, qPrintable(o.error));
    // Even row 1 shows "/3", so the texts come from the second pass, when the total is known.
    // "p[Page#]" is evaluated where the row finally lands, and 끝 appears only in the last page's
    // footer.
    QCOMPARE(summaryOf(o.prepared),
             QStringLiteral("1/3 p1@0 | 2/3 p1@20 | 3/3 p1@40 | 4/3 p1@60 | 1 of 3 @80 // "
                            "5/3 p2@0 | 6/3 p2@20 | 7/3 p2@40 | 8/3 p2@60 | 2 of 3 @80 // "
                            "9/3 p3@0 | 10/3 p3@20 | 10건 10@40 | 3 of 3 끝@80"));
}

void TstReportScripting::fixtureTemplate()
{
    // A template from a file: its picture is found beside it, its data is a CSV file.
    Report report;
    // The fixture's picture is looked up relative to the template file, not the working directory.
    QVERIFY(report.loadTemplate(Fixtures + "/customer_grades.fr3"));
    QString error;
    // fromFile returns null on failure and fills error. The unique_ptr keeps the source alive
    // through prepare(), since the report receives only a raw pointer.
    std::unique_ptr<CsvDataSource> data(
        CsvDataSource::fromFile(Fixtures + "/customer_grades.RPTDB.csv", &error));
    QVERIFY2(data, qPrintable(error));
    // Registered under the name that the template's field references use.
    report.setDataSource(data.get(), QStringLiteral("RPTDB"));
    report.prepare();
    const PreparedReport& r = report.prepared();
    QCOMPARE(r.pages.size(), size_t(1));
    QStringList rows, red;
    QSize stamp;
    // Walks the single page in item order: Image items give the size of their picture through the
    // r.images index, and only Text items are kept as rows.
    for (const PreparedItem& it : r.pages[0].items) {
        if (it.kind == PreparedItem::Image)
            stamp = r.images.at(it.image).size();
        if (it.kind != PreparedItem::Text)
            continue;
        rows << it.text;
        // A text counts as red when its shared style's font colour is exactly red.
        if (r.styles.at(it.style).font.color == QColor(Qt::red))
            red << it.text;
    }
    QCOMPARE(stamp, QSize(12, 8));
    QCOMPARE(red, (QStringList{"이영희", "최지원"}));
    const QStringList expected{"고객 등급표",
                               "이름",
                               "전화",
                               "등급",
                               "김철수",
                               "전화 010-1111-2222",
                               "B등급",
                               "이영희",
                               "A등급",
                               "박민수",
                               "전화 010-3333-4444",
                               "C등급",
                               "최지원",
                               "A등급",
                               "정하늘",
                               "전화 02-555-6666",
                               "B등급",
                               "합계 5명, 820원",
                               "고객 등급표 1 / 1"};
    // The item order is the title, three headers, then each customer's name, optional phone line
    // and grade, then the summary and the page footer. The two red names are the rows without a
    // phone line.
    QCOMPARE(rows, expected);
}

// A script that stops the report: the message names where it failed.
static void failure(const char* name, const ScriptedTemplate& t, const char* message)
{
    // Only a fragment of the message is stored. errors() checks it with contains(), and checks the
    // common prefix separately.
    QTest::addRow("%s", name) << t.xml() << QString::fromUtf8(message);
}

void TstReportScripting::errors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");

    // Every row starts from a template whose master band calls MasterData1OnBeforePrint. Each
    // block copies it and changes the script or attributes.
    ScriptedTemplate base;
    base.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
    {
        ScriptedTemplate t = base;
        // A parse error: the missing end is found only at the end of the text. The message gives
        // the line and column where parsing stopped and the line of the unmatched begin.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"tel\"> = '' then begin\n"
                   "    MTel.Visible := False;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("unterminated begin", t,
                "스크립트 오류 (7행 4열): 2행의 'begin'이(가) 닫히지 않았습니다");
    }
    {
        ScriptedTemplate t = base;
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Memo9.Visible := False;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("unknown name in a handler", t,
                "스크립트 오류 (MasterData1OnBeforePrint, 3행): 알 수 없는 이름입니다: 'Memo9'");
    }
    {
        // Fails when a row's amount equals 50, which makes the divisor zero. Rows before it run
        // the handler without error.
        ScriptedTemplate t = base;
        t.script = "var n: Integer;\n"
                   "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  n := n + 100 div (<RPTDB.\"amount\"> - 50);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("division by zero on the third row", t,
                "스크립트 오류 (MasterData1OnBeforePrint, 4행): 0으로 나눌 수 없습니다");
    }
    {
        ScriptedTemplate t = base;
        // The band names a handler the script never declares. The message names the band and event
        // rather than a script line.
        t.script = "begin\nend.";
        failure("a handler the script does not declare", t,
                "스크립트 오류 (MasterData1.OnBeforePrint): 스크립트에 없는 프로시저입니다: "
                "'MasterData1OnBeforePrint'");
    }
    {
        ScriptedTemplate t = base;
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Stamp.Picture.LoadFromFile('없는그림.png');\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        // Adds a 24 x 16 picture object to the master band for the handler to load into.
        t.masterExtra = "<TfrxPictureView Name=\"Stamp\" Left=\"300\" Top=\"0\" Width=\"24\" "
                        "Height=\"16\"/>";
        failure("a picture file that is missing", t,
                "스크립트 오류 (MasterData1OnBeforePrint, 3행): 'Stamp.Picture.LoadFromFile' "
                "실패: 그림 파일이 없습니다: 없는그림.png");
    }
    {
        // The file exists beside the template but is not an image, so loading fails with a
        // different message than a missing file does.
        ScriptedTemplate t = base;
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Stamp.Picture.LoadFromFile('customer_grades.RPTDB.csv');\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterExtra = "<TfrxPictureView Name=\"Stamp\" Left=\"300\" Top=\"0\" Width=\"24\" "
                        "Height=\"16\"/>";
        failure("a file that is no picture", t,
                "'Stamp.Picture.LoadFromFile' 실패: 그림 파일을 읽을 수 없습니다: "
                "customer_grades.RPTDB.csv");
    }
    {
        // A band asking to show itself while it is printing is refused instead of recursing.
        ScriptedTemplate t = base;
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Engine.ShowBand(MasterData1);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("a band showing itself", t,
                "(MasterData1OnBeforePrint, 3행): 'Engine.ShowBand' 실패: 인쇄 중인 띠 "
                "'MasterData1'을(를) 그 안에서 다시 인쇄할 수 없습니다");
    }
    {
        ScriptedTemplate t = base;
        // A string assigned to a colour property is rejected by the property setter, and the
        // message names the property path.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  MName.Font.Color := 'red';\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("a value a property refuses", t,
                "(MasterData1OnBeforePrint, 3행): 'MName.Font.Color'에 맞지 않는 값입니다: 색 "
                "값이 필요합니다");
    }
    {
        ScriptedTemplate t = base;
        // Loops forever. errors() raises the time limit, so the step limit, shown in the message,
        // is what stops it.
        t.script = "var n: Integer;\n"
                   "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  while True do Inc(n);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        failure("an endless loop", t,
                "스크립트 오류 (MasterData1OnBeforePrint, 4행): 실행 단계 한도(5000000)를 "
                "넘었습니다");
    }
    {
        ScriptedTemplate t = base;
        // No band handler here. The failing procedure runs only through the report-level
        // OnStopReport event.
        t.masterAttributes = {};
        t.script = "var n: Integer;\n"
                   "procedure Done(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  n := 10 div n;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        QByteArray xml = t.xml();
        // ScriptedTemplate has no field for report events, so the root tag emitted by xml() is
        // rewritten. This depends on that exact opening text.
        xml.replace("<TfrxReport Version=\"4.3\"",
                    "<TfrxReport Version=\"4.3\" OnStopReport=\"Done\"");
        QTest::addRow("OnStopReport failing")
            << xml << QStringLiteral("스크립트 오류 (Done, 4행): 0으로 나눌 수 없습니다");
    }
    {
        ScriptedTemplate t = base;
        t.masterAttributes.clear();
        // The failure is in the main block, which runs before any band, and the message says so
        // instead of naming a procedure.
        t.script = "begin\n  Set('x', StrToInt('열'));\nend.";
        failure("the main block failing", t,
                "스크립트 오류 (주 블록, 2행): '열'은(는) 올바른 정수가 아닙니다");
    }
}

void TstReportScripting::errors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    MemoryDataSource data = customers();
    ScriptLimits limits;
    // This only widens the clock budget; the endless-loop row still fails on its step limit.
    limits.maxMilliseconds = 60'000; // the step budget, not the clock, stops the loop here
    const Outcome o = prepare(xml, &data, limits);
    QVERIFY(!o.ok);
    QVERIFY2(o.error.contains(message), qPrintable(o.error));
    // Checked for every row, including rows whose stored fragment starts later in the message.
    QVERIFY(o.error.startsWith(QStringLiteral("스크립트 오류 (")));
    // A failed prepare leaves no partial pages behind.
    QVERIFY(o.prepared.pages.empty());
}

void TstReportScripting::endlessLoopStopsWithinBudget()
{
    // The time budget stops a loop of cheap steps that the step budget would let run long.
    ScriptedTemplate t;
    // Each loop pass is a cheap step. With the step limit lifted, only the clock can end it.
    t.script = "var n: Integer;\n"
               "procedure MasterData1OnAfterData(Sender: TfrxComponent);\n"
               "begin\n"
               "  repeat Inc(n) until n < 0;\n"
               "end;\n"
               "begin\n"
               "end.";
    t.masterAttributes = "OnAfterData=\"MasterData1OnAfterData\"";
    ScriptLimits limits;
    // Half the maximum, presumably so the step count is never reached in practice.
    limits.maxSteps = std::numeric_limits<qint64>::max() / 2;
    limits.maxMilliseconds = 100;
    MemoryDataSource data = customers();
    QElapsedTimer clock;
    clock.start();
    const Outcome o = prepare(t.xml(), &data, limits);
    QVERIFY(!o.ok);
    QVERIFY2(o.error.contains("(MasterData1OnAfterData, 4행): 실행 시간 한도(100 ms)를 넘었습니다"),
             qPrintable(o.error));
    // Far above the budget, for slow sanitizer builds: it must not run on for the steps.
    QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
}

void TstReportScripting::reportThrowsScriptErrors()
{
    ScriptedTemplate t;
    t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
               "begin\n"
               "  MName.Width := -5;\n"
               "end;\n"
               "begin\n"
               "end.";
    t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
    Report report;
    // Uses Report directly instead of prepare() to see the exception that prepare() throws.
    // parse() is dereferenced unchecked, since the template is known to parse.
    report.reportTemplate() = *parse(t.xml());
    MemoryDataSource data = customers();
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    // ReportCancelled is caught before ReportError, so a cancel fails the test even if it is a
    // kind of ReportError.
    try {
        report.prepare();
        QFAIL("prepared a report whose script fails");
    } catch (const ReportCancelled&) {
        QFAIL("a script error is no cancel");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().startsWith(
                     "스크립트 오류 (MasterData1OnBeforePrint, 3행): 'MName.Width'에 맞지 않는 값"),
                 qPrintable(e.message()));
    }
    // The thrown error leaves the prepared report empty.
    QVERIFY(report.prepared().pages.empty());
}

void TstReportScripting::dialogs()
{
    // The main block runs before the dialog; the button's handler reads the edit the user
    // changed; handlers while printing read the controls.
    ScriptedTemplate t;
    // The main block clears Edit1 before the dialog. The button handler captures the edited text
    // and the caption, and the band handler hides every row that does not match Wanted; an empty
    // Wanted keeps all rows.
    t.script = "var Wanted: String;\n"
               "procedure Button1OnClick(Sender: TfrxComponent);\n"
               "begin\n"
               "  Wanted := Edit1.Text;\n"
               "  Set('Clicked', TfrxButtonControl(Sender).Caption);\n"
               "end;\n"
               "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
               "begin\n"
               "  MasterData1.Visible := (Wanted = '') or (<RPTDB.\"name\"> = Wanted);\n"
               "end;\n"
               "begin\n"
               "  Edit1.Text := '';\n"
               "end.";
    t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
    t.telAttributes = "Visible=\"False\"";
    t.summary = "[Clicked]/[Wanted]";
    // Puts the dialog page at the report's root, beside the report page.
    t.rootXml = QString::fromUtf8(Dialog);
    const QByteArray xml = t.xml();

    MemoryDataSource data = customers();
    Report report;
    report.reportTemplate() = *parse(xml);
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    FakePresenter presenter;
    // With a presenter set, prepare() shows the dialog after the main block and before any band
    // prints.
    report.setDialogPresenter(&presenter);
    report.prepare();
    QCOMPARE(presenter.seenText, QString());
    QVERIFY(presenter.clicked);
    // Only the matching customer prints at 0. The summary follows at 20 with the caption and the
    // wanted name.
    QCOMPARE(summaryOf(report.prepared()), QStringLiteral("이영희@0 | 확인/이영희@20"));

    presenter.answer = false;
    // The same report is prepared again. A refused dialog cancels instead of failing, and it
    // leaves no pages.
    QVERIFY_THROWS_EXCEPTION(ReportCancelled, report.prepare());
    QVERIFY(report.prepared().pages.empty());

    // Without a presenter no dialog shows: the controls keep what the script gave them.
    report.setDialogPresenter(nullptr);
    // Script state starts fresh on each prepare: Wanted is empty again, so all four rows print and
    // the summary shows "/".
    report.prepare();
    QCOMPARE(summaryOf(report.prepared()),
             QStringLiteral("김철수@0 | 이영희@20 | 박민수@40 | 최지원@60 | /@80"));
}

void TstReportScripting::withoutHandlersNothingChanges()
{
    // A script with no main code and no handlers named prepares as no script: hidden objects
    // stay hidden, the same styles and items come out.
    ScriptedTemplate plain;
    plain.telAttributes = "Visible=\"False\"";
    // No script at all, as opposed to a script that does nothing.
    plain.script.clear();
    ScriptedTemplate scripted = plain;
    // Unused would show the hidden phone memo, but no event names it, and the main block is empty.
    scripted.script = "procedure Unused(Sender: TfrxComponent);\nbegin\n  MTel.Visible := True;\n"
                      "end;\n\nbegin\n\nend.";
    MemoryDataSource a = customers(), b = customers();
    const Outcome x = prepare(plain.xml(), &a);
    const Outcome y = prepare(scripted.xml(), &b);
    QVERIFY(x.ok && y.ok);
    QCOMPARE(summaryOf(y.prepared), summaryOf(x.prepared));
    // The style count must match too, so the script must not add styles of its own.
    QCOMPARE(y.prepared.styles.size(), x.prepared.styles.size());
}

void TstReportScripting::scriptTextRoundTrips()
{
    // Holds text that XML must escape (quotes, &, < and >), CRLF line ends, a tab and Korean text.
    // Saving and loading must give it back exactly.
    const QString script = QStringLiteral("// 주석 \"인용\" & <꺾쇠>\r\n"
                                          "procedure A(Sender: TfrxComponent);\r\n"
                                          "begin\r\n\tMemo1.Text := '<RPTDB.\"x\">' + #13#10;\r\n"
                                          "end;\r\n\r\nbegin\r\nend.");
    Report report;
    QVERIFY(report.loadTemplate(Fixtures + "/customer_grades.fr3"));
    const QString original = report.reportTemplate().settings.scriptText;
    // The fixture's script keeps CRLF line ends after loading.
    QVERIFY(original.contains(QStringLiteral("function Grade(Amount: Double): String;\r\n")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    report.saveTemplate(dir.filePath("grades.fr3"));
    Report again;
    QVERIFY(again.loadTemplate(dir.filePath("grades.fr3")));
    // A save and load with no edits keeps the fixture's script as it was.
    QCOMPARE(again.reportTemplate().settings.scriptText, original);

    again.reportTemplate().settings.scriptText = script;
    again.saveTemplate(dir.filePath("edited.fr3"));
    Report edited;
    QVERIFY(edited.loadTemplate(dir.filePath("edited.fr3")));
    QCOMPARE(edited.reportTemplate().settings.scriptText, script);
}

// styleIndex() returns the index of an equal style already in the list, or appends the style and
// returns its new index.
void TstReportScripting::styleIndexFindsEqualStyles()
{
    PreparedReport r;
    ItemStyle red;
    red.font.color = Qt::red;
    ItemStyle blue = red;
    blue.font.color = QColor(0, 0, 255);
    // The first style goes in at 0 and the second at 1; asking for red again finds it instead of
    // adding a copy.
    QCOMPARE(r.styleIndex(red), 0);
    QCOMPARE(r.styleIndex(blue), 1);
    QCOMPARE(r.styleIndex(red), 0);
    // Styles added by reading a file are found too; of equal ones the last is taken.
    r.styles.push_back(blue);
    // With two equal blue styles at 1 and 2, the later one is returned.
    QCOMPARE(r.styleIndex(blue), 2);
    ItemStyle bold = blue;
    bold.font.style = FontSpec::Bold;
    // Bold differs only in font style, which is enough to be a new entry at 3.
    QCOMPARE(r.styleIndex(bold), 3);
    QCOMPARE(r.styles.size(), size_t(4));
    r.clear();
    // clear() empties the style list, so numbering restarts at 0.
    QCOMPARE(r.styleIndex(bold), 0);
}

QTEST_MAIN(TstReportScripting)
#include "tst_report_scripting.moc"
