#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Files the user names (pictures, music, projects) are read only when they are regular files,
// after following links: opening a FIFO blocks until a writer comes, and a device or socket is
// no file to load.
bool IsRegularFile(const QString& path);

// Opens a user-named file for reading, refusing what IsRegularFile refuses. The check is made
// again on the opened handle, so a path swapped for a FIFO between the check and the open cannot
// block. On failure error holds the reason and the file stays closed.
bool OpenRegularFile(QFile& file, QString* error = nullptr);
