// Dialog pages shown as real modal dialogs on the offscreen platform: widgets, keys, script
// handlers, and the dialog asked before a report is prepared.
#include "DialogTestData.h"
#include "ModalWatch.h"
#include "platform/MsgBox.h"
#include "report/Report.h"
#include "report/preview/DialogPageWindow.h"
#include "report/preview/WidgetDialogPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace orvel::report;
using namespace orvel::report::test;
using orvel::test::onModal;

namespace
{

// the title is written from the dialog's values when it prints.
const char* const askingReport = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.3" ScriptLanguage="PascalScript" ScriptText.Text="procedure Button1OnClick(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  if CheckBox1.Checked then&#13;&#10;    Edit1.Text := Edit1.Text + '님';&#13;&#10;end;&#13;&#10;&#13;&#10;procedure Title1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  Title1.Text := '조회: ' + Edit1.Text + ' / ' + ComboBox1.Text;&#13;&#10;end;&#13;&#10;&#13;&#10;begin&#13;&#10;end.">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9">
    <TfrxReportTitle Name="ReportTitle1" Left="0" Top="0" Width="718" Height="30">
      <TfrxMemoView Name="Title1" Left="0" Top="0" Width="700" Height="20" Text="제목"
                    OnBeforePrint="Title1OnBeforePrint"/>
    </TfrxReportTitle>
  </TfrxReportPage>
  <TfrxDialogPage Name="Ask" Caption="조건" Width="300" Height="160">
    <TfrxEditControl Name="Edit1" Left="8" Top="8" Width="150" Height="21" Text="홍길동"/>
    <TfrxCheckBoxControl Name="CheckBox1" Left="8" Top="40" Width="150" Height="17" Caption="존칭"/>
    <TfrxComboBoxControl Name="ComboBox1" Left="8" Top="64" Width="150" Height="21"
                         Items.Text="서울&#13;&#10;부산" Style="csDropDownList" ItemIndex="0"/>
    <TfrxButtonControl Name="Button1" Left="8" Top="100" Width="75" Height="25" Caption="확인"
                       ModalResult="1" OnClick="Button1OnClick"/>
    <TfrxButtonControl Name="Button2" Left="100" Top="100" Width="75" Height="25" Caption="취소"
                       ModalResult="2"/>
  </TfrxDialogPage>
</TfrxReport>)";

/// Types "Kim" over the edit, ticks the check box and chooses the combo box's next item.
void fillInTheForm(DialogPageWindow* w)
{
    // Ctrl+A selects the edit's whole text first, so the typed letters replace it instead of being
    // inserted at the cursor. Space toggles the check box whatever its starting state, and Down
    // moves the combo box one item on from its current index.
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Kim"));
    QTest::keyClick(w->findChild<QCheckBox*>(QStringLiteral("CheckBox1")), Qt::Key_Space);
    QTest::keyClick(w->findChild<QComboBox*>(QStringLiteral("ComboBox1")), Qt::Key_Down);
}

// Every prepared page and item is joined with '|' into one string, so a single contains() can
// search the whole output and a failing check can print all of it.
QString preparedText(const Report& report)
{
    QStringList texts;
    for (const PreparedPage& page : report.prepared().pages)
        for (const PreparedItem& item : page.items)
            texts << item.text;
    return texts.join(QLatin1Char('|'));
}

} // namespace

// Each private slot runs as one test. onModal is called before the blocking show or prepare,
// because the callback must already be registered when the modal window's event loop starts. The
// seen flag proves afterwards that the callback really ran.
class TstReportDialogWindows : public QObject
{
    Q_OBJECT

private slots:
    void showsThePageWithItsControls()
    {
        DialogPages pages = pagesOfFile(dialogFixture);
        WidgetDialogPresenter presenter;
        bool seen = false;
        // show() runs the page modally and only returns once it closes, so everything the test
        // does to the window happens inside this callback.
        onModal<DialogPageWindow>(
            this,
            [](DialogPageWindow* w) {
                // The expected sizes, positions, texts and font are those written in
                // dialogFixture. The window and widgets must reproduce them.
                QVERIFY(w->isModal());
                QCOMPARE(w->windowTitle(), QStringLiteral("조회 조건"));
                QCOMPARE(w->size(), QSize(320, 200));
                auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
                auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                auto* check = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
                auto* combo = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
                auto* ok = w->findChild<QPushButton*>(QStringLiteral("Button1"));
                QVERIFY(label && edit && check && combo && ok);
                QCOMPARE(label->text(), QStringLiteral("고객명(N)"));
                QCOMPARE(edit->geometry(), QRect(72, 14, 150, 21));
                QCOMPARE(check->geometry(), QRect(16, 48, 200, 17));
                QCOMPARE(combo->geometry(), QRect(72, 78, 150, 21));
                QCOMPARE(ok->geometry(), QRect(72, 130, 75, 25));
                QCOMPARE(edit->text(), QStringLiteral("홍길동"));
                QVERIFY(check->isChecked());
                QCOMPARE(check->text(), QStringLiteral("휴대폰 번호가 있는 고객만"));
                QVERIFY(!combo->isEditable());
                QCOMPARE(combo->count(), 3);
                QCOMPARE(combo->currentText(), QStringLiteral("부산"));
                QCOMPARE(edit->font().families().value(0), QStringLiteral("굴림"));
                QVERIFY(edit->font().families().contains(QStringLiteral("돋움체")));
                QCOMPARE(edit->font().pixelSize(), 12);
                QVERIFY(ok->isDefault());
                QCOMPARE(w->focusWidget(), edit); // the first control in tab order
                // Clicking the cancel button must close the window at once, before show() returns.
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")),
                                  Qt::LeftButton);
                QVERIFY(!w->isVisible());
            },
            &seen);
        // The empty DialogEvents means no script handlers are called. A page ended by cancel makes
        // show() report false.
        QVERIFY(!presenter.show(pages, {}));
        QVERIFY(seen);
    }

    void okLeavesTheUsersValuesInTheModel()
    {
        DialogPages pages = pagesOfFile(dialogFixture);
        WidgetDialogPresenter presenter;
        bool seen = false;
        onModal<DialogPageWindow>(
            this,
            [](DialogPageWindow* w) {
                // On this fixture the check box starts ticked and the combo box starts on item 1.
                // The form therefore leaves the box unticked and the combo box on item 2.
                fillInTheForm(w);
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
            },
            &seen);
        QVERIFY(presenter.show(pages, {}));
        QVERIFY(seen);
        // After show() returns, the model holds what the widgets showed when OK was pressed, not
        // the values read from the file.
        QCOMPARE(pages.value(pages.find("Edit1"), "text"), QVariant("Kim"));
        QCOMPARE(pages.value(pages.find("CheckBox1"), "checked"), QVariant(false));
        QCOMPARE(pages.value(pages.find("ComboBox1"), "itemindex"), QVariant(2));
        QCOMPARE(pages.value(pages.find("ComboBox1"), "text"), QVariant("대구"));
        // 1 is the ModalResult of the OK button that ended the page.
        QCOMPARE(pages.value(pages.find("DialogPage1"), "modalresult"), QVariant(1));
    }

    // Each row pairs one way of ending the page with the value show() should return. Only OK and
    // Enter count as accepting it.
    void howThePageEnds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::addRow("OK button") << "ok" << true;
        QTest::addRow("cancel button") << "cancel" << false;
        QTest::addRow("Enter in the edit") << "enter" << true;
        QTest::addRow("Esc") << "escape" << false;
        QTest::addRow("window closed") << "close" << false;
    }

    void howThePageEnds()
    {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        DialogPages pages = pagesOfFile(dialogFixture);
        WidgetDialogPresenter presenter;
        bool seen = false;
        onModal<DialogPageWindow>(
            this,
            [action](DialogPageWindow* w) {
                auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                QTest::keyClick(edit, Qt::Key_End); // the edit got focus with its text selected
                // The text that ends up in the edit is its original text with "!" appended.
                QTest::keyClicks(edit, QStringLiteral("!"));
                // The ok and cancel rows click a button, enter and escape send a key to the edit,
                // and close shuts the window directly.
                if (action == QLatin1String("ok") || action == QLatin1String("cancel"))
                    QTest::mouseClick(w->findChild<QPushButton*>(action == QLatin1String("ok")
                                                                     ? QStringLiteral("Button1")
                                                                     : QStringLiteral("Button2")),
                                      Qt::LeftButton);
                else if (action == QLatin1String("enter"))
                    QTest::keyClick(edit, Qt::Key_Return);
                else if (action == QLatin1String("escape"))
                    QTest::keyClick(edit, Qt::Key_Escape);
                else
                    w->close();
                QVERIFY(!w->isVisible());
            },
            &seen);
        // The page's widget values are written back to the model whatever the answer. Every row,
        // the refused ones included, expects the edited text.
        QCOMPARE(presenter.show(pages, {}), answer);
        QVERIFY(seen);
        QCOMPARE(pages.value(pages.find("Edit1"), "text"), QVariant("홍길동!"));
    }

    // events.call receives a handler name and the sender's name. It lets the test play the script,
    // reading and changing the model as the dialog runs.
    void handlersSeeAndChangeTheModel()
    {
        DialogPages pages = pagesOfFile(dialogFixture);
        QStringList calls;
        QString editSeenByHandler;
        DialogEvents events;
        events.call = [&](const QString& handler, const QString& sender) {
            calls << handler + QLatin1Char('/') + sender;
            // The activation handler unticks the box only in the model, so the window must pick
            // the change up from there.
            if (handler == QLatin1String("DialogPage1OnActivate"))
                pages.setValue(pages.find("CheckBox1"), "checked", false);
            if (handler == QLatin1String("Button1OnClick")) {
                // When the click handler runs, it must already see the typed text in the model.
                // The widgets are therefore copied into the model before the handler is called.
                editSeenByHandler = pages.value(pages.find("Edit1"), "text").toString();
                pages.setValue(pages.find("Edit1"), "text", QStringLiteral("변경됨"));
                // As a script refusing to close the page: mrNone.
                pages.setValue(pages.find("DialogPage1"), "modalresult", 0);
            }
            // Returning true tells the presenter that the handler succeeded.
            // failingHandlerClosesThePage shows what false does.
            return true;
        };
        WidgetDialogPresenter presenter;
        bool seen = false;
        onModal<DialogPageWindow>(
            this,
            [&](DialogPageWindow* w) {
                auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                // The page's activation handler has run once the page shows.
                QTRY_VERIFY(!w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, QStringLiteral("Lee"));
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
                QVERIFY(w->isVisible()); // the handler kept it open
                // The model change made by the handler is pushed back into the visible edit.
                QCOMPARE(edit->text(), QStringLiteral("변경됨"));
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")),
                                  Qt::LeftButton);
            },
            &seen);
        QVERIFY(!presenter.show(pages, events));
        QVERIFY(seen);
        // Activation is the first handler called, before any typing.
        QCOMPARE(calls.value(0), QStringLiteral("DialogPage1OnActivate/DialogPage1"));
        // The typing calls the change handler, possibly once per keystroke. Only its presence is
        // checked, not a count.
        QVERIFY(calls.contains(QStringLiteral("Edit1OnChange/Edit1")));
        // The click handler runs exactly once, for the single click on OK. The later cancel click
        // does not call it.
        QCOMPARE(calls.count(QStringLiteral("Button1OnClick/Button1")), 1);
        QCOMPARE(editSeenByHandler, QStringLiteral("Lee"));
        // Even though the page was cancelled, the model keeps the value the handler wrote.
        QCOMPARE(pages.value(pages.find("Edit1"), "text"), QVariant("변경됨"));
    }

    void failingHandlerClosesThePage()
    {
        DialogPages pages = pagesOfFile(dialogFixture);
        DialogEvents events;
        // Every handler succeeds except the OK button's click handler.
        events.call = [](const QString& handler, const QString&) {
            return handler != QLatin1String("Button1OnClick");
        };
        WidgetDialogPresenter presenter;
        bool seen = false;
        bool stillOpen = true;
        onModal<DialogPageWindow>(
            this,
            [&](DialogPageWindow* w) {
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button1")),
                                  Qt::LeftButton);
                // Visibility is recorded before QVERIFY, because a failing QVERIFY returns from
                // the lambda. The outer check on stillOpen still runs either way.
                stillOpen = w->isVisible();
                QVERIFY(w->failed());
            },
            &seen);
        // A failed handler ends the page, and show() returns false.
        QVERIFY(!presenter.show(pages, events));
        QVERIFY(seen);
        QVERIFY(!stillOpen);
    }

    void pagesFollowOneAnotherSkippingHiddenOnes()
    {
        // pagesOf builds pages from a fragment holding only dialog pages.
        DialogPages pages = pagesOf(QStringLiteral(R"(
            <TfrxDialogPage Name="First" Caption="첫째">
              <TfrxButtonControl Name="Ok1" Caption="다음" ModalResult="1"/>
            </TfrxDialogPage>
            <TfrxDialogPage Name="Hidden" Caption="숨김" Visible="False">
              <TfrxButtonControl Name="Ok2" ModalResult="1"/>
            </TfrxDialogPage>
            <TfrxDialogPage Name="Last" Caption="마지막">
              <TfrxButtonControl Name="Ok3" ModalResult="1"/>
            </TfrxDialogPage>)"));
        QStringList titles;
        bool seenFirst = false, seenLast = false;
        // std::function lets the lambda refer to itself by reference. On the first page it
        // registers a second watch, so the next page is caught as soon as this one closes.
        std::function<void(DialogPageWindow*)> pressOk = [&](DialogPageWindow* w) {
            titles << w->windowTitle();
            if (titles.size() == 1)
                onModal<DialogPageWindow>(this, pressOk, &seenLast);
            // Return on the window presses the page's button, whose ModalResult of 1 accepts the
            // page and moves on.
            QTest::keyClick(w, Qt::Key_Return);
        };
        onModal<DialogPageWindow>(this, pressOk, &seenFirst);
        WidgetDialogPresenter presenter;
        QVERIFY(presenter.show(pages, {}));
        // Only two titles are recorded: the page with Visible="False" is never shown.
        QCOMPARE(titles, QStringList({QStringLiteral("첫째"), QStringLiteral("마지막")}));
        QVERIFY(seenFirst && seenLast);
    }

    void containersTabOrderAndKeysInTheDialog()
    {
        DialogPages pages = pagesOf(QString::fromUtf8(allKinds));
        bool seen = false;
        onModal<DialogPageWindow>(
            this,
            [](DialogPageWindow* w) {
                auto* group = w->findChild<QGroupBox*>(QStringLiteral("Group1"));
                auto* radio = w->findChild<QRadioButton*>(QStringLiteral("Radio2"));
                QVERIFY(group && radio);
                QCOMPARE(radio->parentWidget(), group);
                QCOMPARE(radio->geometry(), QRect(8, 44, 100, 17));
                QCOMPARE(group->title(), QStringLiteral("정렬"));
                // isVisibleTo(w) tests the widgets' own hidden state, not whether the window is on
                // screen. Both controls must be hidden.
                QVERIFY(!w->findChild<QWidget*>(QStringLiteral("Odd1"))->isVisibleTo(w));
                QVERIFY(!w->findChild<QWidget*>(QStringLiteral("InsideOdd"))->isVisibleTo(w));
                QCOMPARE(w->findChild<QDateEdit*>(QStringLiteral("Date1"))->date(),
                         QDate(2024, 1, 1));
                QCOMPARE(w->findChild<QListWidget*>(QStringLiteral("List1"))->currentRow(), 2);
                QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
                         QStringLiteral("직접"));
                // Tab order: by position, a container's controls right after it.
                const QStringList names{"Radio1", "Radio2", "Edit1",     "Memo1",
                                        "Combo2", "Radio3", "Combo1",    "List1",
                                        "Date1",  "Check1", "InsideOdd", "Button1"};
                QStringList order;
                // Focus must start on the first control in tab order.
                QWidget* first = w->findChild<QWidget*>(QStringLiteral("Radio1"));
                QCOMPARE(w->focusWidget(), first);
                QWidget* next = first;
                // Walks the focus chain once round, back to the start. Only listed names are kept,
                // each once, so any other widgets in the chain do not affect the comparison.
                do {
                    if (names.contains(next->objectName()) && !order.contains(next->objectName()))
                        order << next->objectName();
                    next = next->nextInFocusChain();
                } while (next != first);
                QCOMPARE(order, names);
                // Enter in a memo is a new line, not the OK button.
                auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
                // Return inside the memo adds a line and leaves the dialog open.
                QTest::keyClick(memo, Qt::Key_Return);
                QVERIFY(w->isVisible());
                // Return on a radio button triggers the page's default action and closes it.
                QTest::keyClick(w->findChild<QRadioButton*>(QStringLiteral("Radio2")),
                                Qt::Key_Return);
                QVERIFY(!w->isVisible());
            },
            &seen);
        WidgetDialogPresenter presenter;
        QVERIFY(presenter.show(pages, {}));
        QVERIFY(seen);
        // The model's line count includes the line added by Return in the memo.
        QCOMPARE(pages.value(pages.find("Memo1"), "lines.count"), QVariant(3));
    }
    void preparingAsksFirst()
    {
        TemplateFormat format;
        // The template carries a report page, whose title is filled by script, and the dialog page
        // Ask.
        const auto parsed = format.readBytes(QByteArray(askingReport));
        QVERIFY2(parsed, qPrintable(format.errorString()));
        Report report;
        report.reportTemplate() = *parsed;
        WidgetDialogPresenter presenter;
        // With a presenter set, prepare() shows the dialog page before building the report.
        report.setDialogPresenter(&presenter);
        bool seen = false;
        onModal<DialogPageWindow>(
            this,
            [](DialogPageWindow* w) {
                // Here the edit becomes "Kim", the check box goes from unticked to ticked, and the
                // combo box moves from item 0 to item 1. Enter in the edit accepts the page.
                fillInTheForm(w);
                QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Return);
            },
            &seen);
        // prepare() blocks while the dialog is open. The callback above ends it.
        report.prepare();
        QVERIFY(seen);
        // Worked trace: the click handler sees the box ticked and makes the edit "Kim" + "님" =
        // "Kim님". The title handler then writes "조회: " + "Kim님" + " / " + "부산". The click handler
        // therefore ran even though the page was accepted with Enter.
        QVERIFY2(preparedText(report).contains(QStringLiteral("조회: Kim님 / 부산")),
                 qPrintable(preparedText(report)));

        // Asked again (the preview prepares again after page setup), the dialog shows what
        // the user entered last. Cancelled, the report is not prepared.
        seen = false;
        QString shownText;
        bool shownChecked = false;
        int shownItem = -1;
        // This second callback only reads what the widgets show and then cancels.
        onModal<DialogPageWindow>(
            this,
            [&](DialogPageWindow* w) {
                shownText = w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
                shownChecked = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked();
                shownItem = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentIndex();
                // Escape on the window refuses the page.
                QTest::keyClick(w, Qt::Key_Escape);
            },
            &seen);
        // A refused dialog makes prepare() throw ReportCancelled instead of returning.
        QVERIFY_THROWS_EXCEPTION(ReportCancelled, report.prepare());
        QVERIFY(seen);
        // These are the values left in the model by the first run, including the click handler's
        // suffix, ticked box and combo index 1.
        QCOMPARE(shownText, QStringLiteral("Kim님"));
        QVERIFY(shownChecked);
        QCOMPARE(shownItem, 1);
        // The cancelled prepare also leaves no pages from the earlier, successful run.
        QVERIFY(report.prepared().pages.empty());
    }

    // ShowMessage in a script is a notice of the program's own, once per call.
    void scriptMessagesAreShownToTheUser()
    {
        TemplateFormat format;
        // The script's expression 2 + 1 gives the expected message "행 수: 3".
        const auto parsed =
            format.readBytes("<?xml version=\"1.0\"?><TfrxReport ScriptText.Text=\"begin&#13;&#10;"
                             "  ShowMessage('행 수: ' + IntToStr(2 + 1));&#13;&#10;end.\">"
                             "<TfrxReportPage Name=\"Page1\"/></TfrxReport>");
        QVERIFY2(parsed, qPrintable(format.errorString()));
        Report report;
        report.reportTemplate() = *parsed;
        QStringList shown;
        // The answerer replaces the real message box. It records each message and answers 1, so no
        // box blocks the test.
        orvel::MsgBox::setAnswerer([&shown](const orvel::ShownMessage& m) {
            shown << m.message;
            return 1;
        });
        report.prepare(); // no presenter: nobody to show it to
        QVERIFY(shown.isEmpty());
        WidgetDialogPresenter presenter;
        report.setDialogPresenter(&presenter);
        // With a presenter set, the same script's message now reaches the answerer.
        report.prepare();
        // The answerer is cleared before the comparison, so a failing QCOMPARE cannot leave the
        // recorder installed.
        orvel::MsgBox::setAnswerer({});
        // Exactly one message is recorded: the first prepare added none and the second added one.
        QCOMPARE(shown, QStringList{QStringLiteral("행 수: 3")});
    }
};

// QTEST_MAIN creates the application object and runs each slot above as a test.
QTEST_MAIN(TstReportDialogWindows)
#include "tst_report_dialog_windows.moc"
