#pragma once

#include <QString>

// A lock on a file that a process holds with flock() for as long as it keeps it. The system lets
// go when the process ends, however it ends, so a lock file left behind (empty, half written, or
// naming a process id that has since been given to another program) never counts as held. The
// file names the holder as "pid\napplication\nhost\n" for whoever looks. Unlock removes the file.
// A link in the lock file's place is refused, never followed.
class CHeldFileLock
{
public:
    enum class Result
    {
        Locked,      // this object holds the lock
        HeldByOther, // another holder, in this or another process
        Failed,      // no lock could be made; the reason says why
    };

    explicit CHeldFileLock(QString path);
    ~CHeldFileLock();
    CHeldFileLock(const CHeldFileLock&) = delete;
    CHeldFileLock& operator=(const CHeldFileLock&) = delete;

    // Never waits. reason (when given) is set on Failed: the system's words.
    Result TryLock(QString* reason = nullptr);
    bool IsLocked() const { return m_fd >= 0; }
    void Unlock();
    const QString& Path() const { return m_strPath; }

private:
    QString m_strPath;
    int m_fd = -1;
};
