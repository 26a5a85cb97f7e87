/*
 * Writes a widget or image to the gallery folder as a PNG: SaveWidget grabs the widget and hands
 * the image to SaveShot, which creates the folder and fails the test when nothing can be saved.
 */
#pragma once

#include "support/gallerydir.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

// Saves a shot as <build>/gallery/<name>.png, for a person to look at.
inline const QString kGalleryDir = GalleryDir();

inline void SaveShot(const QImage& image, const QString& name)
{
    QDir().mkpath(kGalleryDir);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(kGalleryDir + "/" + name + ".png")) << name.toStdString();
}

inline void SaveWidget(QWidget* widget, const QString& name)
{
    // Pending events, such as a repaint after a state change, are handled first so that the grab
    // shows the current state.
    QCoreApplication::processEvents();
    SaveShot(widget->grab().toImage(), name);
}
