// Save: the canvas's items burnt into the edited copy, the edits stored in the picture record.
#include "editor/editedcopy.h"
#include "editor/pendingedits.h"
#include "editor/pictureeditcanvas.h"
#include "imagekit/imageformat.h"
#include "model/folderops.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "platform/apppath.h"
#include "platform/uiservices.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace {
int Trunc(double v)
{
    return int(std::trunc(v));
}

} // namespace

// The text drawn as the canvas draws it, magnified by s: the same lines, centred alike, clipped to
// the box, so the copy shows the text where and as large as the canvas showed it, whatever the sign
// of its font height.
void CCanvasTextItem::BurnInto(CxImage& target, double s)
{
    if (target.IsIndexed()) target.IncreaseBpp24();
    QPainter painter(&target.Pixels());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(s, s);
    Draw(painter, 0, 0);
}

void CCanvasImageItem::BurnInto(CxImage& target, double s)
{
    // A resampled copy: the item keeps its own pixels for the canvas.
    CxImage picture = *this;
    if (!picture.Resample(Trunc(cx * s), Trunc(cy * s), 0)) return;
    const double h = target.GetHeight();
    target.Mix(picture, OpAlphaBlend, Trunc(-x * s), Trunc(-(h - y * s - cy * s)), false);
}

bool CPictureEditCanvas::SaveEditedPicture()
{
    CSlideImageItem* picture = m_pPicture;
    if (!picture || !m_fullPicture.IsValid()) return false;
    // Burnt into a copy: a later Save after moving an item must not find the old burn in the picture.
    CxImage edited = m_fullPicture;
    const double s = m_fScale;
    for (const auto& item : m_items)
        item->BurnInto(edited, s);
    // A new copy each Save, under a name no file had: the copy before may be named by a saved
    // project file or by another picture of the same photo, and stays as it is. The working
    // folder may have gone since the project was opened: made again when needed.
    const QString folder = JoinPath(m_document.m_paths.m_strWorkingFolder, QStringLiteral("temp"));
    const QString stem = GetPictureTitle(picture->m_strOriginalFile) + QStringLiteral("-edited");
    QString reason, path;
    QByteArray bytes;
    if (!edited.Encode(bytes, IMAGE_FORMAT_BMP)) reason = edited.GetLastError();
    if (reason.isEmpty() && MakeFolderPath(folder, &reason))
        path = m_document.m_workingCopies.Create(folder, stem, ImageFormatExtension(IMAGE_FORMAT_BMP), bytes,
                                                 &reason);
    if (path.isEmpty()) {
        const QString named = JoinPath(folder, stem);
        WriteLog(QStringLiteral("Can not save file %1: %2").arg(named, reason));
        ShowMessage(QStringLiteral("Can not save file %1\n%2").arg(named, reason),
                    QString::fromLatin1(kMessageCaption), kMbOk, kMbIconWarning);
        return false;
    }
    StoreEditRecords(*picture, path);
    // At the size the photos list drew it (its size index 0..4), else the cover's; the storyboard
    // fits it to its own cell.
    const int drawn = picture->m_nThumbnailClass;
    const bool listSize = picture->HasThumbnail() && drawn >= 0 && drawn < kListThumbnailClasses;
    picture->MakeThumbnailFrom(edited, listSize ? drawn : kCoverThumbnailClass);
    return true;
}

void CPictureEditCanvas::StoreEditRecords(CSlideImageItem& picture, const QString& path) const
{
    picture.m_strEditedFile = path;
    picture.ClearEditRecords();
    picture.m_bEdited = 1;
    picture.m_bHasEditedCopy = true;
    picture.m_strTempFile = path;
    for (const auto& record : g_PendingEditList)
        picture.AppendEditRecord(record->Clone(), record->m_nKind);
    for (const auto& item : m_items)
        if (std::unique_ptr<CEditRecord> record = item->MakeStoredRecord()) {
            const int kind = record->m_nKind;
            picture.AppendEditRecord(std::move(record), kind);
        }
    picture.m_nBrightnessPos = m_nBrightness;
    picture.m_nContrastPos = m_nContrast;
    picture.m_nSharpenTimes = m_nSharpen;
    picture.m_nSoftenTimes = m_nSoften;
}
