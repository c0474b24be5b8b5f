#pragma once

// The dialog pages a template may hold (forms with edits, check boxes, buttons ...) that are
// shown before the report is prepared; scripts read and change their controls' values.
// This model knows no widgets: a DialogPresenter of the user interface shows it.

#include "report/model/ReportModel.h"
#include "report/model/XmlNode.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace orvel::report
{

/// One control of a dialog page, with its current values.
struct DialogControl {
    enum Kind {
        Label,
        Edit,
        Memo,
        Button,
        CheckBox,
        RadioButton,
        ComboBox,
        ListBox,
        DateEdit,
        GroupBox, // containers: the controls whose parent they are lie inside them
        Panel,
        Other // a control this program does not show; neither it nor its contents show
    };
    Kind kind = Other;
    QString element; // element name, e.g. "TfrxEditControl"
    QString name;
    QRectF rect; // pixels, relative to the page's client area
    QString caption;
    QString text; // edits, combo boxes; memos with "\n" line ends
    bool checked = false;
    QStringList items;
    int itemIndex = -1;
    int modalResult = 0; // buttons: 1 OK, 2 cancel, 0 none (up to 11, mrClose)
    bool visible = true;
    bool enabled = true;
    QString onClick; // script handler names, empty for none
    QString onChange;
    XmlNode node; // the element as read, for anything else

    QDate date;             // date edits
    bool editable = true;   // combo boxes: typed text allowed, or a drop-down list only
    bool isDefault = false; // buttons: Enter presses it (besides an OK button)
    bool isCancel = false;  // buttons: Esc presses it (besides a cancel button)
    bool autoSize = false;  // labels: sized to their caption
    int parent = -1;        // index of the containing group box or panel in the page, or -1
    FontSpec font;          // the control's own font, or the one it inherits
};

/// One dialog page: a form with its controls.
struct DialogPage {
    QString name;
    QString caption;
    double width = 300, height = 200; // pixels
    bool visible = true;
    QString onActivate; // script handler run when the page is shown
    std::vector<DialogControl> controls;

    double left = 0, top = 0; // pixels on the screen, used when not centred
    bool centered = true;     // Position other than poDesigned
    bool resizable = false;   // BorderStyle bsSizeable
    int modalResult = 0;      // set while shown: a non-zero value closes the page with it
    FontSpec font;
};

/// The dialog pages of a report, in template order.
class DialogPages
{
public:
    // Bounds against damaged or hostile templates.
    static constexpr int MaxPages = 64;
    static constexpr int MaxControls = 2000; // per page
    static constexpr int MaxItems = 100000;  // lines of a list or memo
    static constexpr double MaxExtent = 10000;

    /// Reads the TfrxDialogPage elements kept in the template.
    static DialogPages fromTemplate(const ReportTemplate& report);
    /// Takes over what the user entered last time: the text, check state, chosen item and
    /// date of each control that the earlier pages have under the same page, name and kind.
    void takeAnswersFrom(const DialogPages& earlier);

    bool isEmpty() const { return pages.empty(); }
    /// A control (or a page, as the index pages' controls count on after all controls) by
    /// name ignoring case; -1 when none.
    int find(const QString& name) const;
    /// Script properties of a control by lower-case path ("text", "checked", "itemindex",
    /// "items.text", "caption", "visible", "enabled", "date" ...); an invalid QVariant when
    /// the control has no such property. "items.N" and "lines.N" give one line of a list or
    /// memo (N from 0).
    QVariant value(int handle, const QString& path) const;
    /// False when the control has no such property or refuses the value.
    bool setValue(int handle, const QString& path, const QVariant& value);

    /// The control or page behind a handle of find(), nullptr for other handles.
    DialogControl* control(int handle);
    const DialogControl* control(int handle) const;
    DialogPage* page(int handle);
    const DialogPage* page(int handle) const;
    /// The handle of a control of a page (indexes into pages and their controls).
    int handleOf(int pageIndex, int controlIndex) const;
    int pageHandle(int pageIndex) const;

    std::vector<DialogPage> pages;

private:
    int controlCount() const;
    /// Page and control index of a control handle; false for other handles.
    bool locate(int handle, int* pageIndex, int* controlIndex) const;
};

/// Script handler calls a dialog makes while it is shown: answers false when the script
/// failed (the presenter then closes the dialog and the report stops).
struct DialogEvents {
    std::function<bool(const QString& handler, const QString& senderName)> call;
};

/// Shows dialog pages modally, one after the other; answers false when the user cancels.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual bool show(DialogPages& pages, const DialogEvents& events) = 0;
    /// A script's ShowMessage(text): shown to the user; the default shows nothing.
    virtual void showMessage(const QString& text) { Q_UNUSED(text); }
};

} // namespace orvel::report
