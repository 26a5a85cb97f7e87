/*
 * Serves picture file types, folder deletion and size texts to the rest of the program. Two
 * separate tables describe formats: one holds the rows of the file dialogs, from which the filter
 * text is built, the other maps extensions to format ids. Deleting a tree first empties it from
 * the inside through open folder descriptors, then removes the top folder by its path and judges
 * success by whether that path is gone.
 */
#include "model/utilities.h"

#include "platform/apppath.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The first row repeats the patterns of all the rows below it, so a new pattern has to be added in
// both places.
const CImageFileType ImageFileTypeTable[kImageFileTypeCount] = {
    {"Supported files", "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.wmf;*.emf", true, true},
    {"BMP files", "*.bmp", true, true},
    {"GIF files", "*.gif", true, true},
    {"JPG files", "*.jpg;*.jpeg", true, true},
    {"PNG files", "*.png", true, true},
    {"TIF files", "*.tif;*.tiff", true, true},
    {"ICON files", "*.ico", true, true},
    {"WMF EMF files", "*.wmf;*.emf", true, false},
};

namespace {

struct ExtensionFormat
{
    const char* m_pszExtension;
    int m_nFormat;
};

// Several extensions may share one id, as wmf and emf do. The keys must be lower case, since the
// lookup compares exactly.
const ExtensionFormat ExtensionFormatTable[] = {
    {"bmp", IMAGE_FORMAT_BMP},   {"jpg", IMAGE_FORMAT_JPEG},  {"jpeg", IMAGE_FORMAT_JPEG},
    {"gif", IMAGE_FORMAT_GIF},   {"png", IMAGE_FORMAT_PNG},   {"ico", IMAGE_FORMAT_ICO},
    {"tiff", IMAGE_FORMAT_TIFF}, {"tif", IMAGE_FORMAT_TIFF},  {"tga", IMAGE_FORMAT_TGA},
    {"pcx", IMAGE_FORMAT_PCX},   {"wbmp", IMAGE_FORMAT_WBMP}, {"wmf", IMAGE_FORMAT_WMF},
    {"emf", IMAGE_FORMAT_WMF},   {"jp2", IMAGE_FORMAT_JP2},   {"j2k", IMAGE_FORMAT_JP2},
    {"jpc", IMAGE_FORMAT_JPC},   {"j2c", IMAGE_FORMAT_JPC},   {"pgx", IMAGE_FORMAT_PGX},
    {"ras", IMAGE_FORMAT_RAS},   {"pnm", IMAGE_FORMAT_PNM},   {"pgm", IMAGE_FORMAT_PNM},
    {"ppm", IMAGE_FORMAT_PNM},
};

// Collects the names before anything is deleted, because readdir gives no firm promise about
// entries removed during the walk. On failure the list is empty and the folder simply looks empty.
std::vector<std::string> ListEntries(int dirFd)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor given to fdopendir, so a duplicate is used and the
    // caller's dirFd stays open.
    const int listFd = dup(dirFd);
    if (listFd < 0) return names;
    DIR* dir = fdopendir(listFd);
    if (!dir) {
        close(listFd);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Without this, the recursion would enter the folder itself and its parent.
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
        // The status is that of the entry itself, so a link to a folder lands here and is unlinked
        // as a link.
        if (!S_ISDIR(st.st_mode)) {
            unlinkat(dirFd, name.c_str(), 0);
            continue;
        }
        const int subFd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd < 0) continue;
        EmptyFolder(subFd);
        close(subFd);
        // Works only on an empty folder, so one that still holds an undeletable entry stays.
        unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    }
}

bool PathIsGone(const QByteArray& path)
{
    struct stat st;
    // Only ENOENT counts: another error, such as a denied search, does not prove that the path is
    // gone.
    return lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

} // namespace

QString GetFileExtension(const QString& path)
{
    // For "/a.b/file" the last dot is in the folder name, and the result is "b/file".
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

int ImageFormatFromExtension(const QString& extension)
{
    for (const ExtensionFormat& row : ExtensionFormatTable) {
        if (extension == QLatin1String(row.m_pszExtension)) return row.m_nFormat;
    }
    return IMAGE_FORMAT_UNKNOWN;
}

QString BuildImageFileFilter(bool forOpen)
{
    QStringList rows;
    for (const CImageFileType& type : ImageFileTypeTable) {
        if (forOpen ? type.m_bOpen : type.m_bSave) {
            const QString patterns =
                QString::fromLatin1(type.m_pszPatterns).replace(QLatin1Char(';'), QLatin1Char(' '));
            // The JPG row becomes "JPG files (*.jpg *.jpeg)".
            rows << QStringLiteral("%1 (%2)").arg(QLatin1String(type.m_pszDescription), patterns);
        }
    }
    return rows.join(QStringLiteral(";;"));
}

int DeleteFolderTree(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty()) return 0;
    struct stat st;
    // A folder that is missing from the start gives 0, not 1.
    if (lstat(path.constData(), &st) != 0) return 0;
    if (S_ISLNK(st.st_mode)) return unlink(path.constData()) == 0 ? 1 : 0;
    if (!S_ISDIR(st.st_mode)) return 0;
    const int dirFd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd >= 0) {
        EmptyFolder(dirFd);
        close(dirFd);
    }
    // Tried even if the folder could not be opened, since an empty folder can be removed without
    // read permission.
    if (rmdir(path.constData()) == 0) return 1;
    rmdir(path.constData());
    // A folder that something else removed in the meantime still counts as deleted.
    return PathIsGone(path) ? 1 : 0;
}

QString FormatByteSize(int64_t size)
{
    constexpr int64_t kKilo = 1024, kMega = 1024 * 1024, kGiga = 1024 * 1024 * 1024;
    // The upper bounds are inclusive and the shifts cut down: 1048576 bytes give "1024KB", 1048577
    // give "1MB", and so does one and a half megabytes.
    if (size <= 0) return QStringLiteral("0KB");
    if (size <= kKilo) return QStringLiteral("1KB");
    if (size <= kMega) return QStringLiteral("%1KB").arg(size >> 10);
    if (size <= kGiga) return QStringLiteral("%1MB").arg(size >> 20);
    return QStringLiteral("%1GB").arg(size >> 30);
}

QString GetAppDirectory()
{
    return ProgramFolder() + QLatin1Char('/');
}
