// The effect table of the scripting tests: small scripted templates over four customers and
// the pages they prepare (see ScriptedReports.h for how pages read as text).
#include "ScriptedReports.h"

namespace orvel::report::test
{

namespace
{

// Adds one effect row: the row name, the template's XML and the summary it must prepare to,
// decoded from UTF-8.
void scripted(const char* name, const ScriptedTemplate& t, const char* expected)
{
    QTest::addRow("%s", name) << t.xml() << QString::fromUtf8(expected);
}

} // namespace

// Called from effects_data after both columns exist. Each block builds one scripted template over
// four customers, two of whom have no phone number.
void addScriptEffectRows()
{
    {
        ScriptedTemplate t;
        // The handler runs before the phone memo prints, so the memo is hidden exactly for the
        // rows with an empty phone field. Those rows show only the name.
        t.script = "procedure MTelOnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  MTel.Visible := <RPTDB.\"tel\"> <> '';\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.telAttributes = "OnBeforePrint=\"MTelOnBeforePrint\"";
        scripted("hide a memo where a field is empty", t,
                 "김철수@0 | 전화 010-1@0 | 이영희@20 | 박민수@40 | 전화 010-3@40 | 최지원@60 | "
                 "끝@80");
    }
    {
        // The colour stays until set again; the text set in OnBeforePrint holds for one print.
        ScriptedTemplate t;
        // Only rows with amount ≥ 250 get the suffixed text and red, and only the row under 100
        // turns blue. The text returns to its template form on the next row.
        t.script = "procedure MNameOnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"amount\"> >= 250 then begin\n"
                   "    MName.Text := '[RPTDB.\"name\"] (우수)';\n"
                   "    MName.Font.Color := clRed;\n"
                   "  end;\n"
                   "  if <RPTDB.\"amount\"> < 100 then MName.Font.Color := clBlue;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.nameAttributes = "OnBeforePrint=\"MNameOnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        scripted("text and font colour by a condition", t,
                 "김철수@0 | 이영희 (우수)@20{#ff0000} | 박민수@40{#0000ff} | "
                 "최지원 (우수)@60{#ff0000} | 끝@80");
    }
    {
        ScriptedTemplate t;
        // Count is kept with Get and Set; Total is a template variable read as <Total>. With four
        // rows summing to 700, the summary handler appends 700 / 4 formatted as 175.0 to the
        // summary text.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Set('Count', Get('Count') + 1);\n"
                   "  Set('Total', <Total> + <RPTDB.\"amount\">);\n"
                   "end;\n"
                   "procedure ReportSummary1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  SumMemo.Text := SumMemo.Text + ', 평균 ' + FormatFloat('0.0', "
                   "Get('Total') / Get('Count'));\n"
                   "end;\n"
                   "begin\n"
                   "  Set('Count', 0);\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        t.summary = "[Label] [Count]명 [Total]원";
        t.summaryAttributes = "OnBeforePrint=\"ReportSummary1OnBeforePrint\"";
        // Declares the report variables. Label's value is an expression, a quoted string, so it
        // prints without quotes.
        t.rootXml = "<Variables><item Name=\" 합계\"/><item Name=\"Label\" Value=\"'합계'\"/>"
                    "<item Name=\"Total\" Value=\"0\"/></Variables>";
        scripted("count and sum rows into report variables", t,
                 "김철수@0 | 이영희@20 | 박민수@40 | 최지원@60 | 합계 4명 700원, 평균 175.0@80");
    }
    {
        ScriptedTemplate t;
        // Big is a script global counted after each row's data is read. The summary memo reads it
        // by name: two rows have amounts ≥ 250.
        t.script = "var Big: Integer;\n"
                   "procedure MasterData1OnAfterData(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"amount\"> >= 250 then Inc(Big);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnAfterData=\"MasterData1OnAfterData\"";
        t.telAttributes = "Visible=\"False\"";
        t.summary = "큰 손 [Big]명";
        scripted("script globals in memo texts", t,
                 "김철수@0 | 이영희@20 | 박민수@40 | 최지원@60 | 큰 손 2명@80");
    }
    {
        ScriptedTemplate t;
        // The row under 100 is dropped, and the rows after it move up: 최지원 prints at 40 and the
        // summary at 60. The phone memo stays visible, so empty phones print as "전화 ".
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  MasterData1.Visible := <RPTDB.\"amount\"> >= 100;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        scripted("hide a band by a condition", t,
                 "김철수@0 | 전화 010-1@0 | 이영희@20 | 전화 @20 | 최지원@40 | 전화 @40 | 끝@60");
    }
    {
        ScriptedTemplate t;
        // Rows without a phone grow to 40: 이영희 at 20 pushes 박민수 to 60, and 최지원 at 80 pushes the
        // summary to 120.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  MasterData1.Height := IIF(<RPTDB.\"tel\"> = '', 40, 20);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        scripted("change a band's height", t,
                 "김철수@0 | 이영희@20 | 박민수@60 | 최지원@80 | 끝@120");
    }
    {
        // Before the row from OnBeforePrint, after it from OnAfterPrint; the child band is
        // linked to no band, so it prints only when shown.
        ScriptedTemplate t;
        // Bands shown in OnBeforePrint print before the row and those in OnAfterPrint after it.
        // 박민수 ends at 70, VIP fills 70 to 85, 최지원 fills 85 to 105, its note fills 105 to 115, and
        // the summary starts at 115.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"amount\"> >= 300 then Engine.ShowBand(Child2);\n"
                   "end;\n"
                   "procedure MasterData1OnAfterPrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"tel\"> = '' then Engine.ShowBand(Child1);\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\" "
                             "OnAfterPrint=\"MasterData1OnAfterPrint\"";
        t.telAttributes = "Visible=\"False\"";
        t.bands = "<TfrxChild Name=\"Child1\" Left=\"0\" Top=\"200\" Width=\"378\" Height=\"10\">" +
                  memo("CNote", "[RPTDB.\"name\"] 전화 없음", 0, 300) +
                  "</TfrxChild><TfrxChild Name=\"Child2\" Left=\"0\" Top=\"220\" Width=\"378\" "
                  "Height=\"15\">" +
                  memo("CTop", "VIP", 0, 300) + "</TfrxChild>";
        scripted("ShowBand of child bands", t,
                 "김철수@0 | 이영희@20 | 이영희 전화 없음@40 | 박민수@50 | VIP@70 | 최지원@85 | "
                 "최지원 전화 없음@105 | 끝@115");
    }
    {
        ScriptedTemplate t;
        // The stamp is visible only on rows of 250 or more. It is then loaded from a file beside
        // the template and printed at the row's top, 12 x 8 as the file is.
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Stamp.Visible := <RPTDB.\"amount\"> >= 250;\n"
                   "  if Stamp.Visible then Stamp.Picture.LoadFromFile('stamp.png');\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        t.masterExtra = "<TfrxPictureView Name=\"Stamp\" Left=\"300\" Top=\"0\" Width=\"24\" "
                        "Height=\"16\"/>";
        scripted("a picture loaded from a file", t,
                 "김철수@0 | 이영희@20 | <img 12x8>@20 | 박민수@40 | 최지원@60 | <img 12x8>@60 | "
                 "끝@80");
    }
    {
        ScriptedTemplate t;
        // The main block alone fills three report variables before any band prints. The expected
        // first day and day count depend on the <Date> the test data provides, and EncodeDate plus
        // 9 adds nine days.
        t.script = "var d: TDateTime;\n"
                   "begin\n"
                   "  d := StartOfMonth(<Date>);\n"
                   "  Set('First', FormatDateTime('yyyy-mm-dd', d));\n"
                   "  Set('Days', DaysInMonth(d));\n"
                   "  Set('Due', FormatDateTime('yyyy.mm.dd', EncodeDate(2024, 3, 1) + 9));\n"
                   "end.";
        t.telAttributes = "Visible=\"False\"";
        t.summary = "[First]부터 [Days]일, 마감 [Due]";
        scripted("dates", t,
                 "김철수@0 | 이영희@20 | 박민수@40 | 최지원@60 | "
                 "2024-02-01부터 29일, 마감 2024.03.10@80");
    }
    {
        ScriptedTemplate t;
        // A function is called from a handler through a procedure. <Line#> numbers the rows from
        // 1, and the bracketed field in the assigned text is expanded when the memo prints.
        t.script = "function Grade(Amount: Integer): String;\n"
                   "begin\n"
                   "  if Amount >= 250 then Result := 'A'\n"
                   "  else if Amount >= 100 then Result := 'B'\n"
                   "  else Result := 'C';\n"
                   "end;\n"
                   "procedure Mark(const Text: String);\n"
                   "begin\n"
                   "  MTel.Text := IntToStr(<Line#>) + '. ' + Text + '등급 ' + [RPTDB.\"name\"];\n"
                   "end;\n"
                   "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Mark(Grade(<RPTDB.\"amount\">));\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        scripted("a function and a procedure called from a handler", t,
                 "김철수@0 | 1. B등급 김철수@0 | 이영희@20 | 2. A등급 이영희@20 | 박민수@40 | "
                 "3. C등급 박민수@40 | 최지원@60 | 4. A등급 최지원@60 | 끝@80");
    }
    {
        // Start, after-data, band and object events in their order, and texts read back: in
        // OnAfterPrint as printed, in the summary as they would print now (no row left).
        ScriptedTemplate t;
        // Each row logs " D" after its data, then B, m, a, A, so object events nest inside band
        // events. Seen gathers the texts as printed, with brackets added by OnName. The summary
        // reads MName as it would print now, empty with no row left.
        t.script = "var Log: String;\n"
                   "procedure Note(const s: String); begin Log := Log + s; end;\n"
                   "procedure OnStart(Sender: TfrxComponent); begin Note('S'); end;\n"
                   "procedure OnData(Sender: TfrxComponent); begin Note(' D'); end;\n"
                   "procedure OnBand(Sender: TfrxComponent); begin Note('B'); end;\n"
                   "procedure OnBandDone(Sender: TfrxComponent); begin Note('A'); end;\n"
                   "procedure OnName(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Note('m');\n"
                   "  TfrxMemoView(Sender).Text := '<' + MName.Text + '>';\n"
                   "end;\n"
                   "procedure OnNameDone(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  Note('a'); Set('Seen', Get('Seen') + MName.Text);\n"
                   "end;\n"
                   "procedure ReportSummary1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  SumMemo.Text := Log + ' ' + Get('Seen') + ' [' + MName.Text + ']';\n"
                   "end;\n"
                   "begin\n"
                   "  Set('Seen', '');\n"
                   "end.";
        t.masterAttributes = "OnAfterData=\"OnData\" OnBeforePrint=\"OnBand\" "
                             "OnAfterPrint=\"OnBandDone\"";
        t.nameAttributes = "OnBeforePrint=\"OnName\" OnAfterPrint=\"OnNameDone\"";
        t.telAttributes = "Visible=\"False\"";
        t.summaryAttributes = "OnBeforePrint=\"ReportSummary1OnBeforePrint\"";
        // No variables or dialog for this row.
        t.rootXml = {};
        QByteArray xml = t.xml();
        // The report-level start event has no ScriptedTemplate field, so the root tag is edited,
        // as in the error rows.
        xml.replace("<TfrxReport Version=\"4.3\"",
                    "<TfrxReport Version=\"4.3\" OnStartReport=\"OnStart\"");
        QTest::addRow("event order and texts read back")
            << xml
            << QStringLiteral("<김철수>@0 | <이영희>@20 | <박민수>@40 | <최지원>@60 | "
                              "S DBmaA DBmaA DBmaA DBmaA <김철수><이영희><박민수><최지원> "
                              "[]@80");
    }
    {
        // An object hidden in the template is shown by the band's handler.
        ScriptedTemplate t;
        t.script = "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  MTel.Visible := <RPTDB.\"tel\"> = '';\n"
                   "  MTel.Text := '연락처 없음';\n"
                   "  MTel.Font.Style := [fsBold];\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.masterAttributes = "OnBeforePrint=\"MasterData1OnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        scripted("a hidden object shown", t,
                 "김철수@0 | 이영희@20 | 연락처 없음@20[b] | 박민수@40 | 최지원@60 | "
                 "연락처 없음@60[b] | 끝@80");
    }
    {
        ScriptedTemplate t;
        // Font, fill and position persist between prints, so the else branch resets them for rows
        // with a phone. Size 12 prints as 16 px (12 × 96 / 72) and Top + 2 moves the name to 22
        // and 62.
        t.script = "procedure MNameOnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"tel\"> = '' then begin\n"
                   "    MName.Font.Size := 12; MName.Color := clYellow;\n"
                   "    MName.Top := MName.Top + 2; MName.Font.Style := [fsBold];\n"
                   "  end else begin\n"
                   "    MName.Font.Size := 10; MName.Color := clNone;\n"
                   "    MName.Top := 0; MName.Font.Style := [];\n"
                   "  end;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.nameAttributes = "OnBeforePrint=\"MNameOnBeforePrint\"";
        t.telAttributes = "Visible=\"False\"";
        scripted("font, fill and position", t,
                 "김철수@0 | 이영희@22[b][px 16][fill #ffff00] | 박민수@40 | "
                 "최지원@62[b][px 16][fill #ffff00] | 끝@80");
    }
    {
        ScriptedTemplate t;
        // Memo and Lines both edit the memo's lines: Clear then two Adds give two lines, shown as
        // \n in the summary. The bracketed field in the added line is expanded at print.
        t.script = "procedure MTelOnBeforePrint(Sender: TfrxComponent);\n"
                   "begin\n"
                   "  if <RPTDB.\"tel\"> = '' then begin\n"
                   "    MTel.Memo.Clear;\n"
                   "    MTel.Memo.Add('연락처 없음');\n"
                   "    MTel.Lines.Add('([RPTDB.\"name\"])');\n"
                   "  end;\n"
                   "end;\n"
                   "begin\n"
                   "end.";
        t.telAttributes = "OnBeforePrint=\"MTelOnBeforePrint\"";
        scripted("memo lines", t,
                 "김철수@0 | 전화 010-1@0 | 이영희@20 | 연락처 없음\\n(이영희)@20 | 박민수@40 | "
                 "전화 010-3@40 | 최지원@60 | 연락처 없음\\n(최지원)@60 | 끝@80");
    }
    {
        ScriptedTemplate t;
        // An empty main block with CRLF line ends changes nothing, and the rows print as without a
        // script.
        t.script = "begin\r\n\r\nend.";
        t.telAttributes = "Visible=\"False\"";
        scripted("default template script", t,
                 "김철수@0 | 이영희@20 | 박민수@40 | 최지원@60 | 끝@80");
    }
}

} // namespace orvel::report::test
