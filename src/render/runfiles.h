#pragma once

#include "model/tempnames.h" // kRunLockName, kRunRecordName

#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

class CHeldFileLock;

// Creates an empty file at wanted, or when that name is taken at "<base>~N.<ext>" beside it, never
// opening an existing file. The name made, or empty when none could be made (reason, when given,
// then says why in the system's words).
QString CreateFreeFile(const QString& wanted, QString* reason = nullptr);

// The working files of one make-video run. Each is created exclusively, and only these are ever
// removed: a user's file that happens to bear a working name stays untouched. With a record path
// (beside the run's lock, held by the caller) every file made is listed there, so that a run that
// takes over the lock of a run that was killed removes what that run left. Any thread.
class CRunFiles
{
public:
    CRunFiles() = default;
    // Removes the files a record left at recordPath lists, then keeps its own record there. Only
    // the run's own files are removed: music tracks ("*.mp2") directly in the record's folder and
    // partial videos directly in outputFolder, each while it is the very file the record names.
    explicit CRunFiles(QString recordPath, QString outputFolder = QString());
    CRunFiles(const CRunFiles&) = delete;
    CRunFiles& operator=(const CRunFiles&) = delete;
    // Removes every file still owned, then the record.
    ~CRunFiles();

    // Creates a file as CreateFreeFile does and owns it.
    QString Create(const QString& wanted, QString* reason = nullptr);
    // Creates a folder of the run's own (this user's alone) at wanted, or numbered beside it, directly
    // in the record's folder, and owns it with all that is made in it: a tool that makes files of
    // its own naming there (a converter's partial file) leaves nothing that outlives the run. The
    // path made, or empty (reason then says why).
    QString CreateFolder(const QString& wanted, QString* reason = nullptr);
    // Removes a file made here, if still there.
    void Remove(const QString& path);
    // The file has been renamed away: it is no longer ours to remove.
    void Release(const QString& path);
    void RemoveAll();
    // The files of a killed run that the constructor removed.
    const QStringList& Reclaimed() const { return m_reclaimed; }
    // What the record listed that was no file of the run's, each with the reason.
    const QStringList& PassedOver() const { return m_passedOver; }
    // The files made here that could not be removed since the last call, each with the system's
    // reason ("Can not remove the file <path>: <why>").
    QStringList TakeRemoveFailures();

private:
    // A file as made: its identity tells it from a file of the same name made later by someone else.
    struct COwned
    {
        QString m_strPath;
        QString m_strIdentity;
        int m_nFolder = -1; // in m_folders, or -1: reached by its path
    };
    // A folder made here: emptied and removed at the end.
    struct COwnedFolder
    {
        QString m_strPath;
        QString m_strIdentity;
        int m_nFolder = -1; // its own entry in m_folders
    };
    // A folder of the run's, open from the start to the end: its files are made and removed in it,
    // whatever comes to stand at its path meanwhile (a link to another folder).
    struct CFolder
    {
        QString m_strPath;
        int m_fd = -1;
    };
    void OpenFolder(const QString& path);
    int FolderOf(const QString& path) const;
    int FolderFd(int folder) const;
    // Drops a file made here from the record, removing it first when asked.
    void Forget(const QString& path, bool remove);
    // Removes a file made here; a file already gone is no failure. Under m_mutex.
    void RemoveOwned(const COwned& file);
    QString RecordName() const;                                  // relative to FolderFd(0)
    QByteArray OwnedName(int folder, const QString& path) const; // relative to FolderFd(folder)
    void RemoveLeftovers();
    void WriteRecord();

    mutable std::mutex m_mutex;
    std::vector<CFolder> m_folders; // [0]: the record's folder, when there is a record
    QString m_strRecord;
    QString m_strOutputFolder;
    std::vector<COwned> m_files;
    std::vector<COwnedFolder> m_ownFolders;
    QStringList m_reclaimed;
    QStringList m_passedOver;
    QStringList m_removeFailures;
};

// The name a video is encoded under until it is complete: "<name>.tavinmorvane-part.<ext>" beside
// it. The extension stays last (it names the container), and the base is longer than any
// slideshow name, so a partial file never meets a video of any slideshow sharing the folder.
QString PartialVideoName(const QString& videoFile);
// Whether a file name is one PartialVideoName gives (numbered as CreateFreeFile numbers it).
bool IsPartialVideoName(const QString& fileName);

// Moves a finished file over target in one step (an older file there is replaced).
bool ReplaceFile(const QString& from, const QString& target, QString* reason = nullptr);

// The runs in progress, listed in a registry file of the program's own (written whole and renamed
// into place): a run that is killed is found there at the next start, whatever its folders are.
// ownFolders are folders the project made for itself (an unsaved project's), removed at the reclaim
// when nothing is left in them. Any thread.
void ListRun(const QString& registry, const QString& tempFolder, const QString& outputFolder,
             const QStringList& ownFolders);
void UnlistRun(const QString& registry, const QString& tempFolder);
// Takes over the lock of every listed run that no one holds any more and removes what that run left
// (as a run that takes over a killed run's lock does), then its empty own folders. One line for the
// log per file or folder removed.
QStringList ReclaimKilledRuns(const QString& registry);

// Takes a run's lock on its temp folder, held while lock lives. False, with the message for the
// user, when another run holds it or it cannot be taken.
bool LockRunFolder(CHeldFileLock& lock, const QString& tempFolder, QString& message);
