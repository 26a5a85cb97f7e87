#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QString;
class QWidget;

// Every dialog's font: Tahoma 8 pt, or a sans font of the same size where Tahoma is missing.
QFont DialogFont();

// Dialog units of the dialog font turned into pixels the usual way: x * average character width / 4,
// y * character height / 8, with the average width taken over the 52 Latin letters.
QSize DialogBaseUnits();
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
QPoint DialogUnitsToPixels(QPoint point);
QSize DialogUnitsToPixels(QSize size);
// A template rectangle (left, top, width, height in dialog units) in pixels.
QRect DialogUnitsToPixels(const QRect& rect);

// The layout was made for a narrower font: a text wider than room pixels gives the control the
// semi-condensed face of its font, or the condensed one where that is still too wide, so it shows
// whole at the control's own place and size.
void FitText(QWidget* control, const QString& text, int room);
// FitText for a push button, check box or radio button, with the room its style leaves for the text,
// and again whenever its style changes. Under a skin whose padding leaves too little room the button
// first takes a narrower padding of its own. A button whose text is empty when placed is fitted
// again at its next style change.
void FitButtonText(QWidget* control);
