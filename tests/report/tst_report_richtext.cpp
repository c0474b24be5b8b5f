// Rich text objects: the RTF reader, expressions in rich text, and rich text printed in
// prepared pages, PDF and page pictures.
#include "report/Report.h"
#include "report/data/CsvDataSource.h"
#include "report/export/ReportExport.h"
#include "report/objects/RichTemplate.h"
#include "report/objects/RichTextLayout.h"
#include "report/objects/RtfReader.h"
#include "report/render/PageRenderer.h"
#include "report/template/TemplateFormat.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel::report;
using namespace orvel::report::objects;

namespace
{

// Tests the rich text path from RTF to printed page. RtfReader turns RTF bytes, or text already
// decoded, into a RichDocument. RichTemplate fills expressions in that document from an
// ExpressionContext, and RichTextLayout measures it. Report preparation turns rich text objects in
// templates into prepared items whose text is the document's payload. Helpers build small inline
// templates (richView, dataBand, prepareBands) or load the letter fixture (Letters), and describe
// flattens a document into a short string for the data rows to compare. Prepared results are then
// checked through PDF export read back by pdftotext, page images rendered at 96 dpi, and a save
// and reload of the prepared file.
const QString Fixtures = QStringLiteral(REPORT_TEST_DATA "/fixtures/richtext/");

/// A compact description of a document: per paragraph its alignment letter, indents and
/// spacing that are not zero, then its runs as "text" with the looks that differ from the
/// default ([b i u s, size, colour, background, font]); paragraphs apart by " | ".
QString describe(const RichDocument& doc)
{
    // One string per paragraph, joined at the end with " | ".
    QStringList paras;
    for (const RichParagraph& p : doc.paragraphs) {
        // The alignment's enum value indexes "lrcj", so the rows expect \qc to give "c", \qr "r"
        // and \qj "j", with plain paragraphs "l".
        QString s(QLatin1Char("lrcj"[int(p.align)]));
        // Appends " name=value" only for a value that is not zero, so a paragraph with only a left
        // indent of 48 reads "l li=48:".
        const auto px = [&](const char* name, double v) {
            if (v != 0)
                s += QStringLiteral(" %1=%2").arg(QLatin1String(name)).arg(v);
        };
        px("li", p.leftIndent);
        px("ri", p.rightIndent);
        px("fi", p.firstIndent);
        px("sb", p.spaceBefore);
        px("sa", p.spaceAfter);
        // The colon always follows the settings, so a plain paragraph with nothing set still reads
        // "l:" before its runs.
        s += QLatin1Char(':');
        QStringList runs;
        for (const RichRun& r : p.runs) {
            QString t = r.text;
            // Tabs and the U+2028 line separator are shown as two-character escapes so expected
            // strings stay on one line; "a\line b\tab c" reads "a\nb\tc".
            t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
            t.replace(QChar(0x2028), QLatin1String("\\n"));
            QStringList a;
            if (r.bold)
                a << QStringLiteral("b");
            if (r.italic)
                a << QStringLiteral("i");
            if (r.underline)
                a << QStringLiteral("u");
            if (r.strike)
                a << QStringLiteral("s");
            // 12 pt counts as the default and is left out; \fs counts half points, so \fs20 shows
            // as "10pt".
            if (r.pointSize != 12)
                a << QString::number(r.pointSize) + QStringLiteral("pt");
            // An invalid colour stands for the default and is left out; a set one is written by
            // name, such as #ff0000.
            if (r.color.isValid())
                a << r.color.name();
            if (r.background.isValid())
                a << QStringLiteral("bg") + r.background.name();
            if (!r.font.isEmpty())
                a << r.font;
            // Quoted text, then the bracketed looks only if there are any, e.g. "y"[16pt #ff0000
            // Times New Roman].
            runs << QLatin1Char('"') + t + QLatin1Char('"') +
                        (a.isEmpty() ? QString()
                                     : QLatin1Char('[') + a.join(' ') + QLatin1Char(']'));
        }
        s += runs.join(QLatin1Char(','));
        paras << s;
    }
    return paras.join(QStringLiteral(" | "));
}

// Reads RTF and keeps only the document; the success result and warnings are not looked at, so
// callers pass input known to read.
RichDocument readRtf(const QByteArray& rtf)
{
    RichDocument doc;
    RtfReader().read(rtf, &doc);
    return doc;
}

/// Field values by "SET.field" (any case), for expressions.
class Fields : public ExpressionContext
{
public:
    // Keys must be written in lower case as "set.field", because field() lower-cases the key it
    // builds before the lookup.
    QHash<QString, QVariant> values;
    QVariant field(const QString& set, const QString& name) const override
    {
        // Set RPTDB and name "city" look up "rptdb.city"; a key not present gives an invalid
        // QVariant.
        return values.value((set + QLatin1Char('.') + name).toLower());
    }
    // No variables are ever set, so each one reads as an invalid QVariant.
    QVariant variable(const QString&) const override { return {}; }
};

// Waits up to 60 seconds and returns only standard output decoded as UTF-8; the exit code and
// standard error are not checked, so a failed run yields whatever was printed, often nothing.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps a page's rich text items in their prepared order; the page index is not range-checked and
// must be below pages.size().
std::vector<PreparedItem> richItems(const PreparedReport& r, int page)
{
    std::vector<PreparedItem> out;
    for (const PreparedItem& it : r.pages[size_t(page)].items)
        if (it.kind == PreparedItem::RichText)
            out.push_back(it);
    return out;
}

// Loose limits let anti-aliased edges count: pure red passes, while black text, white paper and
// grey blends fail, e.g. (128,128,128) fails on green above 90.
bool isRed(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}

/// A rich text object 200 px wide and 20 px high whose document has lines paragraphs.
QString richView(double left, double top, int lines, const QString& mode)
{
    // \fs20 sets 10 pt text, and each line ends with \par, so lines paragraphs follow one another.
    QString rtf = QStringLiteral("{\\rtf1\\fs20 ");
    for (int i = 1; i <= lines; ++i)
        rtf += QStringLiteral("line %1\\par ").arg(i);
    rtf += QLatin1Char('}');
    // Left fills %1 twice, so it also numbers the name: objects at different lefts get different
    // names, e.g. R300 at left 300.
    return QStringLiteral("<TfrxRichView Name=\"R%1\" Left=\"%1\" Top=\"%2\" Width=\"200\" "
                          "Height=\"20\" StretchMode=\"%3\" RichEdit=\"%4\"/>")
        .arg(left)
        .arg(top)
        .arg(mode, rtf);
}

/// A page of the size in mm holding the bands, prepared over rows numbered from 1.
PreparedReport prepareBands(const QString& bands, int rows, QSizeF paper = QSizeF(100, 60))
{
    // Zero margins put the bands at the page's top left corner.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">"
                       "<TfrxReportPage Name=\"Page1\" PaperWidth=\"%1\" PaperHeight=\"%2\" "
                       "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\">"
                       "%3</TfrxReportPage></TfrxReport>")
            .arg(paper.width())
            .arg(paper.height())
            .arg(bands);
    TemplateFormat format;
    auto t = format.readBytes(xml.toUtf8());
    // A template that cannot be read stops the whole test program with the reader's message rather
    // than returning an empty report.
    if (!t)
        qFatal("template: %s", qPrintable(format.errorString()));
    Report report;
    report.reportTemplate() = *t;
    // Row i holds the single value i in its "id" column, for i from 1 to rows.
    std::vector<QVariantList> values;
    for (int i = 1; i <= rows; ++i)
        values.push_back({i});
    MemoryDataSource data({QStringLiteral("id")}, std::move(values));
    // Registered as RPTDB, the name the DataSet attributes written by dataBand refer to.
    report.setDataSource(&data, QStringLiteral("RPTDB"));
    report.prepare();
    // Returned by value, so the result outlives report and data, which are both destroyed on
    // return.
    return report.prepared();
}

QString dataBand(const QString& objects, double height, bool stretched)
{
    // Stretched="True" lets the band grow with its objects; the band is always 370 wide and bound
    // to RPTDB.
    return QStringLiteral("<TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"0\" "
                          "Width=\"370\" Height=\"%1\" DataSet=\"RPTDB\" "
                          "DataSetName=\"RPTDB\" Stretched=\"%2\">%3</TfrxMasterData>")
        .arg(height)
        .arg(stretched ? QStringLiteral("True") : QStringLiteral("False"), objects);
}

/// The letter fixture prepared over its CSV rows.
struct Letters {
    Report report;
    std::unique_ptr<CsvDataSource> data;
    Letters()
    {
        QString error;
        // fromFile gives null when the CSV cannot be read, with the reason written to error.
        data.reset(
            CsvDataSource::fromFile(Fixtures + QStringLiteral("rich_letter.RPTDB.csv"), &error));
        report.loadTemplate(Fixtures + QStringLiteral("rich_letter.fr3"));
        // Without the CSV the report is still prepared, just with no RPTDB data; the template load
        // result is not checked either.
        if (data)
            report.setDataSource(data.get(), QStringLiteral("RPTDB"));
        report.prepare();
    }
};

// Test tables, kept out of the test class: its RTF in raw strings confuses moc.

void readerReadsFormattingRows()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain text") << QByteArray(R"({\rtf1\ansi Hello world\par})")
                                << R"(l:"Hello world")";
    // The blank after a control word ends it and is dropped, so "\b b" gives "b", while the second
    // blank in "\b0  c" stays as text, giving " c".
    QTest::addRow("toggles, the blank after a word is its end")
        << QByteArray(R"({\rtf1 a \b b\b0  c {\i d} e \strike f\strike0})")
        << R"(l:"a ","b"[b]," c ","d"[i]," e ","f"[s])";
    // \fs20 is 10 pt and \fs32 16 pt; colour table entry 0 is the empty one, so \cf1 and
    // \highlight1 pick the first listed colour and \cf0 goes back to the default.
    QTest::addRow("font and colour tables")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})"
                      R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                      R"(\f0\fs20 x\f1\fs32\cf1 y\cf2\ul z\ulnone w\cf0\highlight1 v})")
        << R"(l:"x"[10pt Arial],"y"[16pt #ff0000 Times New Roman],)"
           R"("z"[u 16pt #0000ff Times New Roman],"w"[16pt #0000ff Times New Roman],)"
           R"("v"[16pt bg#ff0000 Times New Roman])";
    // \deff1 makes font 1 the default with no \f given, so the text takes the second font.
    QTest::addRow("font table without groups, default font")
        << QByteArray(R"({\rtf1\deff1{\fonttbl\f0\fnil Arial;\f1\fnil Courier New;}x})")
        << R"(l:"x"[Courier New])";
    QTest::addRow("kinds of underline")
        << QByteArray(R"({\rtf1 {\uldb a}{\ulwave b}{\ul0 c}{\ul\ulc1 d}})")
        << R"(l:"ab"[u],"c","d"[u])";
    // Twips become pixels at 15 per pixel: \li720 is 48, \ri360 is 24, \fi-360 is -24, \sb120 is
    // 8, \sa240 is 16. Without a \pard, "Just" keeps the earlier indents.
    QTest::addRow("paragraphs, alignment, indents and spacing in pixels")
        << QByteArray(R"({\rtf1\pard\qc Title\par\pard\qr\li720\ri360\fi-360\sb120\sa240 )"
                      R"(Right\par\qj Just\par})")
        << R"(c:"Title" | r li=48 ri=24 fi=-24 sb=8 sa=16:"Right" | )"
           R"(j li=48 ri=24 fi=-24 sb=8 sa=16:"Just")";
    // A \qc given mid-paragraph still centres the whole paragraph, since the settings in force at
    // \par apply.
    QTest::addRow("paragraph settings hold at its end")
        << QByteArray(R"({\rtf1 left then \qc centred\par})") << R"(c:"left then centred")";
    QTest::addRow("line breaks and tabs stay in the paragraph")
        << QByteArray(R"({\rtf1 a\line b\tab c})") << R"(l:"a\nb\tc")";
    // The last \par closes "two" and does not open an empty third paragraph.
    QTest::addRow("the mark after the last paragraph makes none")
        << QByteArray(R"({\rtf1 one\par two\par})") << R"(l:"one" | l:"two")";
    // \fs40 (20 pt) set in the empty paragraph stays on it and carries on to "three".
    QTest::addRow("empty paragraphs keep their look")
        << QByteArray(R"({\rtf1 one\par\fs40\par three})")
        << R"(l:"one" | l:""[20pt] | l:"three"[20pt])";
    // \plain clears bold and size and returns to the \deff0 font, which describe shows because the
    // font name is not empty.
    QTest::addRow("plain resets the character look")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\deff0\f1\b\fs30 x)"
                      R"(\plain y})")
        << R"(l:"x"[b 15pt Courier New],"y"[Arial])";
    QTest::addRow("groups restore the look")
        << QByteArray(R"({\rtf1 a{\b b{\i c}d}e})") << R"(l:"a","b"[b],"c"[b i],"d"[b],"e")";
    QTest::addRow("escaped and named characters")
        << QByteArray(R"({\rtf1 \{x\} \\ y\~z\emdash\bullet\lquote q\rquote})")
        << QStringLiteral("l:\"{x} \\ y\u00A0z\u2014\u2022\u2018q\u2019\"");
    // Unknown \* destinations, document info, the stylesheet, pictures, bookmarks, field
    // instructions and \v hidden text print nothing; only a field's \fldrslt text prints.
    QTest::addRow("destinations that print nothing")
        << QByteArray(R"({\rtf1{\*\generator Msftedit;}{\info{\title T}}{\stylesheet)"
                      R"({\s0 Normal;}}{\pict\pngblip 89504e47}a{\*\bkmkstart x}b{\field)"
                      R"({\*\fldinst HYPERLINK "u"}{\fldrslt link}}{\v hidden}})")
        << R"(l:"ablink")";
    // \bin4 takes the next four bytes "ab}}" raw, so those braces close no group; the following
    // "}" closes the skipped group and "b" prints.
    QTest::addRow("binary data is skipped whole")
        << QByteArray(R"({\rtf1 a{\*\x\bin4 ab}}}b})") << R"(l:"ab")";
    // A font's \fcharset decides how \' bytes in its runs and in its own table name are read, over
    // the document's \ansicpg1252; the Arial run still uses 1252.
    QTest::addRow("Korean in CP949 bytes of a charset 129 font")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;})"
                      R"({\f1\fnil\fcharset129 \'b1\'bc\'b8\'b2;}}\f1 \'c7\'d1\'b1\'db \f0 )"
                      R"(caf\'e9})")
        << QStringLiteral("l:\"한글 \"[굴림],\"café\"[Arial]");
    // With no font charset, \ansicpg949 decides how \' bytes are read.
    QTest::addRow("Korean in the document's code page")
        << QByteArray(R"({\rtf1\ansi\ansicpg949 \'c7\'d1\'b1\'db})")
        << QStringLiteral("l:\"한글\"");
    // The byte given by \' pairs with the plain letter after it to form one double-byte character.
    QTest::addRow("CP949 trail byte written as a letter")
        << QByteArray(R"({\rtf1\ansi\ansicpg949 \'8cc})") << QStringLiteral("l:\"똠\"");
    QTest::addRow("Korean in \\u with fallbacks skipped")
        << QByteArray(R"({\rtf1\uc1\u54620?\u44544?\uc2\u54620\'c7\'d1 x})")
        << QStringLiteral("l:\"한글한 x\"");
    QTest::addRow("\\u below zero and surrogate pairs")
        << QByteArray(R"({\rtf1\u-10179?\u-8704?})") << QStringLiteral("l:\"\U0001F600\"");
    QTest::addRow("Cyrillic in a charset 204 font")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset204 Arial;}}\f0 \'cf\'f0\'e8})")
        << QStringLiteral("l:\"При\"[Arial]");
    // Text after the outer group closes is not read.
    QTest::addRow("a document's end ends reading") << QByteArray(R"({\rtf1 a}b)") << R"(l:"a")";
}

void damagedInputGivesTextOrAnErrorRows()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("textStart"); // what the text starts with
    QTest::addColumn<bool>("warned");
    // Input not starting as RTF fails with an error and leaves the document empty.
    QTest::addRow("no RTF") << QByteArray("hello {\\b x}") << false << "" << false;
    QTest::addRow("empty") << QByteArray() << false << "" << false;
    // Input cut short still gives its text, with a warning about the unclosed groups.
    QTest::addRow("unclosed groups")
        << QByteArray(R"({\rtf1 abc{\b def)") << true << "abcdef" << true;
    // Braces after the outer group has closed end reading quietly, with no warning.
    QTest::addRow("stray closing braces") << QByteArray(R"({\rtf1 a}}}b)") << true << "a" << false;
    QTest::addRow("cut inside an escape") << QByteArray(R"({\rtf1 a\'4)") << true << "a" << true;
    QTest::addRow("cut after a backslash") << QByteArray(R"({\rtf1 a\)") << true << "a" << true;
    // \' not followed by hex digits gives no byte; "zz" stays as text.
    QTest::addRow("bad hex digits") << QByteArray(R"({\rtf1 a\'zzb})") << true << "azzb" << false;
    QTest::addRow("huge numbers")
        << QByteArray(R"({\rtf1\fs99999999999999999999 a\li-99999999999 b\u99999999999 c)"
                      R"(\cf99999999999 d\f-99999999999 e\uc99999999999\u65 f})")
        << true << "abdeA" << false;
    // A \bin count longer than the remaining input ends reading with a warning.
    QTest::addRow("binary longer than the document")
        << QByteArray(R"({\rtf1 a\bin99999999999 xyz})") << true << "a" << true;
    // 100000 nested groups exceed the depth limit: the innermost "x" is dropped while "a" and "b"
    // outside stay, with a warning.
    QTest::addRow("nesting deeper than the limit")
        << QByteArray("{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}")
        << true << "ab" << true;
    // A control word of 100000 letters is dropped without a warning, keeping the text on both
    // sides.
    QTest::addRow("overlong control word")
        << QByteArray("{\\rtf1 a\\" + QByteArray(100000, 'z') + " b}") << true << "ab" << false;
    QTest::addRow("unclosed destination")
        << QByteArray(R"({\rtf1 a{\*\unknown b)") << true << "a" << true;
    // Five paragraphs more than MaxParagraphs are dropped with a warning; the test also checks the
    // count never exceeds the limit.
    QTest::addRow("paragraphs beyond the limit")
        << QByteArray("{\\rtf1 a" + QByteArray("\\par ").repeated(RtfReader::MaxParagraphs + 5) +
                      "}")
        << true << "a" << true;
    // MaxInput bytes of text plus the header and closing brace exceed MaxInput, so the input is
    // refused outright with an error.
    QTest::addRow("too large") << QByteArray("{\\rtf1 " + QByteArray(RtfReader::MaxInput, 'a') +
                                             "}")
                               << false << "" << false;
}

void expressionsFillTheDecodedTextRows()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("delimiters");
    QTest::addColumn<bool>("expressions");
    QTest::addColumn<QString>("expected");
    // Field values are inserted as text and not read as RTF, so the braces and \par in the name
    // print literally in the bold run around the expression.
    QTest::addRow("value in the look of its run, RTF in the value printed as it is")
        << QByteArray(R"({\rtf1 Dear {\b [RPTDB."name"]}, [RPTDB."city"]!\par})") << "[,]" << true
        << R"(l:"Dear ","{\b Kim}\par }"[b],", Seoul!")";
    // An expression split over an italic and a bold run takes the italic look of the run where it
    // starts.
    QTest::addRow("expression split over runs takes its first run's look")
        << QByteArray(R"({\rtf1 Hi {\i [RPTDB.}{\b "name"]}!})") << "[,]" << true
        << R"(l:"Hi ","{\b Kim}\par }"[i],"!")";
    // The value's \r\n becomes a line break inside the paragraph, shown by describe as \n.
    QTest::addRow("a value's line ends break lines, not paragraphs")
        << QByteArray(R"({\rtf1 [RPTDB."lines"]})") << "[,]" << true << R"(l:"one\ntwo")";
    // "[+]" and an unclosed "[RPTDB."city"" are not expressions and stay as written.
    QTest::addRow("no expression: written as it is")
        << QByteArray(R"({\rtf1 [+] [RPTDB."city")") << "[,]" << true << R"(l:"[+] [RPTDB."city"")";
    QTest::addRow("expressions turned off")
        << QByteArray(R"({\rtf1 [RPTDB."city"]})") << "[,]" << false << R"(l:"[RPTDB."city"]")";
    // Delimiters are given as open and close joined by a comma; with "<,>" the bracketed "[x]" is
    // plain text.
    QTest::addRow("other delimiters")
        << QByteArray(R"({\rtf1 <RPTDB."city"> [x]})") << "<,>" << true << R"(l:"Seoul [x]")";
    QTest::addRow("empty paragraphs stay") << QByteArray(R"({\rtf1 [RPTDB."city"]\par\par end})")
                                           << "[,]" << true << R"(l:"Seoul" | l:"" | l:"end")";
}

} // namespace

class TstReportRichText : public QObject
{
    Q_OBJECT

private slots:
    void readerReadsFormatting_data() { readerReadsFormattingRows(); }

    void readerReadsFormatting()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        RtfReader reader;
        RichDocument doc;
        // Each row must read, match the description and give no warnings.
        QVERIFY2(reader.read(rtf, &doc), qPrintable(reader.errorString()));
        QCOMPARE(describe(doc), expected);
        QVERIFY2(reader.warnings().isEmpty(), qPrintable(reader.warnings().join(';')));
    }

    void readerTakesRtfHeldAsText()
    {
        // Text already decoded (a template attribute, a data field): characters beyond
        // ASCII are the characters themselves, escapes still read in the code page.
        RtfReader reader;
        RichDocument doc;
        // Characters beyond ASCII in the text are kept as themselves, while \' escapes are still
        // read in code page 949.
        QVERIFY(reader.readText(QStringLiteral("{\\rtf1\\ansicpg949 고객 \\'c7\\'d1 é}"), &doc));
        QCOMPARE(doc.plainText(), QStringLiteral("고객 한 é"));
        // A font name given as characters is kept, and \' bytes in that font's runs are read in
        // its charset.
        QVERIFY(reader.readText(
            QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fcharset129 굴림;}}\\f0 \\'b0\\'a1}"), &doc));
        QCOMPARE(describe(doc), QStringLiteral("l:\"가\"[굴림]"));
    }

    void damagedInputGivesTextOrAnError_data() { damagedInputGivesTextOrAnErrorRows(); }

    void damagedInputGivesTextOrAnError()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(bool, reads);
        QFETCH(QString, textStart);
        QFETCH(bool, warned);
        RtfReader reader;
        RichDocument doc;
        // errorString is empty exactly when read succeeds; an empty textStart means the document
        // must be empty.
        QCOMPARE(reader.read(rtf, &doc), reads);
        QCOMPARE(reader.errorString().isEmpty(), reads);
        QVERIFY2(textStart.isEmpty() ? doc.isEmpty() : doc.plainText().startsWith(textStart),
                 qPrintable(doc.plainText().left(80)));
        QCOMPARE(!reader.warnings().isEmpty(), warned);
        QVERIFY(doc.paragraphs.size() <= size_t(RtfReader::MaxParagraphs));
    }

    void mangledDocumentsNeverBreakTheReader()
    {
        // A document damaged at random places (bytes replaced, cut, braces and backslashes
        // thrown in) still reads to a bounded document that its payload keeps and that
        // lays out.
        const QByteArray sample = R"({\rtf1\ansi\ansicpg949\deff0{\fonttbl{\f0\fcharset129 )"
                                  R"(\'b1\'bc\'b8\'b2;}}{\colortbl;\red255\green0\blue0;})"
                                  R"(\pard\qc\b\cf1 \'c7\'d1\'b1\'db\b0\par\uc1\u54620? )"
                                  R"({\*\x y}{\pict\bin3 abc}\tab z\line w\par})";
        QRandomGenerator generator(20240613); // the same documents on every run
        QRandomGenerator* random = &generator;
        const char noise[] = {'{', '}', '\\', '\'', '0', 'f', ' ', 'u', '-', '9', char(0xB0)};
        for (int round = 0; round < 3000; ++round) {
            QByteArray rtf = sample;
            // Each round makes 1 to 8 edits: replace a byte, insert one, or cut the tail.
            const int edits = 1 + random->bounded(8);
            for (int e = 0; e < edits; ++e) {
                const int at = random->bounded(int(rtf.size()));
                switch (random->bounded(3)) {
                case 0:
                    rtf[at] = noise[random->bounded(int(sizeof noise))];
                    break;
                case 1:
                    rtf.insert(at, noise[random->bounded(int(sizeof noise))]);
                    break;
                default:
                    // Cutting keeps at least six bytes, the length of "{\rtf1".
                    rtf.truncate(std::max(6, at));
                    break;
                }
            }
            RtfReader reader;
            RichDocument doc;
            // Success is not checked here; only the properties below must hold for any input.
            reader.read(rtf, &doc);
            // Decoded text is never longer than the input bytes, however the input was mangled.
            QVERIFY2(doc.plainText().size() <= rtf.size(), rtf.constData());
            // The payload must give back an equal document, and the layout at width 200 a finite
            // height.
            QVERIFY2(RichDocument::fromPayload(doc.toPayload()) == doc, rtf.constData());
            QVERIFY2(std::isfinite(RichTextLayout(doc, 200).height()), rtf.constData());
        }
    }

    void expressionsFillTheDecodedText_data() { expressionsFillTheDecodedTextRows(); }

    void expressionsFillTheDecodedText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, delimiters);
        QFETCH(bool, expressions);
        QFETCH(QString, expected);
        Fields row;
        // The name value holds RTF syntax, to show values are not parsed; the lines value holds
        // \r\n.
        row.values.insert(QStringLiteral("rptdb.name"), QStringLiteral("{\\b Kim}\\par }"));
        row.values.insert(QStringLiteral("rptdb.city"), QStringLiteral("Seoul"));
        row.values.insert(QStringLiteral("rptdb.lines"), QStringLiteral("one\r\ntwo"));
        // Delimiters are given as "open,close"; the flag turns expression filling on or off.
        const RichTemplate rich(readRtf(rtf), delimiters, expressions);
        QCOMPARE(describe(rich.evaluate(row)), expected);
    }

    void payloadKeepsTheDocument()
    {
        const RichDocument doc = readRtf(
            R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;\red1\green2\blue3;})"
            R"(\pard\qj\li720\fi-240\sa120\f0\fs18\b\i\ul\strike\cf1\highlight2 a\tab b\line)"
            R"( c\par\pard\par \u54620?})");
        QVERIFY(doc.paragraphs.size() == 3);
        QCOMPARE(RichDocument::fromPayload(doc.toPayload()), doc);
        // JSON of the wrong shape and text that is not JSON both give an empty document rather
        // than an error.
        QVERIFY(RichDocument::fromPayload(QStringLiteral("{\"p\": 5}")).isEmpty());
        QVERIFY(RichDocument::fromPayload(QStringLiteral("not json")).isEmpty());
    }

    void sizesAreTemplatePixels()
    {
        // 12 pt is 16 px: a line of it is about 16-22 px high, twice that at 24 pt; space
        // after a paragraph is in pixels (300 twips are 20 px).
        // Qt's layout counts no space before the first paragraph nor after the last.
        const double one = RichTextLayout(readRtf(R"({\rtf1\fs24 Hg})"), 300).height();
        const double big = RichTextLayout(readRtf(R"({\rtf1\fs48 Hg})"), 300).height();
        QVERIFY2(one >= 15 && one <= 22, qPrintable(QString::number(one)));
        QVERIFY2(std::abs(big - 2 * one) <= 2, qPrintable(QString::number(big)));
        const double two =
            RichTextLayout(readRtf(R"({\rtf1\fs24\sa300 Hg\par\sa0 Hg\par})"), 300).height();
        // \sa300 is 300 / 15 = 20 px, counted once between the two paragraphs, so two lines
        // measure about 2 × one + 20.
        QVERIFY2(std::abs(two - (2 * one + 20)) <= 1, qPrintable(QString::number(two)));
        // A word wider than the box breaks inside it instead of running out of it.
        const RichTextLayout word(readRtf("{\\rtf1 " + QByteArray(200, 'W') + "}"), 100);
        QVERIFY2(word.width() <= 100, qPrintable(QString::number(word.width())));
        QVERIFY(word.height() > 5 * one);
    }

    void lettersPrintTheirRows()
    {
        Letters letters;
        const PreparedReport& r = letters.report.prepared();
        QCOMPARE(r.pages.size(), size_t(1));
        const std::vector<PreparedItem> items = richItems(r, 0);
        // The banner, then a letter and a note per row.
        QCOMPARE(items.size(), size_t(1 + 2 * 3));
        const RichDocument first = RichDocument::fromPayload(items[1].text);
        QVERIFY2(first.plainText().startsWith(QStringLiteral("Dear Kim {\\b Minsu} of Seoul,\n"
                                                             "URGENT: your order A-100 is ready.")),
                 qPrintable(first.plainText()));
        QVERIFY(first.plainText().contains(QStringLiteral("고객님 thanks you.")));
        // The second paragraph's first run is the URGENT word, with its own bold and red look.
        const RichRun& urgent = first.paragraphs[1].runs[0];
        QCOMPARE(urgent.text, QStringLiteral("URGENT"));
        QVERIFY(urgent.bold);
        QCOMPARE(urgent.color, QColor(Qt::red));
        QVERIFY(first.paragraphs[2].runs[0].italic);
        QCOMPARE(first.paragraphs[3].runs[0].font, QStringLiteral("굴림"));

        // The note comes from a field: RTF in one row, plain text in another, empty in the
        // last.
        const RichDocument note = RichDocument::fromPayload(items[2].text);
        QCOMPARE(describe(note), QStringLiteral(R"(l:"Paid"[b]," in full")"));
        QCOMPARE(RichDocument::fromPayload(items[4].text).plainText(),
                 QStringLiteral("plain note"));
        // The third note's field is empty, so its document has no content.
        QVERIFY(RichDocument::fromPayload(items[6].text).isEmpty());
        // The third letter's first line is filled from field values written in Korean.
        QCOMPARE(RichDocument::fromPayload(items[5].text).paragraphs[0].runs[0].text,
                 QStringLiteral("Dear 홍길동 of 서울,"));

        // The letter grows its band: each row starts below the one before.
        const QRectF box1 = items[1].rect, box2 = items[3].rect;
        QVERIFY2(box1.height() > 80, qPrintable(QString::number(box1.height())));
        // Each letter starts at or below the previous one's bottom, allowing 0.01 for rounding.
        QVERIFY(box2.top() >= box1.bottom() - 0.01);
        // The note keeps its template height of 40 while the letter beside it grows.
        QCOMPARE(items[2].rect.height(), 40.0); // the note does not grow

        // The plain-text attribute reads too, and the gaps come from the template.
        QCOMPARE(RichDocument::fromPayload(items[0].text).plainText(),
                 QStringLiteral("Printed by Orvel"));
        // Each item's style index looks up gapX in the prepared style table: 4 for the letters, 2
        // for the banner.
        QCOMPARE(r.styles[size_t(items[1].style)].gapX, 4.0);
        QCOMPARE(r.styles[size_t(items[0].style)].gapX, 2.0);
    }

    void letterPdfHoldsTheText()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext on the path the test is skipped rather than failed.
        if (pdftotext.isEmpty())
            QSKIP("poppler-utils are not installed");
        Letters letters;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("letters.pdf"));
        auto e = ReportExport::forExtension(QStringLiteral("pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(e->write(letters.report.prepared(), &file));
        file.close();
        // "-" sends the extracted text to standard output, which run returns.
        const QString text = run(pdftotext, {pdf, QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("Dear Kim {\\b Minsu} of Seoul,"), QStringLiteral("A-100"),
              QStringLiteral("Dear Lee Jiwoo of Busan,"), QStringLiteral("B-200"),
              QStringLiteral("홍길동"), QStringLiteral("고객님"), QStringLiteral("URGENT"),
              QStringLiteral("Paid in full"), QStringLiteral("plain note"),
              QStringLiteral("Printed by Orvel"), QStringLiteral("italics")})
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral(" in:\n") + text));
    }

    void redWordIsRedOnThePage()
    {
        Letters letters;
        const PreparedReport& r = letters.report.prepared();
        // Item rects are compared with image pixels directly, which relies on 96 dpi giving one
        // image pixel per prepared unit.
        const QImage page = PageRenderer(r).image(0, 96);
        const std::vector<PreparedItem> items = richItems(r, 0);
        // Red pixels lie in each letter's second line and nowhere else; the first line is
        // black text.
        int redInLetters = 0, redElsewhere = 0, darkFirstLine = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                bool inSecondLine = false, inFirstLine = false;
                for (size_t i : {size_t(1), size_t(3), size_t(5)}) {
                    // Insets of 4 at the sides and 2 at the top skip the text gap; the first line
                    // is the next 18 px, the second the 24 px below that.
                    const QRectF box = items[i].rect.adjusted(4, 2, -4, 0);
                    inFirstLine |= box.contains(x, y) && y < box.top() + 18;
                    inSecondLine |= box.contains(x, y) && y >= box.top() + 18 && y < box.top() + 42;
                }
                if (isRed(c))
                    ++(inSecondLine ? redInLetters : redElsewhere);
                if (inFirstLine && qGray(c) < 80)
                    ++darkFirstLine;
            }
        // More than 60 red pixels per letter on average, none outside the second lines, and over
        // 100 dark pixels per first line.
        QVERIFY2(redInLetters > 3 * 60, qPrintable(QString::number(redInLetters)));
        QCOMPARE(redElsewhere, 0);
        QVERIFY(darkFirstLine > 3 * 100);
    }

    void bandsMakeRoomForLongText_data()
    {
        QTest::addColumn<bool>("stretched");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expect");
        QTest::addRow("stretched band, actual height: the band grows") << true << "smActualHeight"
                                                                       << "grows";
        QTest::addRow("a band that does not stretch keeps the box") << false << "smActualHeight"
                                                                    << "box";
        QTest::addRow("no stretch mode keeps the box") << true << "smNone"
                                                       << "box";
        QTest::addRow("max height fills a band another object grew") << true << "smMaxHeight"
                                                                     << "band";
    }

    void bandsMakeRoomForLongText()
    {
        QFETCH(bool, stretched);
        QFETCH(QString, mode);
        QFETCH(QString, expect);
        // Six lines in a box of 20 px, five below the band's top; beside it twelve lines
        // that grow the band on their own.
        const QString objects =
            richView(0, 5, 6, mode) + (expect == QLatin1String("band")
                                           ? richView(300, 0, 12, QStringLiteral("smActualHeight"))
                                           : QString());
        // Two rows on an A4 page in mm, which leaves room for both on one page.
        const PreparedReport r = prepareBands(dataBand(objects, 30, stretched), 2, {210, 297});
        QCOMPARE(r.pages.size(), size_t(1));
        std::vector<QRectF> mine, other;
        for (const PreparedItem& it : richItems(r, 0))
            (it.rect.left() == 0 ? mine : other).push_back(it.rect);
        QCOMPARE(mine.size(), size_t(2));
        // The distance between the two rows' tops is the height each row's band took.
        const double rowHeight = mine[1].top() - mine[0].top();
        if (expect == QLatin1String("box")) {
            QCOMPARE(mine[0].height(), 20.0);
            // The box stays 20 high and rows are 30 apart, the band's template height.
            QCOMPARE(rowHeight, 30.0);
        } else if (expect == QLatin1String("grows")) {
            QVERIFY2(mine[0].height() > 6 * 15, qPrintable(QString::number(mine[0].height())));
            // The band grows to the 5 px offset plus the grown box height.
            QCOMPARE(rowHeight, 5 + mine[0].height());
        } else {
            QCOMPARE(other.size(), size_t(2));
            QCOMPARE(rowHeight, other[0].height());
            // smMaxHeight stretches the box to the band's bottom, which is the band height minus
            // its 5 px top offset.
            QCOMPARE(mine[0].height(), rowHeight - 5);
        }
    }

    void pageTotalsFillIn()
    {
        // Rows of 60 px on pages of about 227 px with a footer of 20 px: 9 rows take 3 pages.
        const QString footer = QStringLiteral(
            "<TfrxPageFooter Name=\"PageFooter1\" Left=\"0\" Top=\"100\" Width=\"370\" "
            "Height=\"20\"><TfrxRichView Name=\"Pages\" Left=\"0\" Top=\"0\" Width=\"300\" "
            "Height=\"20\" RichEdit=\"{\\rtf1 Page {\\b [Page#]} of [TotalPages#]}\"/>"
            "</TfrxPageFooter>");
        const PreparedReport r = prepareBands(
            dataBand(richView(0, 0, 1, QStringLiteral("smNone")), 60, false) + footer, 9);
        QCOMPARE(r.pages.size(), size_t(3));
        for (int page = 0; page < 3; ++page) {
            QStringList texts;
            for (const PreparedItem& it : richItems(r, page))
                texts << RichDocument::fromPayload(it.text).plainText();
            // [TotalPages#] is only known once all pages exist, yet each footer must read "Page n
            // of 3".
            QVERIFY2(texts.contains(QStringLiteral("Page %1 of 3").arg(page + 1)),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
    }

    void preparedFileKeepsRichText()
    {
        Letters letters;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("letters.fp3"));
        // The save result is not checked; loadPrepared must succeed on the file it wrote.
        letters.report.savePrepared(path);
        Report again;
        QVERIFY(again.loadPrepared(path));
        const std::vector<PreparedItem> before = richItems(letters.report.prepared(), 0);
        const std::vector<PreparedItem> after = richItems(again.prepared(), 0);
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(RichDocument::fromPayload(after[i].text),
                     RichDocument::fromPayload(before[i].text));
            QVERIFY(std::abs(after[i].rect.top() - before[i].rect.top()) < 0.01);
            QVERIFY(std::abs(after[i].rect.height() - before[i].rect.height()) < 0.01);
            // Styles are compared by value, each looked up through its own report's style table.
            QCOMPARE(again.prepared().styles[size_t(after[i].style)],
                     letters.report.prepared().styles[size_t(before[i].style)]);
        }
        // Both reports render the first page at 96 dpi, and the images must match pixel for pixel.
        QCOMPARE(PageRenderer(again.prepared()).image(0, 96),
                 PageRenderer(letters.report.prepared()).image(0, 96));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstReportRichText)
#include "tst_report_richtext.moc"
