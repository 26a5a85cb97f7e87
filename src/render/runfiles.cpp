/*
 * Makes the working files of a run under names not yet taken, keeps a record of them on disk, and
 * removes them when the run ends. Create puts a file in memory and in the record; the destructor
 * removes what is still owned, then the record. A record that outlives its run is read by the next
 * CRunFiles built on the same path, so the caller must hold the run's lock before building one. A
 * registry lists the runs in progress, and ReclaimKilledRuns builds a CRunFiles for each listed
 * run whose lock it can take. One mutex guards each object's lists, another the registry.
 */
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
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// The wanted name counts as try 0, so the last name tried ends in ~999.
constexpr int kMaxFreeNames = 1000;

// The number goes before the last extension only: "clip.v2.avi" with n = 3 gives "clip.v2~3.avi",
// and "clip" gives "clip~3".
QString NumberedName(const QFileInfo& wanted, int n)
{
    const QString suffix = wanted.suffix();
    QString name = wanted.completeBaseName() + QString("~%1").arg(n);
    if (!suffix.isEmpty()) name += "." + suffix;
    return wanted.dir().filePath(name);
}

} // namespace

namespace {

// As CreateFreeFile, in the folder open at dirFd (AT_FDCWD: the path's own folder).
QString CreateFreeFileAt(int dirFd, const QString& wanted, QString* reason)
{
    // An empty name fails without setting reason.
    if (wanted.isEmpty()) return {};
    const QFileInfo info(wanted);
    for (int n = 0; n < kMaxFreeNames; ++n) {
        const QString path = n == 0 ? wanted : NumberedName(info, n);
        // In an open folder only the last part of the path is used, so the file lands there
        // whatever the path leads to by now. Without one the whole path is needed, or the file
        // would land in the current directory.
        const QByteArray name = QFile::encodeName(dirFd == AT_FDCWD ? path : QFileInfo(path).fileName());
        // O_EXCL: neither a file nor a link of that name is ever opened.
        const int fd =
            ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only the name had to be claimed: the empty file stays and the caller opens it again by
        // path.
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // A missing folder or a denied permission would fail for the other numbers too, so the
        // search ends at once.
        if (errno != EEXIST) { // not a name clash
            if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
    if (reason) *reason = QString("every free name up to ~%1 is taken").arg(kMaxFreeNames - 1);
    return {};
}

} // namespace

QString CreateFreeFile(const QString& wanted, QString* reason)
{
    return CreateFreeFileAt(AT_FDCWD, wanted, reason);
}

namespace {

QString IdentityOf(const struct statx& sx)
{
    // Without a birth time from the file system this part stays empty, and the identity rests on
    // device and inode alone. The nanoseconds are padded to nine digits: 5 s and 42 ns give
    // "5.000000042".
    const QString birth = (sx.stx_mask & STATX_BTIME)
                              ? QStringLiteral("%1.%2")
                                    .arg(sx.stx_btime.tv_sec)
                                    .arg(sx.stx_btime.tv_nsec, 9, 10, QLatin1Char('0'))
                              : QString();
    // Device 8:1, inode 131 and that birth time give "2049:131:5.000000042". Records and
    // registries store this text and compare it whole, so a changed format makes the entries
    // already on disk match nothing.
    return QStringLiteral("%1:%2:%3")
        .arg(QString::number(makedev(sx.stx_dev_major, sx.stx_dev_minor)), QString::number(sx.stx_ino),
             birth);
}

// A folder's identity, as Identity gives a file's; empty for anything but a folder of this user's.
QString FolderIdentity(int dirFd, const QByteArray& name)
{
    struct statx sx;
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_UID, &sx) != 0 ||
        !S_ISDIR(sx.stx_mode) || sx.stx_uid != ::geteuid())
        return {};
    return IdentityOf(sx);
}

// Removes what a folder of the run's own holds (files and links, never followed; it makes no
// folders in it), then the folder. False when something stays.
bool RemoveOwnFolder(int parentFd, const QByteArray& name)
{
    const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that is already gone counts as removed.
    if (fd < 0) return errno == ENOENT;
    // From here the stream owns fd and closedir closes it; only when fdopendir fails must fd be
    // closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Results of the single removals are not checked: whatever stays, such as a subfolder, makes
    // the removal of the folder itself fail below, and that failure is the one returned.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
    return ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Device, inode and birth time: a name removed and made again soon gets the freed inode back, but
// not the birth time. Empty for anything but a regular file (a link is never followed).
QString Identity(int dirFd, const QByteArray& name)
{
    struct statx sx;
    if (::statx(dirFd, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) !=
            0 ||
        !S_ISREG(sx.stx_mode))
        return {};
    return IdentityOf(sx);
}

// Shared by PartialVideoName and IsPartialVideoName. A changed mark would make RemoveLeftover pass
// over partial videos left by runs from before the change.
constexpr const char* kPartialMark = ".tavinmorvane-part";

// A folder as the system knows it (device and inode), whatever path reaches it.
struct CFolderId
{
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    // An invalid id equals nothing, not even another invalid one, so two folders that both failed
    // to open are never taken for the same.
    bool m_bValid = false;
    bool operator==(const CFolderId& other) const
    {
        return m_bValid && other.m_bValid && m_dev == other.m_dev && m_ino == other.m_ino;
    }
};

// Accepts a negative fd, which gives an invalid id.
CFolderId FolderIdOf(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return {st.st_dev, st.st_ino, true};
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
    // A path without a slash is refused because it would depend on the current directory.
    if (slash < 0 || name.isEmpty() || name == "." || name == "..") return QStringLiteral("not a file name");
    // The length is at least 1 so that a file in the root keeps its "/": "/a.mp2" opens "/", while
    // "/tmp/a.mp2" opens "/tmp".
    const int dirFd =
        ::open(encoded.left(std::max<qsizetype>(slash, 1)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const CFolderId folder = FolderIdOf(dirFd);
    const QString fileName = QFile::decodeName(name);
    QString refusal;
    struct statx sx;
    // This test must come first. When the folder could not be opened, its id is invalid and
    // matches neither side, so the calls below never see a negative dirFd.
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
    // By now refusal already holds the text of errno, which close may change.
    if (dirFd >= 0) ::close(dirFd);
    return refusal;
}

// A folder a record lists: removed with what it holds only when it is the very folder the run made
// directly in the record's folder (one of this user's, not a link).
QString RemoveLeftoverFolder(const QString& path, const QString& identity, int tempFd, const QString& record)
{
    // Here the parent folders are compared as cleaned text. The folder is then reached by its bare
    // name through tempFd, so the listed path itself is never walked.
    if (tempFd == AT_FDCWD ||
        QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QFileInfo(record).absolutePath()))
        return QStringLiteral("not a working folder of the run's folders");
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    if (name.isEmpty() || name == "." || name == "..") return QStringLiteral("not a folder name");
    const QString found = FolderIdentity(tempFd, name);
    if (found.isEmpty()) return QStringLiteral("not a folder of the run's own");
    // The caller skips entries with an empty identity, so this compares two real ones.
    if (found != identity) return QStringLiteral("not the folder the run made");
    if (!RemoveOwnFolder(tempFd, name)) return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

CRunFiles::CRunFiles(QString recordPath, QString outputFolder)
    : m_strRecord(std::move(recordPath)), m_strOutputFolder(std::move(outputFolder))
{
    // The record's folder must be opened first: RecordName, WriteRecord and CreateFolder rely on
    // it being entry 0. Without a record the output folder takes that entry.
    if (!m_strRecord.isEmpty()) OpenFolder(QFileInfo(m_strRecord).absolutePath());
    if (!m_strOutputFolder.isEmpty()) OpenFolder(QFileInfo(m_strOutputFolder).absoluteFilePath());
    // Needs both folders open, as leftovers are matched against them by device and inode.
    RemoveLeftovers();
}

CRunFiles::~CRunFiles()
{
    // The order matters: the files go while the record still lists them, so a kill in between
    // leaves them to a later run. The descriptors close last because both removals work through
    // them.
    RemoveAll();
    if (!m_strRecord.isEmpty()) ::unlinkat(FolderFd(0), QFile::encodeName(RecordName()).constData(), 0);
    for (const CFolder& folder : m_folders)
        if (folder.m_fd >= 0) ::close(folder.m_fd);
}

void CRunFiles::OpenFolder(const QString& path)
{
    // Cleaned so that "/tmp/run/" and "/tmp/run" share one entry; FolderOf looks up the same form.
    const QString clean = QDir::cleanPath(path);
    for (const CFolder& folder : m_folders)
        if (folder.m_strPath == clean) return;
    // A folder that can't be opened is added too, with fd -1. That keeps entry 0 for the record's
    // folder; FolderOf skips such an entry and FolderFd answers AT_FDCWD for it.
    m_folders.push_back(
        {clean, ::open(QFile::encodeName(clean).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)});
}

int CRunFiles::FolderOf(const QString& path) const
{
    // Only files directly in an open folder match: with "/t/run" open, "/t/run/a.mp2" is found,
    // but "/t/run/sub/a.mp2" is not unless "/t/run/sub" is open as well.
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    for (size_t i = 0; i < m_folders.size(); ++i)
        if (m_folders[i].m_fd >= 0 && m_folders[i].m_strPath == folder) return int(i);
    return -1;
}

// AT_FDCWD stands for no open folder, be it index -1 or a failed open. Callers must then pass a
// full path instead of a bare name, as RecordName and OwnedName do.
int CRunFiles::FolderFd(int folder) const
{
    return folder >= 0 && size_t(folder) < m_folders.size() && m_folders[size_t(folder)].m_fd >= 0
               ? m_folders[size_t(folder)].m_fd
               : AT_FDCWD;
}

QString CRunFiles::RecordName() const
{
    return FolderFd(0) == AT_FDCWD ? m_strRecord : QFileInfo(m_strRecord).fileName();
}

// A record is removed at every run's end; one still there is a killed run's, or was put there by
// anyone who can write the folder: a listed file is removed only while it is the very file that
// run made, where and as the run makes its files. Anything else is passed over.
void CRunFiles::RemoveLeftovers()
{
    if (m_strRecord.isEmpty()) return;
    const int dirFd = FolderFd(0);
    const QByteArray recordName = QFile::encodeName(RecordName());
    QFile record;
    // O_NONBLOCK keeps the open from waiting for a writer when a named pipe stands at the record's
    // name; the check for a regular file then turns it down.
    const int fd = ::openat(dirFd, recordName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !record.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The QFile takes over fd only when its open succeeds, so on this path fd is still ours to
        // close.
        if (fd >= 0) ::close(fd);
        ::unlinkat(dirFd, recordName.constData(), 0);
        return;
    }
    // Reads at most 1048576 bytes. Text that does not parse as a JSON array gives an empty list,
    // and then nothing is removed.
    const QJsonArray files = QJsonDocument::fromJson(record.read(1 << 20)).array();
    record.close();
    // Without an open record folder the id is invalid, and the music tracks listed are passed
    // over.
    const CFolderId temp = FolderIdOf(FolderFd(0) == AT_FDCWD ? -1 : FolderFd(0));
    // FolderOf takes the path of a file, so any name will do here: "/out" becomes "/out/x", whose
    // folder is "/out".
    const int output = FolderOf(QDir(m_strOutputFolder).filePath(QStringLiteral("x")));
    const CFolderId outputId = output >= 0 ? FolderIdOf(FolderFd(output)) : CFolderId{};
    QStringList reclaimedFolders;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        const QString path = file.value("path").toString();
        const QString identity = file.value("identity").toString();
        // Without an identity there is no telling whose file it is, so the entry is skipped
        // without a line in either list.
        if (path.isEmpty() || identity.isEmpty()) continue;
        // WriteRecord lists folders before files, so each folder removed is known before the files
        // that were in it come up.
        if (file.value("folder").toBool()) {
            if (const QString refusal = RemoveLeftoverFolder(path, identity, FolderFd(0), m_strRecord);
                refusal.isEmpty()) {
                m_reclaimed.push_back(path);
                reclaimedFolders.push_back(QDir::cleanPath(path));
            } else {
                m_passedOver.push_back(QStringLiteral("%1 (%2)").arg(path, refusal));
            }
            continue;
        }
        // Went with its folder.
        if (reclaimedFolders.contains(QDir::cleanPath(QFileInfo(path).absolutePath()))) continue;
        if (const QString refusal = RemoveLeftover(path, identity, temp, outputId); refusal.isEmpty())
            m_reclaimed.push_back(path);
        else
            m_passedOver.push_back(QStringLiteral("%1 (%2)").arg(path, refusal));
    }
    ::unlinkat(dirFd, recordName.constData(), 0);
}

// Written beside and renamed over: a kill while writing leaves the record before, and a link in
// its place is replaced, never written through.
void CRunFiles::WriteRecord()
{
    if (m_strRecord.isEmpty()) return;
    QJsonArray files;
    // Folders must stay ahead of files: RemoveLeftovers goes through the list once, and a file
    // listed before its folder would be handled on its own.
    for (const COwnedFolder& folder : m_ownFolders)
        files.append(
            QJsonObject{{"path", folder.m_strPath}, {"identity", folder.m_strIdentity}, {"folder", true}});
    for (const COwned& file : m_files)
        files.append(QJsonObject{{"path", file.m_strPath}, {"identity", file.m_strIdentity}});
    WriteReplacingFileAt(FolderFd(0), RecordName(), QJsonDocument(files).toJson(QJsonDocument::Compact),
                         false);
}

QString CRunFiles::Create(const QString& wanted, QString* reason)
{
    // Held until the record is written, so that no other thread changes the lists between making a
    // file and recording it.
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int folder = FolderOf(wanted);
    const int dirFd = FolderFd(folder);
    const QString path = CreateFreeFileAt(dirFd, wanted, reason);
    if (path.isEmpty()) return path;
    // The identity is read through the same descriptor the file was made in. Index -1 means the
    // file was made, and will be removed, by its full path.
    m_files.push_back({path, Identity(dirFd, OwnedName(folder, path)), folder});
    // The record is rewritten whole before the path is returned, hence before the caller puts
    // anything in the file.
    WriteRecord();
    return path;
}

QString CRunFiles::CreateFolder(const QString& wanted, QString* reason)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int parent = FolderOf(wanted);
    // Only entry 0 will do, since the folder is later checked and removed through FolderFd(0). The
    // record test is needed because without a record entry 0 may be the output folder.
    if (parent != 0 || m_strRecord.isEmpty()) {
        if (reason) *reason = QString::fromLocal8Bit(std::strerror(EINVAL));
        return {};
    }
    const QFileInfo info(wanted);
    for (int n = 0; n < kMaxFreeNames; ++n) {
        const QString path = n == 0 ? wanted : NumberedName(info, n);
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        // mkdirat fails with EEXIST for anything bearing the name, a link included, so a folder
        // that was already there is never adopted.
        if (::mkdirat(FolderFd(0), name.constData(), 0700) != 0) {
            if (errno == EEXIST) continue;
            if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        // Opening it adds the last entry of m_folders, whose index is stored next. Create then
        // finds the folder for files made in it, and RemoveAll compares the open descriptor with
        // what bears the name.
        OpenFolder(path);
        m_ownFolders.push_back({path, FolderIdentity(FolderFd(0), name), int(m_folders.size()) - 1});
        WriteRecord();
        return path;
    }
    if (reason) *reason = QString("every free name up to ~%1 is taken").arg(kMaxFreeNames - 1);
    return {};
}

QByteArray CRunFiles::OwnedName(int folder, const QString& path) const
{
    // The same choice between full path and bare name as in CreateFreeFileAt, so a file is looked
    // up just where it was made.
    return QFile::encodeName(FolderFd(folder) == AT_FDCWD ? path : QFileInfo(path).fileName());
}

void CRunFiles::Remove(const QString& path)
{
    Forget(path, true);
}

void CRunFiles::Release(const QString& path)
{
    // Without this, RemoveAll would later unlink whatever bears the old name by then.
    Forget(path, false);
}

void CRunFiles::Forget(const QString& path, bool remove)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto owned = std::find_if(m_files.begin(), m_files.end(),
                                    [&](const COwned& file) { return file.m_strPath == path; });
    // The path must be the text Create returned. Anything else is ignored, so a file not made here
    // can't be removed through Remove.
    if (owned == m_files.end()) return;
    // Copied because the erase below invalidates the iterator, and RemoveOwned still needs the
    // folder index.
    const COwned file = *owned;
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [&](const COwned& other) { return other.m_strPath == path; }),
                  m_files.end());
    // Removed before the record is rewritten: a kill in between leaves an entry for a file that is
    // gone, which the next run passes over, rather than a file no record lists.
    if (remove) RemoveOwned(file);
    WriteRecord();
}

void CRunFiles::RemoveAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Lets the destructor call this again after an explicit call without writing the record anew.
    if (m_files.empty() && m_ownFolders.empty()) return;
    // Files go first, those in the run's own folders too; the folders are then emptied of what
    // other tools left in them.
    for (const COwned& file : m_files)
        RemoveOwned(file);
    m_files.clear();
    for (const COwnedFolder& folder : m_ownFolders) {
        const QByteArray name = QFile::encodeName(QFileInfo(folder.m_strPath).fileName());
        // Still the folder made here: the one held open.
        struct stat held = {}, named = {};
        const int fd = FolderFd(folder.m_nFolder);
        // A folder that could not be held open, or whose name now belongs to something else, is
        // left alone and not reported as a failure.
        if (fd == AT_FDCWD || ::fstat(fd, &held) != 0 ||
            ::fstatat(FolderFd(0), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            continue;
        if (!RemoveOwnFolder(FolderFd(0), name))
            m_removeFailures.push_back(
                QStringLiteral("Can not remove the folder %1: %2")
                    .arg(folder.m_strPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Their descriptors stay in m_folders until the destructor; entries are never taken out, so
    // stored indices remain valid.
    m_ownFolders.clear();
    WriteRecord();
}

// In the folder opened at the start: a link that has come to stand at the folder's path since
// leads elsewhere, to files that are no one's of the run.
void CRunFiles::RemoveOwned(const COwned& file)
{
    const int dirFd = FolderFd(file.m_nFolder);
    const QByteArray name = OwnedName(file.m_nFolder, file.m_strPath);
    // The name may have been removed by others already, which is the wanted end state.
    if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT) return;
    m_removeFailures.push_back(QStringLiteral("Can not remove the file %1: %2")
                                   .arg(file.m_strPath, QString::fromLocal8Bit(std::strerror(errno))));
}

QStringList CRunFiles::TakeRemoveFailures()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Handing the list over and emptying it under the lock reports each failure once.
    return std::exchange(m_removeFailures, {});
}

bool ReplaceFile(const QString& from, const QString& target, QString* reason)
{
    // rename works within one file system: from and target on different ones fail with EXDEV, and
    // nothing is copied. On failure target keeps its old content.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (reason) *reason = QString::fromStdString(std::generic_category().message(errno));
    return false;
}

QString PartialVideoName(const QString& videoFile)
{
    // "/v/trip.one.mp4" becomes "/v/trip.one.tavinmorvane-part.mp4"; a name without an extension
    // just ends in the mark.
    const QFileInfo info(videoFile);
    QString name = info.completeBaseName() + QLatin1String(kPartialMark);
    if (!info.suffix().isEmpty()) name += "." + info.suffix();
    return info.dir().filePath(name);
}

bool IsPartialVideoName(const QString& fileName)
{
    // As PartialVideoName makes it, and as CreateFreeFile numbers it when taken.
    static const QRegularExpression partial(
        QStringLiteral("^.+%1(~[0-9]+)?(\\.[^./]*)?$")
            .arg(QRegularExpression::escape(QLatin1String(kPartialMark))));
    // "trip.tavinmorvane-part.mp4" and "trip.tavinmorvane-part~2.mp4" match. The mark with nothing
    // before it does not, nor does a name with other text between mark and extension.
    return partial.match(fileName).hasMatch();
}

bool LockRunFolder(CHeldFileLock& lock, const QString& tempFolder, QString& message)
{
    QString lockReason;
    const CHeldFileLock::Result locked = lock.TryLock(&lockReason);
    if (locked == CHeldFileLock::Result::Locked) return true;
    // Only a lock held by another run tells the user to wait; other failures carry the reason
    // TryLock gave.
    message = locked == CHeldFileLock::Result::HeldByOther
                  ? QString("Another make-video run is using the temp folder %1. Wait until it has ended.")
                        .arg(tempFolder)
                  : QString("Can not lock the temp folder %1: %2").arg(tempFolder, lockReason);
    return false;
}

namespace {

// Held over the whole read, change and write of the registry. Otherwise two threads could each
// write back a list without the other's run.
std::mutex g_registryMutex;

// "dev:ino:birth" of a folder (never a link), empty when none is there.
QString FolderPathIdentity(const QString& path)
{
    // Cleaning drops a trailing slash, which would make the system follow a link at that path in
    // spite of AT_SYMLINK_NOFOLLOW.
    return FolderIdentity(AT_FDCWD, QFile::encodeName(QDir::cleanPath(path)));
}

QJsonArray ReadRegistry(const QString& registry)
{
    QFile file(registry);
    // A registry that can't be opened reads as an empty list, so the first ListRun simply starts
    // one.
    if (!OpenRegularFile(file)) return {};
    return QJsonDocument::fromJson(file.read(1 << 20)).array();
}

void WriteRegistry(const QString& registry, const QJsonArray& runs)
{
    // An empty list removes the file instead of leaving "[]" behind.
    if (runs.isEmpty())
        ::unlink(QFile::encodeName(registry).constData());
    else
        WriteReplacingFile(registry, QJsonDocument(runs).toJson(QJsonDocument::Compact), true);
}

// Compares plain text, so tempFolder must be cleaned as ListRun stores it.
QJsonArray Without(const QJsonArray& runs, const QString& tempFolder)
{
    QJsonArray kept;
    for (const QJsonValue& run : runs)
        if (run.toObject().value("temp").toString() != tempFolder) kept.append(run);
    return kept;
}

} // namespace

void ListRun(const QString& registry, const QString& tempFolder, const QString& outputFolder,
             const QStringList& ownFolders)
{
    if (registry.isEmpty()) return;
    QJsonArray folders;
    for (const QString& folder : ownFolders) {
        // Taken now, while the folder is known to be the project's. One that does not exist has no
        // identity to check later and is left out.
        const QString identity = FolderPathIdentity(folder);
        if (!identity.isEmpty())
            folders.append(QJsonObject{{"path", QDir::cleanPath(folder)}, {"identity", identity}});
    }
    const QString temp = QDir::cleanPath(tempFolder);
    const std::lock_guard<std::mutex> lock(g_registryMutex);
    // An entry already there for this temp folder is replaced, so each folder is listed once.
    QJsonArray runs = Without(ReadRegistry(registry), temp);
    runs.append(QJsonObject{{"temp", temp}, {"output", outputFolder}, {"folders", folders}});
    WriteRegistry(registry, runs);
}

void UnlistRun(const QString& registry, const QString& tempFolder)
{
    if (registry.isEmpty()) return;
    const std::lock_guard<std::mutex> lock(g_registryMutex);
    const QJsonArray runs = ReadRegistry(registry);
    const QJsonArray kept = Without(runs, QDir::cleanPath(tempFolder));
    // An unchanged count means the run was not listed, and the file is left as it is.
    if (kept.size() != runs.size()) WriteRegistry(registry, kept);
}

QStringList ReclaimKilledRuns(const QString& registry)
{
    QStringList lines;
    if (registry.isEmpty()) return lines;
    // Held to the end, so ListRun and UnlistRun in other threads wait until the shortened list is
    // written.
    const std::lock_guard<std::mutex> guard(g_registryMutex);
    QJsonArray kept;
    for (const QJsonValue& value : ReadRegistry(registry)) {
        const QJsonObject run = value.toObject();
        const QString temp = run.value("temp").toString();
        if (temp.isEmpty()) continue;
        CHeldFileLock lock(QDir(temp).filePath(kRunLockName));
        const CHeldFileLock::Result locked = lock.TryLock();
        if (locked == CHeldFileLock::Result::HeldByOther) {
            kept.append(run); // still running
            continue;
        }
        // Building the object does the removal. When it goes out of scope its destructor deletes
        // the record, still under the lock. With any other failed lock the files are left, but the
        // run is dropped from the list all the same.
        if (locked == CHeldFileLock::Result::Locked) {
            const CRunFiles files(QDir(temp).filePath(kRunRecordName), run.value("output").toString());
            for (const QString& path : files.Reclaimed())
                lines << QStringLiteral("Removed a working file of a run that was ended early: %1").arg(path);
            for (const QString& path : files.PassedOver())
                lines << QStringLiteral("Passed over a file the record of an ended run lists: %1").arg(path);
        }
        // Comes after the block above so that no other run can take the folder while the old
        // record is still being worked through.
        lock.Unlock();
        // Deepest first; only empty ones go, and only while each is the very folder listed.
        std::vector<std::pair<QString, QString>> folders;
        for (const QJsonValue& folder : run.value("folders").toArray())
            folders.emplace_back(folder.toObject().value("path").toString(),
                                 folder.toObject().value("identity").toString());
        // A folder's path is longer than its parent's, so "/a/b/c" goes before "/a/b", which may
        // be empty only after that.
        std::sort(folders.begin(), folders.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [path, identity] : folders) {
            if (path.isEmpty() || identity.isEmpty() || FolderPathIdentity(path) != identity) continue;
            // rmdir refuses a folder that still holds anything, so no content is lost here.
            if (::rmdir(QFile::encodeName(path).constData()) == 0)
                lines
                    << QStringLiteral("Removed an empty folder of a run that was ended early: %1").arg(path);
        }
    }
    // Written once, after all runs are handled: if this process is killed midway, the old list is
    // still there and the next start goes through it again.
    WriteRegistry(registry, kept);
    return lines;
}
