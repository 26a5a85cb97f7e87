#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// A "drive" is the mount a path lies on: two paths on one device share their free space.
struct CDriveSpace
{
    bool m_bValid = false;
    QString m_strRoot;   // the mount point, shown as the drive's name
    QByteArray m_device; // same device = same drive
    std::int64_t m_nTotalBytes = 0;
    std::int64_t m_nFreeBytes = 0; // what this user may still write

    std::int64_t TotalMB() const { return m_nTotalBytes >> 20; }
    std::int64_t FreeMB() const { return m_nFreeBytes >> 20; }
    bool IsSameDrive(const CDriveSpace& other) const;
};

// The drive of a path; a path that does not exist yet takes the mount its nearest existing folder
// lies on. Tests install their own drives with SetDriveSpaceQuery (null restores the real one).
CDriveSpace DriveSpaceOf(const QString& path);
void SetDriveSpaceQuery(std::function<CDriveSpace(const QString& path)> query);

// Why the output and temp drives cannot hold a project of estimateMB (the message the user
// sees), or empty when they can. One drive for both needs twice the estimate; equality passes.
QString DiskSpaceRefusal(float estimateMB, const CDriveSpace& output, const CDriveSpace& temp);

// The free-space bar's range and position (the used space), in steps of whole MB scaled so the
// range stays within 16 bits.
struct CFreeSpaceBar
{
    int m_nRange = 0;
    int m_nPosition = 0;
};
CFreeSpaceBar FreeSpaceBarOf(const CDriveSpace& drive);
