// The picture's title, whether an edited copy exists, and the replay of stored edits on loading.
#include "editor/editedcopy.h"
#include "editor/pictureeditcanvas.h"
#include "imagekit/imageformat.h"
#include "model/slideimageitem.h"
#include "model/tempnames.h"
#include "platform/apppath.h"

#include <QDir>
#include <QFileInfo>

// Derives a picture's title from its path, looks for an edited copy by that title, and rebuilds a
// picture's stored edits on the canvas. The title is the name after the last slash of either kind,
// less four characters from its first dot, so "a/photo.jpg" gives "photo". HasEditedCopy looks for
// the expected "-edited" file first and then for any entry in the temp folder with the same title.
// ReplayEditRecords passes each stored record to the canvas method for its kind, in stored order.
QString GetPictureTitle(const QString& path)
{
    QString title =
        path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = title.indexOf(QLatin1Char('.'));
    if (dot >= 0) title.remove(dot, 4);
    return title;
}

bool EditedPictureExists(const QString& workingFolder, const QString& title)
{
    const QDir temp(JoinPath(workingFolder, QStringLiteral("temp")));
    if (workingFolder.isEmpty() || !temp.exists()) return false;
    const QStringList names = temp.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Both sides are reduced by GetPictureTitle, so the extension plays no part; a subfolder of
    // that title counts as well.
    for (const QString& name : names)
        if (GetPictureTitle(name) == title) return true;
    return false;
}

// Uses the same temp folder and "-edited" stem as SaveEditedPicture, so the two must change
// together.
QString EditedCopyPath(const QString& workingFolder, const QString& sourcePath)
{
    const QString stem = GetPictureTitle(sourcePath) + QStringLiteral("-edited");
    return JoinPath(JoinPath(workingFolder, QStringLiteral("temp")),
                    WorkingFileName(sourcePath, stem, ImageFormatExtension(IMAGE_FORMAT_BMP)));
}

bool HasEditedCopy(const QString& workingFolder, const QString& sourcePath)
{
    if (workingFolder.isEmpty()) return false;
    return QFileInfo::exists(EditedCopyPath(workingFolder, sourcePath)) ||
           EditedPictureExists(workingFolder, GetPictureTitle(sourcePath));
}

namespace {
// A text record read from a project file keeps no whole font: the canvas's font with the stored
// height and face.
CLogFont ReplayFont(const CTextEditRecord& record, bool edited, const CLogFont& base)
{
    // Records stored by a Save in the editor carry the complete font, so nothing needs filling in
    // from the canvas.
    if (edited) return record.m_logFont;
    CLogFont font = base;
    font.lfHeight = record.m_nFontHeight;
    font.lfFaceName = record.m_szFontName;
    return font;
}
} // namespace

void CPictureEditCanvas::ReplayEditRecords()
{
    if (!m_pPicture) return;
    const bool edited = m_pPicture->m_bEdited == 1;
    // Replayed geometric edits append to the pending list, never to the list being walked.
    for (const auto& record : m_pPicture->m_editRecords) {
        switch (record->m_nKind) {
        case kEditText:
            // A record whose class does not match its kind gives null and is skipped.
            if (const auto* text = dynamic_cast<const CTextEditRecord*>(record.get()))
                AddTextItem(text->m_strText, ReplayFont(*text, edited, m_newTextFont), text->m_crFontColor,
                            text->x, text->y, text->cx, text->cy, text->m_nFontWeight, text->m_bFontItalic);
            break;
        case kEditImage:
            if (const auto* image = dynamic_cast<const CImageEditRecord*>(record.get()))
                AddDecoration(image->m_strImageName, image->x, image->y, image->cx, image->cy);
            break;
        case kEditCrop:
            if (const auto* crop = dynamic_cast<const CCropEditRecord*>(record.get()))
                CropTo(crop->m_ptUpLeft.x, crop->m_ptUpLeft.y, crop->m_ptDownRight.x, crop->m_ptDownRight.y);
            break;
        case kEditRotateLeft90:
            RotateLeft();
            break;
        case kEditRotateRight90:
            RotateRight();
            break;
        case kEditRotate180:
            Rotate180();
            break;
        case kEditFlipHorizontally:
            Flip();
            break;
        case kEditFlipVertically:
            Mirror();
            break;
        default:
            break;
        }
    }
}
