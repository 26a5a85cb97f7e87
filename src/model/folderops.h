#pragma once

#include <QString>

// Moves every entry of one folder into another (created when missing) under the same names: a
// rename where it can, a copy and delete across file systems. All or nothing: on any failure the
// entries already moved go back and false is returned. Symbolic links move as links.
bool MoveFolderEntries(const QString& fromFolder, const QString& toFolder, QString* error = nullptr);

// Removes the folder when it is an empty real folder; true when it was removed.
bool RemoveEmptyFolder(const QString& folder);

// True when path lies inside folder (or is the folder), comparing cleaned absolute paths.
bool IsInsideFolder(const QString& path, const QString& folder);

// Writes a file the program can make again (a cover, a thumbnail) through a temporary file renamed
// over the target, so no reader ever meets half a file; not synced to disk, since nothing is lost
// with it. False (target untouched) when any write fails.
bool WriteRebuildableFile(const QString& path, const QByteArray& bytes);

// Creates the folder and every missing folder above it. On failure false, and error (when given)
// names the folder and the system's reason: "Can not create the folder <path>: Not a directory".
bool MakeFolderPath(const QString& folder, QString* error = nullptr);

// Deletes the folder with everything in it. Symbolic links are removed as links and never
// followed, so nothing outside the tree is touched; a folder that is itself a link loses only the
// link. Entries that cannot be deleted are passed over. 1 when the folder is gone at the end, else 0.
int DeleteFolderTree(const QString& folder);
