#include "platform/replacefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxTempNames = 100;

void SetError(QString* error, int code)
{
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
}

bool WriteWhole(int fd, const QByteArray& bytes)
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

// "<folder>/.<name>.<random>": hidden, beside the target so that the rename stays on one file
// system. The mode is the one a plain create gives (0666 less the umask).
int CreateTempBeside(const QByteArray& target, QByteArray& temp)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    for (int i = 0; i < kMaxTempNames; ++i) {
        temp = folder + '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Puts the complete file at the name: over whatever stands there, or only where nothing does.
bool PlaceFile(const QByteArray& temp, const QByteArray& target, bool replace)
{
    // rename replaces a link at the target itself, never its target.
    if (replace) return std::rename(temp.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a second name made exclusively, then the first goes.
    if (::link(temp.constData(), target.constData()) != 0) return false;
    ::unlink(temp.constData());
    return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes, bool sync, bool replace, QString* error,
               bool* taken)
{
    if (taken) *taken = false;
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty() || target.endsWith('/')) {
        SetError(error, EINVAL);
        return false;
    }
    QByteArray temp;
    const int fd = CreateTempBeside(target, temp);
    if (fd < 0) {
        SetError(error, errno);
        return false;
    }
    // A file replaced keeps its permissions (a link's target is not looked at).
    struct stat old;
    if (replace && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteWhole(fd, bytes) && (!sync || ::fsync(fd) == 0);
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && !PlaceFile(temp, target, replace)) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        SetError(error, code);
        if (taken) *taken = code == EEXIST;
    }
    return ok;
}

} // namespace

bool WriteReplacingFile(const QString& path, const QByteArray& bytes, bool sync, QString* error)
{
    return WriteFile(path, bytes, sync, true, error, nullptr);
}

bool WriteNewFile(const QString& path, const QByteArray& bytes, bool* taken, QString* error)
{
    return WriteFile(path, bytes, true, false, error, taken);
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
