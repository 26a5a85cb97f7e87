#pragma once

#include <QString>
#include <QStringList>

// Creates an empty file at wanted, or when that name is taken at "<base>~N.<ext>" beside it, never
// opening an existing file. The name made, or empty when none could be made.
QString CreateFreeFile(const QString& wanted);

// The working files of one make-video run. Each is created exclusively, and only these are ever
// removed: a user's file that happens to bear a working name stays untouched.
class CRunFiles
{
public:
    CRunFiles() = default;
    CRunFiles(const CRunFiles&) = delete;
    CRunFiles& operator=(const CRunFiles&) = delete;
    ~CRunFiles() { RemoveAll(); }

    // Creates a file as CreateFreeFile does and owns it.
    QString Create(const QString& wanted);
    // Removes a file made here, if still there.
    void Remove(const QString& path);
    // The file has been renamed away: it is no longer ours to remove.
    void Release(const QString& path) { m_files.removeAll(path); }
    void RemoveAll();

private:
    QStringList m_files;
};

// Moves a finished file over target in one step (an older file there is replaced).
bool ReplaceFile(const QString& from, const QString& target);
