#pragma once

#include "resourceids.h"

#include <QCursor>
#include <QImage>
#include <QString>

// The program's bitmap and cursor resources by id: "<res>/bitmaps/<id>.bmp" and
// "<res>/cursors/<id>.png" (hot spot in the PNG's "HotSpot" text, "x,y"). The resource folder is
// "res" in the program folder unless set otherwise (tests point it at the source tree).
QString ResourceFolder();
void SetResourceFolder(const QString& folder);

// A bitmap as a 32-bit image (QImage::Format_RGB32); null when the id does not load.
QImage LoadBitmapResource(int id);
// True and the cursor when the id loads.
bool LoadCursorResource(int id, QCursor* cursor);

// The transparent key colour of every state bitmap (magenta, the same in RGB and BGR order).
constexpr unsigned int kMagentaKey = 0xFF00FF;
