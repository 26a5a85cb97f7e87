/*
 * Creates working copies under fresh names and deletes them again once nothing needs them. Create
 * and Record store the identity of the file under its normalised path; later checks read the
 * identity anew and compare, so a replaced file no longer counts as made here. Paths named by
 * project files go into a second set that blocks removal, so they must be noted before a removal
 * runs.
 */
#include "model/workingcopies.h"

#include "model/tempnames.h"
#include "platform/apppath.h"
#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString CWorkingCopies::Key(const QString& path)
{
    // Makes different spellings of a path match, such as "/a/x/../b" and "/a/b". Links are not
    // resolved, so a file reached through a linked folder has another key.
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool CWorkingCopies::IdentityOf(const QString& path, CIdentity& identity)
{
    struct stat st
    {
    };
    // lstat looks at the entry itself, so a link or a folder has no identity and never matches.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = IdentityOf(st);
    return true;
}

CWorkingCopies::CIdentity CWorkingCopies::IdentityOf(const struct stat& st)
{
    // The change time also moves when the permissions change or the content is written, so such a
    // file no longer matches its record.
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
}

QString CWorkingCopies::StemOf(const QString& path)
{
    const QString title = FileTitle(FileNamePart(path));
    const int tilde = title.lastIndexOf(QLatin1Char('~'));
    // "photo~00000000000000ff.png" gives "photo", so a copy of a copy does not pile up suffixes. A
    // tilde in first place is kept, as the stem would otherwise be empty.
    return tilde > 0 && IsWorkingFileName(FileNamePart(path)) ? title.left(tilde) : title;
}

QString CWorkingCopies::Create(const QString& folder, const QString& stem, const QString& extension,
                               const QByteArray& bytes, QString* reason)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const quint64 draw = QRandomGenerator::system()->generate64();
        // Padded to 16 hex digits: a draw of 255 gives "00000000000000ff".
        QString name = stem + QLatin1Char('~') + QStringLiteral("%1").arg(draw, 16, 16, QLatin1Char('0'));
        if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
        const QString path = JoinPath(folder, name);
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // O_EXCL makes a taken name fail instead of opening the file there; only that case is
        // worth another draw.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            if (reason) *reason = QStringLiteral("%1: %2").arg(path, SystemReason(errno));
            return QString();
        }
        struct stat st
        {
        };
        // The identity is read last, because writing changes the change time and an earlier
        // reading would never match again.
        const bool written = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
        // Saved now, since close may overwrite errno.
        const int error = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(native.constData());
            if (reason) *reason = QStringLiteral("%1: %2").arg(path, SystemReason(written ? errno : error));
            return QString();
        }
        m_made.insert(Key(path), IdentityOf(st));
        return path;
    }
    if (reason) *reason = QStringLiteral("%1: no free name for a new copy").arg(folder);
    return QString();
}

void CWorkingCopies::Record(const QString& path)
{
    CIdentity identity;
    // If no regular file is at the path, nothing is recorded and an earlier entry stays.
    if (IdentityOf(path, identity)) m_made.insert(Key(path), identity);
}

bool CWorkingCopies::IsMadeHere(const QString& path) const
{
    const auto it = m_made.constFind(Key(path));
    CIdentity now;
    return it != m_made.constEnd() && IdentityOf(path, now) && now == *it;
}

void CWorkingCopies::NoteNamedBySaved(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty()) m_namedBySaved.insert(Key(path));
}

bool CWorkingCopies::IsNamedBySaved(const QString& path) const
{
    return !path.isEmpty() && m_namedBySaved.contains(Key(path));
}

void CWorkingCopies::RemoveIfUnneeded(const QString& path, const QStringList& keep)
{
    const QString key = Key(path);
    const auto it = m_made.find(key);
    if (it == m_made.end() || m_namedBySaved.contains(key)) return;
    for (const QString& kept : keep)
        if (Key(kept) == key) return;
    CIdentity now;
    // A file put at the name since is someone else's.
    if (IdentityOf(key, now) && now == *it) ::unlink(QFile::encodeName(key).constData());
    // The entry goes even if the file was left alone: from now on the path is not treated as made
    // here.
    m_made.erase(it);
}

void CWorkingCopies::RemoveUnneeded(const QStringList& keep)
{
    QSet<QString> kept;
    for (const QString& path : keep)
        kept.insert(Key(path));
    // A separate list of the keys, because RemoveIfUnneeded erases from m_made during the loop.
    const QStringList made = m_made.keys();
    for (const QString& path : made)
        if (!kept.contains(path)) RemoveIfUnneeded(path);
}
