#include "platform/heldfilelock.h"

#include "platform/replacefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void WriteHolder(int fd)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' +
                            QCoreApplication::applicationName().toUtf8() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    // Only for a reader's eyes: the lock is the flock, whatever the file holds.
    (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
}

} // namespace

CHeldFileLock::CHeldFileLock(QString path) : m_strPath(std::move(path)) {}

CHeldFileLock::~CHeldFileLock()
{
    Unlock();
}

CHeldFileLock::Result CHeldFileLock::TryLock(QString* reason)
{
    if (IsLocked()) return Result::Locked;
    const QByteArray name = QFile::encodeName(m_strPath);
    // A holder that ends removes the file while it still holds it: a file opened just before that
    // is locked in vain, as no one can find it by its name any more; the name's new file is tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Anything but a regular file is never opened (a FIFO would block, a device act).
        struct stat named = {};
        if (::lstat(name.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
            if (reason)
                *reason = S_ISLNK(named.st_mode) ? SystemReason(ELOOP)
                                                 : QStringLiteral("%1 is not a regular file").arg(m_strPath);
            return Result::Failed;
        }
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            if (reason) *reason = SystemReason(errno);
            return Result::Failed;
        }
        struct stat held = {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            continue; // swapped since the look: looked at again
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return Result::HeldByOther;
            if (reason) *reason = SystemReason(error);
            return Result::Failed;
        }
        if (::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        if (held.st_nlink != 1) {
            // A second name of some other file: that file is never written; a new one takes the name.
            ::close(fd);
            QString error;
            if (!WriteReplacingFile(m_strPath, QByteArray(), false, &error)) {
                if (reason) *reason = error;
                return Result::Failed;
            }
            continue;
        }
        WriteHolder(fd);
        m_fd = fd;
        return Result::Locked;
    }
    // Holders come and go faster than we can look: someone holds it.
    return Result::HeldByOther;
}

void CHeldFileLock::Unlock()
{
    if (!IsLocked()) return;
    // Removed before it is let go, so that a file found by its name is always one that can be held.
    ::unlink(QFile::encodeName(m_strPath).constData());
    ::close(m_fd);
    m_fd = -1;
}
