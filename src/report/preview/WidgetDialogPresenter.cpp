#include "report/preview/WidgetDialogPresenter.h"

#include "platform/MsgBox.h"
#include "report/preview/DialogPageWindow.h"

#include <QApplication>

namespace orvel::report
{

bool WidgetDialogPresenter::show(DialogPages& pages, const DialogEvents& events)
{
    QWidget* parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    // Indexes, not iterators: a page's handlers may change which later pages are visible.
    for (int i = 0; i < int(pages.pages.size()); ++i) {
        if (!pages.pages[i].visible)
            continue;
        DialogPageWindow window(pages, i, events, parent);
        const int result = window.run();
        if (window.failed() || result != QDialog::Accepted)
            return false; // cancelled, closed, or any result other than OK
    }
    return true;
}

void WidgetDialogPresenter::showMessage(const QString& text)
{
    // A notice with the caption of the window it belongs to, as the program's own notices.
    QWidget* parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    const QString caption = parent ? parent->window()->windowTitle() : QString();
    MsgBox::show(parent, caption, text, 0);
}

} // namespace orvel::report
