/*
 * Joins paths, finds the program's folder and a folder that can be written to, and tells whether
 * two paths lie on the same mounted file system.
 */
#include "platform/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ProgramFolder()
{
    // Qt knows the folder only once the application object exists; before that the link in /proc
    // is read.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

static bool IsWritableFolder(const QString& folder)
{
    // Permission bits do not tell the whole story (read-only mounts): try a real file.
    QTemporaryFile probe(JoinPath(folder, QStringLiteral(".write-probe-XXXXXX")));
    // The probe file is deleted when the object goes out of scope.
    return probe.open();
}

QString ChooseWritableFolder(const QString& programFolder)
{
    if (IsWritableFolder(programFolder)) return programFolder;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) data = JoinPath(QDir::homePath(), QStringLiteral(".local/share/Tavin Morvane"));
    QDir().mkpath(data);
    return data;
}

// Climbs to the nearest existing folder, so that paths not created yet can be compared; at the
// root the parent equals the path and the loop ends.
static QString ExistingAncestor(QString path)
{
    QFileInfo info(path);
    while (!info.exists()) {
        QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

bool IsSameDrive(const QString& a, const QString& b)
{
    QStorageInfo sa(ExistingAncestor(a));
    QStorageInfo sb(ExistingAncestor(b));
    // The root path must match too, so two mounts of one device count as different.
    return sa.isValid() && sb.isValid() && sa.device() == sb.device() && sa.rootPath() == sb.rootPath();
}
