#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>

// Where the tests put the windows' pictures for a person to look at: <build>/gallery, or
// TM_GALLERY_DIR when a run sets it (the run under a larger desktop font keeps its own). Made on
// first use.
inline QString GalleryDir()
{
    const char* dir = std::getenv("TM_GALLERY_DIR");
    const QString folder =
        dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(TM_BINARY_DIR "/gallery");
    QDir().mkpath(folder);
    return folder;
}
