#pragma once

#include "messages/messagewindow.h"
#include "widgets/dialogunits.h"

#include <QRect>

// A control of a dialog template: its id as objectName (none for 0) and its place in dialog units.
template <class W> W* PlaceControl(W* widget, int id, const QRect& dlu)
{
    if (id) widget->setObjectName(ControlObjectName(id));
    widget->setGeometry(DialogUnitsToPixels(dlu));
    // Under a wider desktop font a button's text would be cut at both ends.
    FitButtonText(widget);
    return widget;
}
