#include "model/slideimageitem.h"

#include "imagekit/ximage.h"
#include "model/audiofileinfo.h"
#include "model/folderops.h"
#include "model/tempnames.h"
#include "model/utilities.h"
#include "platform/apppath.h"
#include "platform/regularfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

CThumbnailPlacement PlaceThumbnail(int boxWidth, int boxHeight, int width, int height)
{
    CThumbnailPlacement p;
    if (width <= 0 || height <= 0) return p;
    const float sx = float(boxWidth) / float(width);
    const float sy = float(boxHeight) / float(height);
    const double s = sy < sx ? sy : sx;
    if (sy < sx)
        p.x = int((boxWidth - width * s) * 0.5);
    else
        p.y = int((boxHeight - height * s) * 0.5);
    p.cx = int(width * s);
    p.cy = int(height * s);
    return p;
}

namespace {

// The letterboxed thumbnail of a picture file on white; plain white when it cannot be loaded.
QImage DrawThumbnail(const QString& path, int sizeClass)
{
    const CThumbnailSize size = ThumbnailSizeTable[sizeClass];
    QImage box(size.cx, size.cy, QImage::Format_RGB32);
    box.fill(Qt::white);
    CImageInfo info;
    if (!CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info)) return box;
    const CThumbnailPlacement p = PlaceThumbnail(size.cx, size.cy, info.width, info.height);
    if (p.cx <= 0 || p.cy <= 0) return box;
    CxImage image;
    if (!image.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, QSize(p.cx, p.cy), ImageFit::Exact)) return box;
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(p.x, p.y, p.cx, p.cy), image.ToDrawableImage());
    return box;
}

} // namespace

std::unique_ptr<CSlideImageItem> CSlideImageItem::FromFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !OpenRegularFile(file)) return nullptr;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return nullptr;
    std::unique_ptr<CSlideImageItem> item(new CSlideImageItem);
    QDateTime created = info.birthTime();
    if (!created.isValid()) created = info.lastModified();
    item->m_timeCreated = created.toSecsSinceEpoch();
    item->m_strFileName = info.fileName();
    item->m_strOriginalFile = path;
    item->m_strTempFile = path;
    item->m_strStartTime = FormatClockTime(0);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    item->m_strTypeName = type.comment();
    item->m_strIconName = type.iconName();
    item->m_nFileSize = info.size();
    item->m_strFileSize = FormatByteSize(item->m_nFileSize);
    return item;
}

int CSlideImageItem::RotateLeft(const QString& workingFolder)
{
    return Rotate(workingFolder, true);
}

int CSlideImageItem::RotateRight(const QString& workingFolder)
{
    return Rotate(workingFolder, false);
}

int CSlideImageItem::Rotate(const QString& workingFolder, bool left)
{
    const QString extension = GetFileExtension(m_strTempFile);
    const int format = ImageFormatFromExtension(extension.toLower());
    if (format == 0) return -1;
    // Named after the source's full path, so equal file names from two folders keep apart.
    const QString target = JoinPath(JoinPath(workingFolder, QStringLiteral("temp")),
                                    WorkingFileName(m_strOriginalFile, FileTitle(m_strFileName), extension));
    CxImage image;
    if (!image.Load(m_strTempFile, format)) return -1;
    if (!(left ? image.RotateLeft() : image.RotateRight())) return -1;
    if (!image.Save(target, format)) return -1;
    m_strTempFile = target;
    return 0;
}

bool CSlideImageItem::MakeThumbnail(int sizeClass, bool force)
{
    if (HasThumbnail() && !force) return true;
    if (sizeClass < 0 || sizeClass >= kThumbnailClassCount) sizeClass = m_nThumbnailClass;
    m_nThumbnailClass = sizeClass;
    m_thumbnail = DrawThumbnail(m_strTempFile, sizeClass);
    return true;
}

bool CSlideImageItem::WriteThumbnailBitmap(const QString& path)
{
    m_nThumbnailClass = kCoverThumbnailClass;
    CxImage cover;
    QByteArray bytes;
    return cover.CreateFromQImage(DrawThumbnail(m_strTempFile, kCoverThumbnailClass)) &&
           cover.Encode(bytes, IMAGE_FORMAT_BMP) && WriteRebuildableFile(path, bytes);
}

void CSlideImageItem::SetStartTime(int seconds)
{
    m_nStartTime = seconds;
    m_strStartTime = FormatClockTime(seconds);
}

void CSlideImageItem::SetWorkingCopyFolder(const QString& folder)
{
    // Only copies of our own live in the temp folder; they moved with it under their own names.
    if (m_strTempFile != m_strOriginalFile) m_strTempFile = JoinPath(folder, FileNamePart(m_strTempFile));
}

int CSlideImageItem::AppendEditRecord(std::unique_ptr<CEditRecord> record, int kind)
{
    return m_editRecords.Append(std::move(record), kind);
}

void CSlideImageItem::AddEditRecordFromCanvasItem(const CCanvasItemRecordData& item)
{
    if (item.nKind == kEditText) {
        auto record = std::make_unique<CTextEditRecord>();
        record->m_strText = item.strText;
        record->x = item.x;
        record->y = item.y;
        record->cx = item.cx;
        record->cy = item.cy;
        record->m_logFont = item.logFont;
        record->m_szFontName = item.logFont.lfFaceName.left(31);
        record->m_nFontHeight = item.logFont.lfHeight;
        record->m_nFontWeight = item.logFont.lfWeight;
        record->m_bFontItalic = item.logFont.lfItalic;
        record->m_crFontColor = item.crColor;
        AppendEditRecord(std::move(record), kEditText);
    } else if (item.nKind == kEditImage) {
        auto record = std::make_unique<CImageEditRecord>();
        record->m_strImageName = item.strText;
        record->x = item.x;
        record->y = item.y;
        record->cx = item.cx;
        record->cy = item.cy;
        AppendEditRecord(std::move(record), kEditImage);
    }
}
