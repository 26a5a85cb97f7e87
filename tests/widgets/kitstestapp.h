#pragma once

#include "support/gallerydir.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

// The one QApplication of the kits test program.
inline void EnsureKitsApp()
{
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "kits_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Saves a widget's look as <build>/gallery/<name>.png for a person to look at.
inline void SaveToGallery(QWidget* widget, const QString& name)
{
    const QString folder = GalleryDir();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(widget->grab().toImage().save(path)) << path.toStdString();
}
