#pragma once

class QWidget;

// Scales every control inside window (place, size, font) and the window itself by factor: a fixed
// layout made for a smaller desktop font, shrunk as a whole, stays usable.
void ScaleWindowContents(QWidget* window, double factor);

// A window never opens larger than its screen's available area: one whose fixed layout does not fit
// is scaled down to fit. Returns the factor applied (1 when it fits). Call once, before it first shows.
double FitWindowToScreen(QWidget* window);
