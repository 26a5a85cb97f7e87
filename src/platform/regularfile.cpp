#include "platform/regularfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const NotRegular = "not a regular file";

void SetError(QString* error, const char* reason)
{
    if (error) *error = QString::fromLocal8Bit(reason);
}

} // namespace

bool IsRegularFile(const QString& path)
{
    struct stat status;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

bool OpenRegularFile(QFile& file, QString* error)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat status;
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0) {
        SetError(error, name.isEmpty() ? "no file name" : std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        SetError(error, NotRegular);
        return false;
    }
    // Non-blocking, so that even a FIFO put in place after the check opens at once; reading a
    // regular file is not changed by the flag.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        SetError(error, NotRegular);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        SetError(error, "cannot open");
        return false;
    }
    return true;
}
