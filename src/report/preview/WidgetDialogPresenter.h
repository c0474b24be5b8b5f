#pragma once

// Shows a template's dialog pages as modal dialogs before its report is prepared.

#include "report/dialog/DialogPages.h"

#include <QPointer>
#include <QWidget>

namespace orvel::report
{

/// The program's DialogPresenter: each visible page as a modal DialogPageWindow, one after
/// the other; the report goes on only when every page closed with OK. The pages belong to
/// the given parent, or else to the window active when they show.
class WidgetDialogPresenter : public DialogPresenter
{
public:
    explicit WidgetDialogPresenter(QWidget* parent = nullptr) : m_parent(parent) {}
    bool show(DialogPages& pages, const DialogEvents& events) override;
    void showMessage(const QString& text) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace orvel::report
