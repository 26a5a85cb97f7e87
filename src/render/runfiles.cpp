#include "render/runfiles.h"

#include "platform/heldfilelock.h"
#include "platform/regularfile.h"
#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kMaxFreeNames = 1000;

QString NumberedName(const QFileInfo& wanted, int n)
{
    const QString suffix = wanted.suffix();
    QString name = wanted.completeBaseName() + QString("~%1").arg(n);
    if (!suffix.isEmpty()) name += "." + suffix;
    return wanted.dir().filePath(name);
}

} // namespace

QString CreateFreeFile(const QString& wanted, QString* reason)
{
    if (wanted.isEmpty()) return {};
    const QFileInfo info(wanted);
    for (int n = 0; n < kMaxFreeNames; ++n) {
        const QString path = n == 0 ? wanted : NumberedName(info, n);
        QFile file(path);
        // NewOnly: O_EXCL, so neither a file nor a link of that name is ever opened.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) { // not a name clash
            if (reason) *reason = file.errorString();
            return {};
        }
    }
    if (reason) *reason = QString("every free name up to ~%1 is taken").arg(kMaxFreeNames - 1);
    return {};
}

namespace {

QString IdentityOf(const struct statx& sx)
{
    const QString birth = (sx.stx_mask & STATX_BTIME)
                              ? QStringLiteral("%1.%2")
                                    .arg(sx.stx_btime.tv_sec)
                                    .arg(sx.stx_btime.tv_nsec, 9, 10, QLatin1Char('0'))
                              : QString();
    return QStringLiteral("%1:%2:%3")
        .arg(QString::number(makedev(sx.stx_dev_major, sx.stx_dev_minor)), QString::number(sx.stx_ino),
             birth);
}

// Device, inode and birth time: a name removed and made again soon gets the freed inode back, but
// not the birth time. Empty for anything but a regular file (a link is never followed).
QString Identity(const QString& path)
{
    struct statx sx;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return {};
    return IdentityOf(sx);
}

constexpr const char* kPartialMark = ".tavinmorvane-part";

// A folder as the system knows it (device and inode), whatever path reaches it.
struct CFolderId
{
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_bValid = false;
    bool operator==(const CFolderId& other) const
    {
        return m_bValid && other.m_bValid && m_dev == other.m_dev && m_ino == other.m_ino;
    }
};

CFolderId FolderIdOf(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return {st.st_dev, st.st_ino, true};
}

CFolderId FolderIdOf(const QString& folder)
{
    if (folder.isEmpty()) return {};
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const CFolderId id = FolderIdOf(fd);
    if (fd >= 0) ::close(fd);
    return id;
}

// Removes a file a record lists when it is one the run made: directly in one of the run's folders
// (the path's folder opened, so ".." and links in it are resolved), under a name the run gives its
// files there, and the very regular file the run made (one name, this user's); the name itself is
// never followed. Empty when removed, else why it was passed over.
QString RemoveLeftover(const QString& path, const QString& identity, const CFolderId& temp,
                       const CFolderId& output)
{
    const QByteArray encoded = QFile::encodeName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray name = encoded.mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == "." || name == "..") return QStringLiteral("not a file name");
    const int dirFd =
        ::open(encoded.left(std::max<qsizetype>(slash, 1)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const CFolderId folder = FolderIdOf(dirFd);
    const QString fileName = QFile::decodeName(name);
    QString refusal;
    struct statx sx;
    if (!(folder == temp && fileName.endsWith(QLatin1String(".mp2"))) &&
        !(folder == output && IsPartialVideoName(fileName)))
        refusal = QStringLiteral("not a working file of the run's folders");
    else if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW,
                     STATX_TYPE | STATX_INO | STATX_BTIME | STATX_NLINK | STATX_UID, &sx) != 0)
        refusal = QStringLiteral("not there");
    else if (!S_ISREG(sx.stx_mode) || sx.stx_nlink != 1 || sx.stx_uid != ::geteuid())
        refusal = QStringLiteral("not a file of the run's own");
    else if (IdentityOf(sx) != identity)
        refusal = QStringLiteral("not the file the run made");
    else if (::unlinkat(dirFd, name.constData(), 0) != 0)
        refusal = QString::fromLocal8Bit(std::strerror(errno));
    if (dirFd >= 0) ::close(dirFd);
    return refusal;
}

} // namespace

CRunFiles::CRunFiles(QString recordPath, QString outputFolder)
    : m_strRecord(std::move(recordPath)), m_strOutputFolder(std::move(outputFolder))
{
    RemoveLeftovers();
}

CRunFiles::~CRunFiles()
{
    RemoveAll();
    if (!m_strRecord.isEmpty()) QFile::remove(m_strRecord);
}

// A record is removed at every run's end; one still there is a killed run's, or was put there by
// anyone who can write the folder: a listed file is removed only while it is the very file that
// run made, where and as the run makes its files. Anything else is passed over.
void CRunFiles::RemoveLeftovers()
{
    QFile record(m_strRecord);
    if (!OpenRegularFile(record)) {
        QFile::remove(m_strRecord);
        return;
    }
    const QJsonArray files = QJsonDocument::fromJson(record.read(1 << 20)).array();
    record.close();
    const CFolderId temp = FolderIdOf(QFileInfo(m_strRecord).path());
    const CFolderId output = FolderIdOf(m_strOutputFolder);
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        const QString path = file.value("path").toString();
        const QString identity = file.value("identity").toString();
        if (path.isEmpty() || identity.isEmpty()) continue;
        if (const QString refusal = RemoveLeftover(path, identity, temp, output); refusal.isEmpty())
            m_reclaimed.push_back(path);
        else
            m_passedOver.push_back(QStringLiteral("%1 (%2)").arg(path, refusal));
    }
    QFile::remove(m_strRecord);
}

// Written beside and renamed over: a kill while writing leaves the record before, and a link in
// its place is replaced, never written through.
void CRunFiles::WriteRecord()
{
    if (m_strRecord.isEmpty()) return;
    QJsonArray files;
    for (const COwned& file : m_files)
        files.append(QJsonObject{{"path", file.m_strPath}, {"identity", file.m_strIdentity}});
    WriteReplacingFile(m_strRecord, QJsonDocument(files).toJson(QJsonDocument::Compact), false);
}

QString CRunFiles::Create(const QString& wanted, QString* reason)
{
    const QString path = CreateFreeFile(wanted, reason);
    if (path.isEmpty()) return path;
    const COwned file{path, Identity(path)};
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_files.push_back(file);
    WriteRecord();
    return path;
}

void CRunFiles::Remove(const QString& path)
{
    Forget(path, true);
}

void CRunFiles::Release(const QString& path)
{
    Forget(path, false);
}

void CRunFiles::Forget(const QString& path, bool remove)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto owned = std::remove_if(m_files.begin(), m_files.end(),
                                      [&](const COwned& file) { return file.m_strPath == path; });
    if (owned == m_files.end()) return;
    m_files.erase(owned, m_files.end());
    if (remove) RemoveOwned(path);
    WriteRecord();
}

void CRunFiles::RemoveAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty()) return;
    for (const COwned& file : m_files)
        RemoveOwned(file.m_strPath);
    m_files.clear();
    WriteRecord();
}

void CRunFiles::RemoveOwned(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return;
    m_removeFailures.push_back(
        QStringLiteral("Can not remove the file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

QStringList CRunFiles::TakeRemoveFailures()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_removeFailures, {});
}

bool ReplaceFile(const QString& from, const QString& target, QString* reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (reason) *reason = QString::fromStdString(std::generic_category().message(errno));
    return false;
}

QString PartialVideoName(const QString& videoFile)
{
    const QFileInfo info(videoFile);
    QString name = info.completeBaseName() + QLatin1String(kPartialMark);
    if (!info.suffix().isEmpty()) name += "." + info.suffix();
    return info.dir().filePath(name);
}

bool IsPartialVideoName(const QString& fileName)
{
    // As PartialVideoName makes it, and as CreateFreeFile numbers it when taken.
    static const QRegularExpression partial(QStringLiteral("^.+%1(~[0-9]+)?(\\.[^./]*)?$")
                                                .arg(QRegularExpression::escape(QLatin1String(kPartialMark))));
    return partial.match(fileName).hasMatch();
}

bool LockRunFolder(CHeldFileLock& lock, const QString& tempFolder, QString& message)
{
    QString lockReason;
    const CHeldFileLock::Result locked = lock.TryLock(&lockReason);
    if (locked == CHeldFileLock::Result::Locked) return true;
    message = locked == CHeldFileLock::Result::HeldByOther
                  ? QString("Another make-video run is using the temp folder %1. Wait until it has ended.")
                        .arg(tempFolder)
                  : QString("Can not lock the temp folder %1: %2").arg(tempFolder, lockReason);
    return false;
}
