#pragma once

#include <QByteArray>
#include <QtGlobal>

// The benchmark and diagnosis programs run on machines without a display: unless a platform is
// asked for, Qt's offscreen platform stands in when there is no X or Wayland display. Call before
// the application object is made.
inline void ChooseOffscreenWithoutDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
