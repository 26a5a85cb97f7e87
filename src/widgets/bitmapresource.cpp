/*
 * Finds image files by numeric id under one folder string that a mutex guards. Both loaders hand
 * back an empty result when the id is not positive or the file does not load.
 */
#include "widgets/bitmapresource.h"

#include "platform/apppath.h"

#include <QMutex>
#include <QPixmap>

namespace {
QMutex g_folderMutex;
QString g_folder;
} // namespace

QString ResourceFolder()
{
    QMutexLocker lock(&g_folderMutex);
    // Empty means not chosen yet, so setting an empty folder brings the default back at the next
    // call.
    if (g_folder.isEmpty()) g_folder = JoinPath(ProgramFolder(), QStringLiteral("res"));
    return g_folder;
}

void SetResourceFolder(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
}

QImage LoadBitmapResource(int id)
{
    if (id <= 0) return {};
    QImage image(JoinPath(ResourceFolder(), QStringLiteral("bitmaps/%1.bmp").arg(id)));
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

bool LoadCursorResource(int id, QCursor* cursor)
{
    if (id <= 0) return false;
    QImage image(JoinPath(ResourceFolder(), QStringLiteral("cursors/%1.png").arg(id)));
    if (image.isNull()) return false;
    int x = 0, y = 0;
    const QStringList hot = image.text(QStringLiteral("HotSpot")).split(',');
    if (hot.size() == 2) {
        // For a 32x32 image "40,-3" becomes 31,0.
        x = qBound(0, hot[0].trimmed().toInt(), image.width() - 1);
        y = qBound(0, hot[1].trimmed().toInt(), image.height() - 1);
    }
    if (cursor) *cursor = QCursor(QPixmap::fromImage(image), x, y);
    return true;
}
