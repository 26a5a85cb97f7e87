/*
 * Opens files by name, keeps only those whose open handle proves to be a regular file, and can
 * read one whole into a string. OpenRegularFile and ReadRegularFile both go through
 * OpenRegularFileDescriptor, which opens first and checks the descriptor afterwards, so the file
 * checked is the file read. IsRegularFile looks at the path instead, so its answer holds only for
 * that moment.
 */
#include "platform/regularfile.h"

#include "platform/largebuffer.h"

#include <QFile>
#include <algorithm>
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

// One call for the type, size and times of the open file; fstat where statx is missing.
bool ReadStatus(int fd, bool& regular, CRegularFileStatus& status)
{
    struct statx sx;
    // The empty name with AT_EMPTY_PATH asks about the descriptor itself, not a path.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &sx) == 0) {
        regular = S_ISREG(sx.stx_mode);
        status.size = int64_t(sx.stx_size);
        status.modified = sx.stx_mtime.tv_sec;
        // The mask tells which fields were really filled in; without the birth bit stx_btime means
        // nothing.
        status.created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : status.modified;
        return true;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    regular = S_ISREG(st.st_mode);
    status.size = int64_t(st.st_size);
    status.created = status.modified = st.st_mtime;
    return true;
}

} // namespace

bool IsRegularFile(const QString& path)
{
    struct stat status;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

int OpenRegularFileDescriptor(const QString& path, CRegularFileStatus* status, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        SetError(error, "no file name");
        return -1;
    }
    // Non-blocking, so that a FIFO opens at once instead of waiting for a writer; reading a
    // regular file is not changed by the flag.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return -1;
    }
    CRegularFileStatus own;
    bool regular = false;
    // The status is filled in before the type is judged, so it may hold values even when the file
    // is refused; it counts only when a descriptor is returned.
    if (!ReadStatus(fd, regular, status ? *status : own) || !regular) {
        ::close(fd);
        SetError(error, NotRegular);
        return -1;
    }
    return fd;
}

bool OpenRegularFile(QFile& file, QString* error)
{
    const int fd = OpenRegularFileDescriptor(file.fileName(), nullptr, error);
    if (fd < 0) return false;
    // AutoCloseHandle hands the descriptor to the QFile; when open fails it is still ours to
    // close.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        SetError(error, "cannot open");
        return false;
    }
    return true;
}

bool ReadRegularFile(const QString& path, std::string& bytes, QString* error)
{
    bytes.clear();
    CRegularFileStatus status;
    const int fd = OpenRegularFileDescriptor(path, &status, error);
    if (fd < 0) return false;
    // One byte more than the size, so that the end shows on the first read of an unchanged file.
    size_t have = 0;
    // The size is only a first guess, as the file may change while it is read; a negative one
    // counts as 0.
    bytes.reserve(size_t(std::max<int64_t>(status.size, 0)) + 1);
    // Must come before the resize, which writes zeros and so touches the pages.
    AdviseLargeBuffer(bytes.data(), bytes.capacity());
    bytes.resize(bytes.capacity());
    for (;;) {
        // Full without having seen the end, so the file outgrew the buffer. The size is at least
        // 1, so doubling makes room.
        if (have == bytes.size()) bytes.resize(have * 2);
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The reason is taken before close, which may change errno.
            if (got < 0) SetError(error, std::strerror(errno));
            ::close(fd);
            // Cuts off the unused tail; after a failed read no partial content is left.
            bytes.resize(got < 0 ? 0 : have);
            return got == 0;
        }
        have += size_t(got);
    }
}
