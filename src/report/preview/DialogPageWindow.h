#pragma once

// One dialog page of a template shown as a modal dialog, with its script handlers.

#include "report/dialog/DialogPages.h"

#include <QDialog>
#include <vector>

namespace orvel::report
{

/// A dialog page as a modal dialog: the controls as widgets at their positions, script
/// handlers run on their events (the model holding the widgets' values meanwhile), Enter
/// pressing the OK button and Esc the cancel button.
class DialogPageWindow : public QDialog
{
    Q_OBJECT

public:
    DialogPageWindow(DialogPages& pages, int pageIndex, const DialogEvents& events,
                     QWidget* parent = nullptr);

    /// Shows the page modally. Answers the modal result it closed with (1 OK, 2 cancel ...),
    /// or 0 when the window was closed without one; the model then holds the values left.
    int run();
    /// A script handler failed and closed the page.
    bool failed() const { return m_failed; }
    /// The widget of a control of this page, nullptr when the page has none of that name.
    QWidget* controlWidget(const QString& name) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DialogPage& page() { return m_pages.pages[m_pageIndex]; }
    void build();
    void connectControl(int index);
    void orderTabs();
    /// Client size: the page's, grown to hold its visible controls.
    void fitToControls();
    void loadAll();
    void storeAll();
    /// Runs a handler as the control (or page) sender; the widgets' values go into the model
    /// first and come back after. False when the script failed (the page is then closed).
    bool runHandler(const QString& handler, const QString& sender);
    /// Closes the page when a handler or button left it a modal result.
    void closeOnModalResult();
    void activate();
    void buttonClicked(int index);
    void controlEvent(int index, bool change);
    /// The button Enter (or Esc) presses, -1 when none.
    int keyButton(bool cancel) const;
    bool pressKey(bool cancel);

    DialogPages& m_pages;
    int m_pageIndex;
    DialogEvents m_events;
    std::vector<QWidget*> m_widgets;  // by control index
    std::vector<QWidget*> m_tabOrder; // the focusable widgets, by position within containers
    QSize m_clientSize;
    bool m_failed = false;
    bool m_inHandler = false;
    bool m_activated = false;
    bool m_closed = false;
};

} // namespace orvel::report
