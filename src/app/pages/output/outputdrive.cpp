/*
 * Answers where a path's space comes from and whether it is enough. DriveSpaceOf asks an installed
 * query or else the system, and the resulting CDriveSpace values feed the refusal text and the
 * bar's scaling.
 */
#include "app/pages/output/outputdrive.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <mutex>

namespace {

std::mutex g_queryMutex;
std::function<CDriveSpace(const QString&)> g_query;

// The nearest folder of the path that exists: the mount it lies on holds the path.
QString ExistingAncestor(const QString& path)
{
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent, so the loop ends there even if nothing on the path exists.
        if (parent == folder) break;
        folder = parent;
    }
    return folder;
}

CDriveSpace SystemDriveSpaceOf(const QString& path)
{
    CDriveSpace drive;
    if (path.isEmpty()) return drive;
    const QStorageInfo info(ExistingAncestor(path));
    if (!info.isValid() || !info.isReady()) return drive;
    drive.m_bValid = true;
    drive.m_strRoot = info.rootPath();
    drive.m_device = info.device();
    drive.m_nTotalBytes = info.bytesTotal();
    drive.m_nFreeBytes = info.bytesAvailable();
    return drive;
}

} // namespace

bool CDriveSpace::IsSameDrive(const CDriveSpace& other) const
{
    // An invalid entry has no device to compare, so the roots decide; two default entries both
    // have empty roots and count as one drive.
    if (!m_bValid || !other.m_bValid) return m_strRoot == other.m_strRoot;
    return m_device == other.m_device;
}

CDriveSpace DriveSpaceOf(const QString& path)
{
    std::function<CDriveSpace(const QString&)> query;
    {
        std::lock_guard<std::mutex> lock(g_queryMutex);
        // Copied under the lock and called outside it, so a slow query blocks nobody and may
        // itself install another one.
        query = g_query;
    }
    return query ? query(path) : SystemDriveSpaceOf(path);
}

void SetDriveSpaceQuery(std::function<CDriveSpace(const QString&)> query)
{
    std::lock_guard<std::mutex> lock(g_queryMutex);
    g_query = std::move(query);
}

QString DiskSpaceRefusal(float estimateMB, const CDriveSpace& output, const CDriveSpace& temp)
{
    const double need = estimateMB;
    if (output.IsSameDrive(temp)) {
        // A 700 MB estimate on a shared drive needs 1400 MB free, and exactly 1400 passes.
        if (2 * need <= double(output.FreeMB())) return {};
        return QString(" No enough space, please change a driver, you need %1M disk space,\n"
                       " and %2 driver need %3M disk space!")
            .arg(2 * need, 0, 'f', 0)
            .arg(temp.m_strRoot)
            .arg(2 * need, 0, 'f', 0);
    }
    if (need > double(output.FreeMB()))
        return QString(" No enough space, please change a driver, you need %1M disk space")
            .arg(need, 0, 'f', 0);
    if (need > double(temp.FreeMB()))
        return QString("%1 driver need more then %2M free space. Please free no use file and then try again!")
            .arg(temp.m_strRoot)
            .arg(need, 0, 'f', 0);
    return {};
}

CFreeSpaceBar FreeSpaceBarOf(const CDriveSpace& drive)
{
    constexpr std::int64_t kMaxSteps = 65535;
    const std::int64_t total = drive.TotalMB();
    const std::int64_t used = std::max<std::int64_t>(0, total - drive.FreeMB());
    // Rounds up so the range fits: 100000 MB gives 2 MB per step and a range of 50000, and 40000
    // MB used lands at 20000.
    const std::int64_t mbPerStep = total > kMaxSteps ? (total + kMaxSteps - 1) / kMaxSteps : 1;
    return {int(total / mbPerStep), int(used / mbPerStep)};
}
