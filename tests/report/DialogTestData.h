#pragma once

// Dialog page templates shared by the dialog tests: the fixture, a page of every kind of
// control, and readers for template text.

#include "report/dialog/DialogPages.h"
#include "report/template/TemplateFormat.h"

#include <QString>

namespace orvel::report::test
{

inline const QString dialogFixture =
    QStringLiteral(REPORT_TEST_DATA "/fixtures/dialogs/search_form.fr3");

inline DialogPages pagesOfFile(const QString& path)
{
    TemplateFormat format;
    const auto report = format.readFile(path);
    return report ? DialogPages::fromTemplate(*report) : DialogPages();
}

/// Dialog pages from the elements inside a template's root element.
inline DialogPages pagesOf(const QString& inside)
{
    TemplateFormat format;
    const auto report = format.readBytes(
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.3\">") +
         inside + QStringLiteral("</TfrxReport>"))
            .toUtf8());
    return report ? DialogPages::fromTemplate(*report) : DialogPages();
}

inline DialogPages pageWith(const QString& controls)
{
    return pagesOf(QStringLiteral("<TfrxDialogPage Name=\"P\">") + controls +
                   QStringLiteral("</TfrxDialogPage>"));
}

// Every kind of control, two containers and one control this program does not know.
inline const char* const allKinds = R"(
<TfrxDialogPage Name="Options" Caption="옵션" Width="400" Height="300">
  <TfrxLabelControl Name="Label1" Left="8" Top="8" Width="60" Height="13" Caption="제목"/>
  <TfrxEditControl Name="Edit1" Left="8" Top="24" Width="120" Height="21" Text="abc"/>
  <TfrxMemoControl Name="Memo1" Left="8" Top="50" Width="185" Height="60"
                   Lines.Text="첫째&#13;&#10;둘째&#13;&#10;"/>
  <TfrxCheckBoxControl Name="Check1" Left="8" Top="250" Width="90" Height="17" Caption="포함"/>
  <TfrxGroupBoxControl Name="Group1" Left="200" Top="8" Width="180" Height="100" Caption="정렬"
                       Font.Name="돋움" Font.Height="-13" Font.Style="[fsBold]">
    <TfrxRadioButtonControl Name="Radio1" Left="8" Top="20" Width="100" Height="17"
                            Caption="이름순" Checked="True"/>
    <TfrxRadioButtonControl Name="Radio2" Left="8" Top="44" Width="100" Height="17" Caption="번호순"/>
  </TfrxGroupBoxControl>
  <TfrxPanelControl Name="Panel1" Left="200" Top="120" Width="180" Height="120">
    <TfrxRadioButtonControl Name="Radio3" Left="8" Top="8" Width="100" Height="17" Caption="전체"
                            Checked="True"/>
    <TfrxComboBoxControl Name="Combo1" Left="8" Top="40" Width="150" Height="21"
                         Items.Text="가&#13;&#10;나&#13;&#10;다" Text="직접" Style="csDropDown"/>
  </TfrxPanelControl>
  <TfrxComboBoxControl Name="Combo2" Left="8" Top="120" Width="150" Height="21"
                       Items.Text="A&#13;&#10;B" Style="csDropDownList" ItemIndex="0"/>
  <TfrxListBoxControl Name="List1" Left="8" Top="150" Width="120" Height="60"
                      Items.Text="하나&#13;&#10;둘&#13;&#10;셋" ItemIndex="2"/>
  <TfrxDateEditControl Name="Date1" Left="8" Top="220" Width="120" Height="21" Date="45292"/>
  <TfrxButtonControl Name="Button1" Left="300" Top="260" Width="75" Height="25" Caption="OK"
                     ModalResult="mrOk"/>
  <TfrxCheckListBoxControl Name="Odd1" Left="120" Top="250" Width="50" Height="20">
    <TfrxEditControl Name="InsideOdd" Left="2" Top="2" Width="40" Height="16"/>
  </TfrxCheckListBoxControl>
</TfrxDialogPage>)";

// A report whose script reads the dialog: the OK button's handler changes the edit, and

} // namespace orvel::report::test
