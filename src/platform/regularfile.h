#pragma once

#include <QIODevice>
#include <QString>
#include <cstdint>
#include <string>

class QFile;

// Files the user names (pictures, music, projects) are read only when they are regular files,
// after following links: opening a FIFO blocks until a writer comes, and a device or socket is
// no file to load.
bool IsRegularFile(const QString& path);

// What the open handle of a regular file tells about it.
struct CRegularFileStatus
{
    int64_t size = 0;
    int64_t created = 0;  // seconds since 1970: the birth time, the modification time where none is kept
    int64_t modified = 0; // seconds since 1970
};

// Opens a user-named file for reading, refusing what IsRegularFile refuses. The open does not block
// (a FIFO opens at once) and the check is made on the opened handle, so a path swapped between
// a check and the open cannot slip through. Returns the descriptor, which the caller closes, or -1
// with the reason in error.
int OpenRegularFileDescriptor(const QString& path, CRegularFileStatus* status = nullptr,
                              QString* error = nullptr);

// The same into a QFile. On failure error holds the reason and the file stays closed.
bool OpenRegularFile(QFile& file, QString* error = nullptr);

// The whole of a regular file, read straight into one string (no copy of a large file is made).
bool ReadRegularFile(const QString& path, std::string& bytes, QString* error = nullptr);
