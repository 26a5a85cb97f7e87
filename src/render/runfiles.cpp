#include "render/runfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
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

// Device, inode and birth time: a name removed and made again soon gets the freed inode back, but
// not the birth time. Empty for anything but a regular file (a link is never followed).
QString Identity(const QString& path)
{
    struct statx sx;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0 ||
        !S_ISREG(sx.stx_mode))
        return {};
    QString identity =
        QStringLiteral("%1:%2:%3").arg(makedev(sx.stx_dev_major, sx.stx_dev_minor)).arg(sx.stx_ino);
    if (sx.stx_mask & STATX_BTIME)
        identity += QStringLiteral("%1.%2")
                        .arg(sx.stx_btime.tv_sec)
                        .arg(sx.stx_btime.tv_nsec, 9, 10, QLatin1Char('0'));
    return identity;
}

} // namespace

CRunFiles::CRunFiles(QString recordPath) : m_strRecord(std::move(recordPath))
{
    RemoveLeftovers();
}

CRunFiles::~CRunFiles()
{
    RemoveAll();
    if (!m_strRecord.isEmpty()) QFile::remove(m_strRecord);
}

// A record is removed at every run's end; one still there is a killed run's. A listed file is
// removed only while it is the very file that run made.
void CRunFiles::RemoveLeftovers()
{
    QFile record(m_strRecord);
    if (!record.open(QIODevice::ReadOnly)) return;
    const QJsonArray files = QJsonDocument::fromJson(record.read(1 << 20)).array();
    record.close();
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        const QString path = file.value("path").toString();
        const QString identity = file.value("identity").toString();
        if (path.isEmpty() || identity.isEmpty() || Identity(path) != identity) continue;
        if (QFile::remove(path)) m_reclaimed.push_back(path);
    }
    QFile::remove(m_strRecord);
}

// Written beside and renamed over: a kill while writing leaves the record before.
void CRunFiles::WriteRecord()
{
    if (m_strRecord.isEmpty()) return;
    QJsonArray files;
    for (const COwned& file : m_files)
        files.append(QJsonObject{{"path", file.m_strPath}, {"identity", file.m_strIdentity}});
    QSaveFile record(m_strRecord);
    if (record.open(QIODevice::WriteOnly)) {
        record.write(QJsonDocument(files).toJson(QJsonDocument::Compact));
        record.commit();
    }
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
    if (remove) QFile::remove(path);
    WriteRecord();
}

void CRunFiles::RemoveAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty()) return;
    for (const COwned& file : m_files)
        QFile::remove(file.m_strPath);
    m_files.clear();
    WriteRecord();
}

bool ReplaceFile(const QString& from, const QString& target, QString* reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (reason) *reason = QString::fromStdString(std::generic_category().message(errno));
    return false;
}
