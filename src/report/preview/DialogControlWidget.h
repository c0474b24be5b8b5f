#pragma once

// The widget of one dialog control: made from the model, with values copied both ways.

#include "report/dialog/DialogPages.h"

#include <QPointF>

class QWidget;

namespace orvel::report
{

/// Makes and fills the widget for a dialog control (QLabel, QLineEdit, QPushButton ...).
class DialogControlWidget
{
public:
    /// The control's widget inside parent, named as the control. A control this program does
    /// not know gets an empty widget that never shows.
    static QWidget* create(const DialogControl& control, QWidget* parent);
    /// Shows the control's values, position (origin: its container's top left on the page),
    /// font, visibility and state. The widget's signals stay quiet meanwhile.
    static void load(const DialogControl& control, QWidget* widget, QPointF origin);
    /// Copies the values the user can change (text, check, chosen item, date) into control.
    static void store(const QWidget* widget, DialogControl* control);
};

} // namespace orvel::report
