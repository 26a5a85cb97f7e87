#pragma once

#include "widgets/bitmapresource.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

// The one QApplication of the controls test program, made by whichever test needs it first; the
// resources come from the source tree.
static inline void EnsureWidgetApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "controls_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
}

// A solid test image with one key pixel at (1, 1).
static inline QImage SolidWithKey(QSize size, QRgb color, QRgb key = 0xFF00FF)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    image.setPixel(1, 1, 0xFF000000u | key);
    return image;
}

// What a child widget shows where it lies: its parent rendered in that rectangle, so the parent's
// pixels appear under transparent parts.
static inline QImage GrabInParent(QWidget* child)
{
    return child->parentWidget()->grab(child->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Gives a host widget a solid background that is easy to tell apart.
static inline void PaintHost(QWidget* host, QRgb color = 0xFFFFE070)
{
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(color));
    host->setPalette(palette);
    host->setAutoFillBackground(true);
}
