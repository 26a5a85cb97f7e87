/*
 * Makes and keeps the record of one picture: its file data, its working copy, its thumbnail and
 * its edit records. A probe of the file supplies the data for a new record, and the original path
 * and the working path start out equal. Turning the picture writes a new working copy and points
 * the working path at it, while the original path stays. Thumbnails and the cover bitmap are drawn
 * from the working copy, with the layout worked out by PlaceThumbnail.
 */
#include "model/slideimageitem.h"

#include "imagekit/ximage.h"
#include "model/audiofileinfo.h"
#include "model/bytesize.h"
#include "model/folderops.h"
#include "model/tempnames.h"
#include "model/workingcopies.h"
#include "platform/apppath.h"

#include <QMimeDatabase>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <map>
#include <string_view>

// Takes the smaller of the two scales so that the whole picture fits, and centres it along the
// other axis. A 640 x 320 picture in an 80 x 60 box has scales 0.125 and 0.1875; with 0.125 it is
// drawn 80 x 40 at y = (60 - 40) / 2 = 10.
CThumbnailPlacement PlaceThumbnail(int boxWidth, int boxHeight, int width, int height)
{
    CThumbnailPlacement p;
    // Keeps the divisions below from a zero size; the all-zero placement tells callers that there
    // is nothing to draw.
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

QImage UnreadableThumbnail(int width, int height)
{
    QImage box(width, height, QImage::Format_RGB32);
    box.fill(QColor(0xD8, 0xD8, 0xD8));
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    // A twelfth of the shorter side, at least 2: an 80 x 60 box gets a pen of 5. The lines end two
    // pen widths from the edge, so their round caps stay inside the box.
    const int pen = std::max(2, std::min(width, height) / 12);
    painter.setPen(QPen(QColor(0xD0, 0x20, 0x20), pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(box.rect()).adjusted(pen * 2, pen * 2, -pen * 2, -pen * 2);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
    return box;
}

QImage RenderThumbnail(const QString& path, int sizeClass, bool* readable)
{
    if (sizeClass < 0 || sizeClass >= kThumbnailClassCount) sizeClass = kCoverThumbnailClass;
    const CThumbnailSize size = ThumbnailSizeTable[sizeClass];
    // Set before the first return, so each early way out reports the picture as unreadable.
    if (readable) *readable = false;
    CImageInfo info;
    if (!CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info)) return UnreadableThumbnail(size.cx, size.cy);
    QImage box(size.cx, size.cy, QImage::Format_RGB32);
    box.fill(Qt::white);
    const CThumbnailPlacement p = PlaceThumbnail(size.cx, size.cy, info.width, info.height);
    // Reached by extreme shapes too: 2000 x 10 in an 80 x 60 box has the scale 0.04, and its
    // height of 0.4 is cut to 0.
    if (p.cx <= 0 || p.cy <= 0) return UnreadableThumbnail(size.cx, size.cy);
    CxImage image;
    if (!image.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, QSize(p.cx, p.cy), ImageFit::Exact))
        return UnreadableThumbnail(size.cx, size.cy);
    if (readable) *readable = true;
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(p.x, p.y, p.cx, p.cy), image.ToDrawableImage());
    return box;
}

namespace {

// The same thumbnail from a picture in memory.
QImage DrawThumbnailOf(const CxImage& picture, int sizeClass)
{
    // The size class is used as an index unchecked; MakeThumbnailFrom has brought it into range.
    const CThumbnailSize size = ThumbnailSizeTable[sizeClass];
    QImage box(size.cx, size.cy, QImage::Format_RGB32);
    box.fill(Qt::white);
    const CThumbnailPlacement p = PlaceThumbnail(size.cx, size.cy, picture.GetWidth(), picture.GetHeight());
    if (!picture.IsValid() || p.cx <= 0 || p.cy <= 0) return box;
    // Resampling changes the picture in place, so it is done on a copy and the caller's picture
    // keeps its full size.
    CxImage image = picture;
    if (!image.Resample(p.cx, p.cy, 0)) return box;
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(p.x, p.y, p.cx, p.cy), image.ToDrawableImage());
    return box;
}

} // namespace

namespace {

struct CFileTypeText
{
    QString name;
    QString icon;
};

// The description and icon of a picture type, asked of the MIME database once per type. Without a
// type from the contents the name's extension decides, as a file manager would.
CFileTypeText FileTypeText(const char* mimeType, const QString& fileName)
{
    if (!mimeType) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        return {type.comment(), type.iconName()};
    }
    static QMutex mutex;
    // The keys are views that do not copy the text, so a MIME type passed in must stay in memory
    // as long as the program runs, as a string literal does. The map is shared by all callers,
    // hence the lock; the result is copied out while it is still held.
    static std::map<std::string_view, CFileTypeText> known;
    const QMutexLocker lock(&mutex);
    auto it = known.find(mimeType);
    if (it == known.end()) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(QLatin1String(mimeType));
        it = known.emplace(mimeType, CFileTypeText{type.comment(), type.iconName()}).first;
    }
    return it->second;
}

} // namespace

std::unique_ptr<CSlideImageItem> CSlideImageItem::FromFile(const QString& path)
{
    // One open serves the regular-file check, the status, the type and the header.
    CImageFileProbe probe;
    ProbeImageFile(path, probe);
    return FromProbe(path, probe);
}

std::unique_ptr<CSlideImageItem> CSlideImageItem::FromProbe(const QString& path, const CImageFileProbe& probe)
{
    // Only a file that did not open gives null. One that opened but is no readable picture still
    // gives a record, with m_bUnreadable set.
    if (path.isEmpty() || !probe.opened) return nullptr;
    std::unique_ptr<CSlideImageItem> item = Named(path, probe.mimeType);
    item->m_timeCreated = probe.status.created;
    item->m_nFileSize = probe.status.size;
    item->m_strFileSize = FormatByteSize(item->m_nFileSize);
    item->m_bUnreadable = !probe.readable;
    return item;
}

std::unique_ptr<CSlideImageItem> CSlideImageItem::Unread(const QString& path, const CImageFileProbe& probe)
{
    if (path.isEmpty()) return nullptr;
    if (probe.opened) return FromProbe(path, probe);
    // With no type from the contents, the description and icon come from the name's extension;
    // size and time keep their zero defaults.
    std::unique_ptr<CSlideImageItem> item = Named(path, nullptr);
    item->m_bNoFileStatus = true;
    item->m_bUnreadable = true;
    return item;
}

// The common start of each new record. Both paths are set to the same file, and that equality
// later means that the picture has no working copy of its own; SetWorkingCopyFolder relies on it.
std::unique_ptr<CSlideImageItem> CSlideImageItem::Named(const QString& path, const char* mimeType)
{
    std::unique_ptr<CSlideImageItem> item(new CSlideImageItem);
    item->m_strFileName = FileNamePart(path);
    item->m_strOriginalFile = path;
    item->m_strTempFile = path;
    item->m_strStartTime = FormatClockTime(0);
    CFileTypeText type = FileTypeText(mimeType, item->m_strFileName);
    item->m_strTypeName = std::move(type.name);
    item->m_strIconName = std::move(type.icon);
    return item;
}

int CSlideImageItem::RotateLeft(const QString& workingFolder, CWorkingCopies& copies, QString* error)
{
    return Rotate(workingFolder, copies, true, error);
}

int CSlideImageItem::RotateRight(const QString& workingFolder, CWorkingCopies& copies, QString* error)
{
    return Rotate(workingFolder, copies, false, error);
}

int CSlideImageItem::Rotate(const QString& workingFolder, CWorkingCopies& copies, bool left, QString* error)
{
    QString reason;
    const int result = TurnWorkingCopy(workingFolder, copies, left, reason);
    // Written on failure only, so after a successful turn the caller's string is as it was.
    if (result != 0 && error) *error = reason;
    return result;
}

// Loads, turns and encodes in memory before anything is written, and changes m_strTempFile as the
// last step. A failure at any point therefore leaves the record on its former working copy. The
// turn starts from the present working copy, so repeated turns add up.
int CSlideImageItem::TurnWorkingCopy(const QString& workingFolder, CWorkingCopies& copies, bool left,
                                     QString& reason)
{
    const QString extension = GetFileExtension(m_strTempFile);
    const int format = ImageFormatFromExtension(extension.toLower());
    if (format == 0) {
        reason = QStringLiteral("%1 is in a format that can not be turned").arg(m_strTempFile);
        return -1;
    }
    CxImage image;
    QByteArray bytes;
    // The chain stops at the first step that fails, so nothing is encoded from a picture that did
    // not load or turn.
    if (!image.Load(m_strTempFile, format) || !(left ? image.RotateLeft() : image.RotateRight()) ||
        !image.Encode(bytes, format)) {
        reason = QStringLiteral("%1: %2").arg(m_strTempFile, image.GetLastError());
        return -1;
    }
    // The working folder may have gone since the project was opened.
    const QString folder = JoinPath(workingFolder, QStringLiteral("temp"));
    if (!MakeFolderPath(folder, &reason)) return -1;
    // A new copy of this picture's own: the copy before may be named by a saved project file or
    // by another picture, and stays as it is.
    const QString target = copies.Create(folder, FileTitle(m_strFileName), extension, bytes, &reason);
    if (target.isEmpty()) return -1;
    m_strTempFile = target;
    return 0;
}

// Without force an existing thumbnail is kept even when it was drawn at another class: asked for
// class 3 while one of class 2 exists, this returns at once. HasThumbnailOfClass tells the two
// cases apart. A class out of range means the one used last.
bool CSlideImageItem::MakeThumbnail(int sizeClass, bool force)
{
    if (HasThumbnail() && !force) return true;
    if (sizeClass < 0 || sizeClass >= kThumbnailClassCount) sizeClass = m_nThumbnailClass;
    m_nThumbnailClass = sizeClass;
    bool readable = false;
    m_thumbnail = RenderThumbnail(m_strTempFile, sizeClass, &readable);
    m_bUnreadable = !readable;
    return true;
}

void CSlideImageItem::MakeThumbnailFrom(const CxImage& workingCopy, int sizeClass)
{
    if (sizeClass < 0 || sizeClass >= kThumbnailClassCount) sizeClass = m_nThumbnailClass;
    m_nThumbnailClass = sizeClass;
    m_thumbnail = DrawThumbnailOf(workingCopy, sizeClass);
    // An invalid picture gives a plain white box here rather than the crossed mark, so this flag
    // is what tells it from a real thumbnail.
    m_bUnreadable = !workingCopy.IsValid();
}

// An unreadable working copy does not make this fail: RenderThumbnail then returns the mark, and
// the mark is what gets written. False comes from the conversion, the encoding or the writing.
bool CSlideImageItem::WriteThumbnailBitmap(const QString& path)
{
    m_nThumbnailClass = kCoverThumbnailClass;
    CxImage cover;
    QByteArray bytes;
    return cover.CreateFromQImage(RenderThumbnail(m_strTempFile, kCoverThumbnailClass)) &&
           cover.Encode(bytes, IMAGE_FORMAT_BMP) && WriteRebuildableFile(path, bytes);
}

// The number and its text are set together so that they can not disagree.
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
