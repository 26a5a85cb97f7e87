#pragma once

#include "controls/bitmapresource.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QWidget>

// The one QApplication of the app test program, with resources from the source tree and a
// settings store of its own under the test folder, so no test reads or writes the user's.
inline void EnsureAppTestApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        const QString settings = QStringLiteral(TM_BINARY_DIR "/test-tmp/app-settings");
        QDir(settings).removeRecursively();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    }
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
}

// Writes a window's picture to <build>/gallery/<name>.png for a person to look at.
inline bool SaveToGallery(QWidget* window, const QString& name)
{
    const QString folder = QStringLiteral(TM_BINARY_DIR "/gallery");
    QDir().mkpath(folder);
    return window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
