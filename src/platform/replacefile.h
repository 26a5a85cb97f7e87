#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file as a new file made beside it under a name of its own (created exclusively,
// so no file or link is ever opened) and renamed over the name: whatever stood there, a file or a
// link, is replaced and never written through, and a reader never meets half a file. With sync
// the bytes reach the disk before the rename (a kill or a power cut leaves the old file or the
// new one). False, with the system's reason in error, and the name untouched on any failure.
bool WriteReplacingFile(const QString& path, const QByteArray& bytes, bool sync = true,
                        QString* error = nullptr);

// As WriteReplacingFile (synced), but only where nothing stands at the name: when anything appeared
// there meanwhile (a file, a link, a folder), false with taken set, and that entry is left as it is.
bool WriteNewFile(const QString& path, const QByteArray& bytes, bool* taken, QString* error = nullptr);

// Opens a file to append to, as the log files are: a file of its own (regular, one name) is
// appended to; a link, a second name of another file or anything else at the name is replaced by
// a new empty file first, never written through. The descriptor, which the caller closes, or -1.
int OpenAppendingFile(const QString& path);

// Opens a file of the program's own to write it again from its start: a new file when none is
// there (created exclusively), else only a regular file with one name that belongs to this user,
// opened without following a link and emptied. A link or anything else at the name is refused
// (-1, with the reason in error): the file keeps the place a run reserved, and its identity.
int OpenOwnFileToRewrite(const QString& path, QString* error = nullptr);
