/*
 * Moves, lists, creates and deletes folders, and reports failures through return values and error
 * texts rather than exceptions of its own. A move lists the entries first, then takes them one by
 * one through MoveOne, which records each success so that Undo can reverse them; originals of
 * copied entries are deleted only at the very end. Deletion works separately, with POSIX calls
 * relative to an open folder descriptor. Links are handled as links in both halves, which is why
 * the status calls on entries are the non-following kind.
 */
#include "model/folderops.h"

#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

struct CMovedEntry
{
    fs::path from;
    fs::path to;
    bool copied; // across file systems: the original is removed only when everything moved
};

// Walks back from the last move to the first. A copied entry still has its original, so deleting
// the copy is enough; a renamed one has to be renamed back. An error on one entry does not stop
// the rest.
void Undo(const std::vector<CMovedEntry>& moved)
{
    std::error_code ec;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (it->copied)
            fs::remove_all(it->to, ec);
        else
            fs::rename(it->to, it->from, ec);
    }
}

// Must run directly after the failing call, since any later system call may overwrite errno.
// Returning false lets callers report and leave in one statement.
bool Failed(std::error_code& ec)
{
    ec = std::error_code(errno, std::generic_category());
    return false;
}

bool CopyFileBytes(const fs::path& from, const fs::path& to, mode_t mode, std::error_code& ec)
{
    // CopyEntry has already seen a regular file here; O_NOFOLLOW makes the open fail if a link has
    // taken its place since.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return Failed(ec);
    // O_EXCL refuses a target that already exists instead of overwriting it. The mask drops the
    // file type bits, so a mode of 0100644 is passed as 0644, which the process umask may still
    // narrow.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        // Records the reason before close can change errno.
        Failed(ec);
        ::close(in);
        return false;
    }
    char block[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero bytes is the normal end and keeps ok true; a negative count stores the error
            // and makes ok false.
            ok = got == 0 || Failed(ec);
            break;
        }
        // A write may accept less than asked: if 40000 of 65536 bytes go out, the next round
        // writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t n = ::write(out, block + done, size_t(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = Failed(ec);
                break;
            }
            done += n;
        }
        if (!ok) break;
    }
    ::close(in);
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier error is already held in ec.
    if (::close(out) != 0 && ok) ok = Failed(ec);
    return ok;
}

// A file, a folder with what it holds or a link as itself, with the system's own reason when it
// fails: the library's copy says "Input/output error" for any failed write, a full disk included.
bool CopyEntry(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return Failed(ec);
    if (S_ISREG(st.st_mode)) return CopyFileBytes(from, to, st.st_mode, ec);
    if (S_ISLNK(st.st_mode)) {
        // The link's stored text is copied unchanged, so a relative link is then resolved from its
        // new place.
        const fs::path target = fs::read_symlink(from, ec);
        if (!ec) fs::create_symlink(target, to, ec);
        return !ec;
    }
    if (!S_ISDIR(st.st_mode)) {
        // Pipes, sockets and devices are refused, which makes the whole move fail and be undone.
        ec = std::make_error_code(std::errc::not_supported);
        return false;
    }
    if (::mkdir(to.c_str(), st.st_mode & 07777) != 0) return Failed(ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        if (!CopyEntry(it->path(), to / it->path().filename(), ec)) return false;
    return !ec;
}

bool MoveOne(const fs::path& from, const fs::path& to, std::vector<CMovedEntry>& moved, std::error_code& ec)
{
    // The check comes first because a rename would silently replace an existing file. The target's
    // own status is read, so even a link that points nowhere counts as occupying the name.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    ec.clear();
    fs::rename(from, to, ec);
    if (!ec) {
        moved.push_back({from, to, false});
        return true;
    }
    // Copying is the answer to a file system boundary only; any other rename error is final.
    if (ec != std::errc::cross_device_link) return false;
    ec.clear();
    if (!CopyEntry(from, to, ec)) {
        // A separate error code for the cleanup keeps the copy's own reason in ec for the caller.
        std::error_code ignore;
        fs::remove_all(to, ignore);
        return false;
    }
    moved.push_back({from, to, true});
    return true;
}

bool Takes(const FolderEntryFilter& take, const fs::directory_entry& entry)
{
    if (!take) return true;
    std::error_code ec;
    const bool isFolder = fs::is_directory(entry.symlink_status(ec));
    return take(QFile::decodeName(entry.path().filename().c_str()), isFolder);
}

} // namespace

QStringList FolderEntryNames(const QString& folder, const FolderEntryFilter& take)
{
    QStringList names;
    std::error_code ec;
    const fs::path path = ToPath(folder);
    if (!fs::is_directory(fs::symlink_status(path, ec))) return names;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (Takes(take, *it)) names << QFile::decodeName(it->path().filename().c_str());
    names.sort();
    return names;
}

bool MoveFolderEntries(const QString& fromFolder, const QString& toFolder, QString* error,
                       const FolderEntryFilter& take)
{
    const fs::path from = ToPath(fromFolder);
    const fs::path to = ToPath(toFolder);
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec || !fs::is_directory(to, ec)) {
        if (error) *error = QStringLiteral("cannot create %1").arg(toFolder);
        return false;
    }
    // Listed first: the folder is not read while entries leave it.
    std::vector<fs::path> entries;
    if (fs::is_directory(fs::symlink_status(from, ec)))
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            if (Takes(take, *it)) entries.push_back(it->path());
    std::vector<CMovedEntry> moved;
    fs::path failed;
    // An error left in ec by the listing stops the loop before the first move, so a partly read
    // folder is not partly moved.
    for (const fs::path& entry : entries)
        if (ec || !MoveOne(entry, to / entry.filename(), moved, ec)) {
            failed = entry.filename();
            break;
        }
    if (ec) {
        // The entry that could not move is named, so the user knows what is in the way.
        if (error)
            *error = (failed.empty() ? QString() : QFile::decodeName(failed.c_str()) + QStringLiteral(": ")) +
                     QString::fromLocal8Bit(ec.message().c_str());
        Undo(moved);
        return false;
    }
    // Deleting waits until here because Undo depends on these originals still being in place.
    for (const CMovedEntry& entry : moved)
        if (entry.copied) fs::remove_all(entry.from, ec);
    return true;
}

bool RemoveEmptyFolder(const QString& folder)
{
    const fs::path path = ToPath(folder);
    std::error_code ec;
    // The later remove also refuses a folder that is not empty, so an entry added after this check
    // is not lost.
    if (!fs::is_directory(fs::symlink_status(path, ec)) || !fs::is_empty(path, ec) || ec) return false;
    return fs::remove(path, ec);
}

bool IsInsideFolder(const QString& path, const QString& folder)
{
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    // The added slash keeps "/a/bc" from counting as inside "/a/b". The root already ends in one,
    // and "//" would match nothing. Only the path text is compared; links are not resolved.
    return p == f || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

bool WriteRebuildableFile(const QString& path, const QByteArray& bytes)
{
    return WriteReplacingFile(path, bytes, false);
}

bool MakeFolderPath(const QString& folder, QString* error)
{
    std::error_code ec;
    const fs::path path = ToPath(folder);
    // create_directories also returns false, without an error, when the folder is already there,
    // so is_directory decides that case.
    if (!folder.isEmpty() && (fs::create_directories(path, ec) || (!ec && fs::is_directory(path, ec))))
        return true;
    if (!ec)
        ec =
            std::make_error_code(folder.isEmpty() ? std::errc::invalid_argument : std::errc::not_a_directory);
    if (error)
        *error = QStringLiteral("Can not create the folder %1: %2")
                     .arg(folder, QString::fromLocal8Bit(ec.message().c_str()));
    return false;
}

namespace {

// Collects all names before the caller deletes anything, so the reading is not disturbed. closedir
// closes the descriptor it was given, hence the duplicate, which leaves dirFd open for the caller.
// The two share one read position, so a second listing through the same dirFd would not start at
// the beginning.
std::vector<std::string> ListEntries(int dirFd)
{
    std::vector<std::string> names;
    const int listFd = dup(dirFd);
    if (listFd < 0) return names;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Empties the folder open as dirFd. Every step goes through the folder's descriptor and never
// follows a link, so a link swapped in while we work cannot lead outside the tree either.
void EmptyFolder(int dirFd)
{
    for (const std::string& name : ListEntries(dirFd)) {
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(dirFd, name.c_str(), 0);
            continue;
        }
        const int subFd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd < 0) continue;
        // Depth first, since a folder can be removed only once it is empty. One descriptor stays
        // open per level while the recursion runs.
        EmptyFolder(subFd);
        close(subFd);
        unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
}

// Only ENOENT proves absence; a failure such as denied access says nothing about whether the path
// exists.
bool PathIsGone(const QByteArray& path)
{
    struct stat st;
    return lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

} // namespace

int DeleteFolderTree(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty()) return 0;
    struct stat st;
    if (lstat(path.constData(), &st) != 0) return 0;
    if (S_ISLNK(st.st_mode)) return unlink(path.constData()) == 0 ? 1 : 0;
    if (!S_ISDIR(st.st_mode)) return 0;
    const int dirFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that cannot be opened is still tried below, because rmdir of an empty folder does
    // not need permission to read it.
    if (dirFd >= 0) {
        EmptyFolder(dirFd);
        close(dirFd);
    }
    if (rmdir(path.constData()) == 0) return 1;
    rmdir(path.constData());
    // Counts as success when something else removed the folder in the meantime.
    return PathIsGone(path) ? 1 : 0;
}

void RemoveFolderFiles(const QString& folder, const FolderEntryFilter& take)
{
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty()) return;
    // Through the folder's descriptor: a link swapped in for the folder is not followed.
    const int dirFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return;
    for (const std::string& name : ListEntries(dirFd)) {
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        // Without a filter nothing is removed here, unlike in Takes, where an empty filter accepts
        // every entry.
        if (take && take(QFile::decodeName(QByteArray::fromStdString(name)), false))
            unlinkat(dirFd, name.c_str(), 0);
    }
    close(dirFd);
}
