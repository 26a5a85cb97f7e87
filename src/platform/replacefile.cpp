#include "platform/replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kMaxTempNames = 100;

void SetError(QString* error, int code)
{
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
}

// "<folder>/.<name>.<random>": hidden, beside the target so that the rename stays on one file
// system. The mode is the one a plain create gives (0666 less the umask).
int CreateTempBeside(int dirFd, const QByteArray& target, QByteArray& temp)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    for (int i = 0; i < kMaxTempNames; ++i) {
        temp = folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd =
            ::openat(dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

using TempMade = std::function<void(const QByteArray& temp, int fd)>;

// Puts the complete file at the name: over whatever stands there, or only where nothing does.
bool PlaceFile(int dirFd, const QByteArray& temp, const QByteArray& target, bool replace)
{
    // rename replaces a link at the target itself, never its target.
    if (replace) return ::renameat(dirFd, temp.constData(), dirFd, target.constData()) == 0;
    if (::renameat2(dirFd, temp.constData(), dirFd, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a second name made exclusively, then the first goes.
    if (::linkat(dirFd, temp.constData(), dirFd, target.constData(), 0) != 0) return false;
    ::unlinkat(dirFd, temp.constData(), 0);
    return true;
}

// replace false: only where nothing stands at the name; taken tells when something did.
bool WriteFile(int dirFd, const QString& path, const QByteArray& bytes, bool sync, bool replace,
               QString* error, bool* taken, const TempMade& made)
{
    if (taken) *taken = false;
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty() || target.endsWith('/')) {
        SetError(error, EINVAL);
        return false;
    }
    QByteArray temp;
    const int fd = CreateTempBeside(dirFd, target, temp);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    if (made) made(temp, fd);
    // A file replaced keeps its permissions (a link's target is not looked at).
    struct stat old;
    if (replace && ::fstatat(dirFd, target.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAllBytes(fd, bytes) && (!sync || ::fsync(fd) == 0);
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && !PlaceFile(dirFd, temp, target, replace)) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlinkat(dirFd, temp.constData(), 0);
        SetError(error, code);
        if (taken) *taken = code == EEXIST;
    }
    return ok;
}

// "dev:ino:birth" of a regular file of this user's with one name, never following a link; empty else.
QByteArray OwnFileIdentity(int dirFd, const char* name)
{
    struct statx sx;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_NLINK | STATX_UID, &sx) != 0 ||
        !S_ISREG(sx.stx_mode) || sx.stx_nlink != 1 || sx.stx_uid != ::geteuid())
        return {};
    return QByteArray::number(quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor))) + ':' +
           QByteArray::number(quint64(sx.stx_ino)) + ':' + QByteArray::number(qint64(sx.stx_btime.tv_sec)) +
           '.' + QByteArray::number(quint64(sx.stx_btime.tv_nsec));
}

} // namespace

bool WriteAllBytes(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool WriteReplacingFile(const QString& path, const QByteArray& bytes, bool sync, QString* error)
{
    return WriteFile(AT_FDCWD, path, bytes, sync, true, error, nullptr, {});
}

bool WriteReplacingFileAt(int dirFd, const QString& path, const QByteArray& bytes, bool sync, QString* error)
{
    return WriteFile(dirFd, path, bytes, sync, true, error, nullptr, {});
}

// The record is one line, "<identity>\n<absolute path>\n", while the write is under way; written
// whole and renamed into place, so a kill leaves it whole or not at all.
namespace {

bool WriteFileRecorded(const QString& path, const QByteArray& bytes, const QString& recordPath, bool replace,
                       bool* taken, QString* error)
{
    bool recorded = false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const bool written =
        WriteFile(AT_FDCWD, path, bytes, true, replace, error, taken, [&](const QByteArray& temp, int) {
            const QByteArray absolute =
                temp.startsWith('/') ? temp : folder + '/' + temp.mid(temp.lastIndexOf('/') + 1);
            const QByteArray identity = OwnFileIdentity(AT_FDCWD, temp.constData());
            recorded = !identity.isEmpty() &&
                       WriteReplacingFile(recordPath, identity + '\n' + absolute + '\n', true);
        });
    if (recorded) ::unlink(QFile::encodeName(recordPath).constData());
    return written;
}

} // namespace

bool WriteReplacingFileRecorded(const QString& path, const QByteArray& bytes, const QString& recordPath,
                                QString* error)
{
    return WriteFileRecorded(path, bytes, recordPath, true, nullptr, error);
}

bool WriteNewFile(const QString& path, const QByteArray& bytes, bool* taken, QString* error)
{
    return WriteFile(AT_FDCWD, path, bytes, true, false, error, taken, {});
}

bool WriteNewFileRecorded(const QString& path, const QByteArray& bytes, const QString& recordPath,
                          bool* taken, QString* error)
{
    return WriteFileRecorded(path, bytes, recordPath, false, taken, error);
}

QString RemoveRecordedTempFile(const QString& recordPath)
{
    const QByteArray record = QFile::encodeName(recordPath);
    const int fd = ::open(record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char text[8192];
    struct stat st = {};
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, text, sizeof text) : -1;
    ::close(fd);
    QString removed;
    const QList<QByteArray> lines = got > 0 ? QByteArray(text, int(got)).split('\n') : QList<QByteArray>();
    if (lines.size() >= 2 && lines[1].startsWith('/')) {
        const QByteArray& temp = lines[1];
        const qsizetype slash = temp.lastIndexOf('/');
        const QByteArray name = temp.mid(slash + 1);
        const int dirFd =
            ::open(slash == 0 ? "/" : temp.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Only the very file the write made, hidden as it made it.
        if (dirFd >= 0 && name.startsWith('.') && !lines[0].isEmpty() &&
            OwnFileIdentity(dirFd, name.constData()) == lines[0] &&
            ::unlinkat(dirFd, name.constData(), 0) == 0)
            removed = QFile::decodeName(temp);
        if (dirFd >= 0) ::close(dirFd);
    }
    ::unlink(record.constData());
    return removed;
}

int OpenOwnFileToRewrite(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = name.isEmpty() ? -1 : ::open(name.constData(), kFlags);
    if (fd < 0 && errno == ENOENT) fd = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        const int code = name.isEmpty() ? EINVAL : errno;
        if (error)
            *error = code == ELOOP || code == ENXIO ? QStringLiteral("not a file of the program's own")
                                                    : QString::fromLocal8Bit(std::strerror(code));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
        ::close(fd);
        if (error) *error = QStringLiteral("not a file of the program's own");
        return -1;
    }
    if (::ftruncate(fd, 0) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenAppendingFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) return -1;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(name.constData(), kFlags);
        if (fd < 0 && errno == ENOENT) fd = ::open(name.constData(), kFlags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) return fd;
            ::close(fd);
        } else if (errno == EEXIST) {
            continue; // made meanwhile: looked at again
        }
        // Not a file of its own: a new empty one takes the name.
        if (!WriteReplacingFile(path, QByteArray(), false)) return -1;
    }
    return -1;
}
