#pragma once

#include <QByteArray>
#include <QString>

// Writes all of bytes to the open file, going on after an interrupted write; false on an error
// (errno says which).
bool WriteAllBytes(int fd, const QByteArray& bytes);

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

// The same in the folder open at dirFd (path relative to it), so that the file goes into the very
// folder that was opened, whatever has since come to stand at its path.
bool WriteReplacingFileAt(int dirFd, const QString& path, const QByteArray& bytes, bool sync = true,
                          QString* error = nullptr);

// As WriteReplacingFile (synced), with the new file listed in the record at recordPath while it is
// written: a write that is killed leaves a record that names the very file it left.
bool WriteReplacingFileRecorded(const QString& path, const QByteArray& bytes, const QString& recordPath,
                                QString* error = nullptr);
// As WriteNewFile, recorded as WriteReplacingFileRecorded records.
bool WriteNewFileRecorded(const QString& path, const QByteArray& bytes, const QString& recordPath,
                          bool* taken, QString* error = nullptr);
// Removes the file a killed WriteReplacingFileRecorded left, while it is still the very file made,
// and the record. The path removed, or empty.
QString RemoveRecordedTempFile(const QString& recordPath);

// Opens a file to append to, as the log files are: a file of its own (regular, one name) is
// appended to; a link, a second name of another file or anything else at the name is replaced by
// a new empty file first, never written through. The descriptor, which the caller closes, or -1.
int OpenAppendingFile(const QString& path);

// Opens a file of the program's own to write it again from its start: a new file when none is
// there (created exclusively), else only a regular file with one name that belongs to this user,
// opened without following a link and emptied. A link or anything else at the name is refused
// (-1, with the reason in error): the file keeps the place a run reserved, and its identity.
int OpenOwnFileToRewrite(const QString& path, QString* error = nullptr);
