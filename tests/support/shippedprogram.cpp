/*
 * Copies the program folder file by file from a list read at run time, whose path and source
 * folder are fixed at build time.
 */
#include "support/shippedprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList ShippedProgramFiles()
{
    QFile list(QStringLiteral(TM_SHIPPED_LIST));
    if (!list.open(QIODevice::ReadOnly)) return {};
    QStringList files;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) files << QString::fromUtf8(line.trimmed());
    return files;
}

bool CopyShippedProgramFolder(const QString& target)
{
    const QStringList files = ShippedProgramFiles();
    // Without this, an empty list would copy nothing and still report success.
    if (files.isEmpty()) return false;
    const QDir from(QStringLiteral(TM_PROGRAM_DIR));
    const QDir to(target);
    for (const QString& file : files) {
        const QString destination = to.filePath(file);
        if (!QDir().mkpath(QFileInfo(destination).absolutePath())) return false;
        // QFile::copy refuses to overwrite, so a file left from an earlier copy must go first.
        QFile::remove(destination);
        // QFile::copy keeps the permissions: the executable stays executable.
        if (!QFile::copy(from.filePath(file), destination)) return false;
    }
    return true;
}
