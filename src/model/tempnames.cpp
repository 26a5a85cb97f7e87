/*
 * Builds and recognises working file names and splits paths with plain string searches. The digest
 * depends on the whole source path, so the same path gives the same digits each time.
 */
#include "model/tempnames.h"

#include <QCryptographicHash>
#include <QRegularExpression>

QString WorkingFileName(const QString& sourcePath, const QString& stem, const QString& extension)
{
    const QByteArray digest = QCryptographicHash::hash(sourcePath.toUtf8(), QCryptographicHash::Sha1);
    QString name = stem + QLatin1Char('~') + QString::fromLatin1(digest.left(8).toHex());
    if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
    return name;
}

bool IsWorkingFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+~[0-9a-f]{16}(\\.[^./]+)?$"));
    return pattern.match(name).hasMatch();
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileTitle(const QString& fileName)
{
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".x" gives an empty title.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}
