#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Which entries of a folder an operation takes, by name; isFolder: a real folder (a link to one is no
// folder). An empty filter takes every entry.
using FolderEntryFilter = std::function<bool(const QString& name, bool isFolder)>;

// Moves the entries of one folder that `take` accepts into another (created when missing) under the
// same names: a rename where it can, a copy and delete across file systems. All or nothing: on any
// failure the entries already moved go back and false is returned. Symbolic links move as links.
bool MoveFolderEntries(const QString& fromFolder, const QString& toFolder, QString* error = nullptr,
                       const FolderEntryFilter& take = {});

// The names of the folder's entries `take` accepts (every entry without a filter), sorted.
QStringList FolderEntryNames(const QString& folder, const FolderEntryFilter& take = {});

// Removes the entries of the folder that `take` accepts and that are no folders (files, links:
// a link is removed, never followed).
void RemoveFolderFiles(const QString& folder, const FolderEntryFilter& take);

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
