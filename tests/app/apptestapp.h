#pragma once

#include "support/gallerydir.h"
#include "widgets/bitmapresource.h"
#include "widgets/dialogunits.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QWidget>
#include <cstdlib>

// The scratch root of this run: TM_TEST_TMP when set (runs side by side each set their own).
inline QString AppTestTmpRoot()
{
    const char* root = std::getenv("TM_TEST_TMP");
    return root && *root ? QString::fromLocal8Bit(root) : QStringLiteral(TM_BINARY_DIR "/test-tmp");
}

// The one QApplication of the app test program, with resources from the source tree and a
// settings store of its own under the test folder, so no test reads or writes the user's.
inline void EnsureAppTestApp()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // As the program does: skinned controls take the application's font.
        QApplication::setFont(DialogFont());
        // One store per process, so that test runs side by side do not share preferences.
        const QString settings =
            AppTestTmpRoot() + QStringLiteral("/app-settings-%1").arg(QCoreApplication::applicationPid());
        static QString folder;
        folder = settings;
        QDir(folder).removeRecursively();
        std::atexit([] { QDir(folder).removeRecursively(); });
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    }
    SetResourceFolder(QStringLiteral(TM_SOURCE_DIR "/res"));
}

// Writes a window's picture to <build>/gallery/<name>.png for a person to look at.
inline bool SaveToGallery(QWidget* window, const QString& name)
{
    const QString folder = GalleryDir();
    QDir().mkpath(folder);
    return window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
