#pragma once

#include "imagekit/imageformat.h"
#include "model/editrecord.h"
#include "model/slideeffect.h"

class CWorkingCopies;
class CxImage;

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

// Thumbnail sizes by size class; class 1 is also the cover bitmap's size.
struct CThumbnailSize
{
    int cx;
    int cy;
};
inline constexpr CThumbnailSize ThumbnailSizeTable[10] = {
    {60, 45}, {80, 60},  {160, 120}, {320, 240}, {80, 60},
    {76, 95}, {96, 110}, {176, 170}, {336, 290}, {200, 100},
};
inline constexpr int kThumbnailClassCount = 10;
inline constexpr int kCoverThumbnailClass = 1;
// The photos list's size indices are the table's first entries; the rest are icon spacings.
inline constexpr int kListThumbnailClasses = 5;

// Where a picture of w x h is drawn inside a W x H thumbnail: letterboxed with the scale in 32-bit
// float, as the thumbnails have always been laid out.
struct CThumbnailPlacement
{
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};
CThumbnailPlacement PlaceThumbnail(int boxWidth, int boxHeight, int width, int height);

// The letterboxed thumbnail of a picture file on white, plain white when it cannot be loaded. A
// pure function of the file: thumbnail workers call it on threads of their own.
// A picture that cannot be read gets the unreadable mark (a grey face crossed in red) in place
// of its thumbnail; `readable` says which it was.
QImage RenderThumbnail(const QString& path, int sizeClass, bool* readable = nullptr);
QImage UnreadableThumbnail(int width, int height);

// One picture of a slideshow.
class CSlideImageItem
{
public:
    // Null when the file cannot be opened as a regular file or its status read. The type comes
    // from the contents where they are a picture's, else from the name.
    static std::unique_ptr<CSlideImageItem> FromFile(const QString& path);
    // The same from a look already taken at the file (ProbeImageFile of the path).
    static std::unique_ptr<CSlideImageItem> FromProbe(const QString& path, const CImageFileProbe& probe);
    // A picture whose file cannot be read now (a drive away, no permission), kept with the
    // unreadable mark: its status where the file opened, else only what its name tells.
    static std::unique_ptr<CSlideImageItem> Unread(const QString& path, const CImageFileProbe& probe);
    CSlideImageItem(const CSlideImageItem&) = delete;
    CSlideImageItem& operator=(const CSlideImageItem&) = delete;

    // Quarter turns of the working copy into folder/temp; 0 when done, -1 (nothing changed) on
    // failure, with the reason in error when given. The temp folder is made when missing. The
    // thumbnail is left to the caller.
    int RotateLeft(const QString& workingFolder, CWorkingCopies& copies, QString* error = nullptr);
    int RotateRight(const QString& workingFolder, CWorkingCopies& copies, QString* error = nullptr);

    bool HasThumbnail() const { return !m_thumbnail.isNull(); }
    // A thumbnail drawn at the size class (the editor's Save draws it at the class it had).
    bool HasThumbnailOfClass(int sizeClass) const { return HasThumbnail() && m_nThumbnailClass == sizeClass; }
    // Makes the thumbnail of the class when there is none or force is set; a working copy that
    // cannot be loaded gives the unreadable mark and sets m_bUnreadable. Always true.
    bool MakeThumbnail(int sizeClass, bool force);
    // The thumbnail of the class from the working copy already in memory (the editor's Save).
    void MakeThumbnailFrom(const CxImage& workingCopy, int sizeClass);
    // An 80 x 60 BMP of the working copy at the path; false when it cannot be written.
    bool WriteThumbnailBitmap(const QString& path);

    void SetStartTime(int seconds);
    const QString& GetStartTimeText() const { return m_strStartTime; }
    // Re-bases a turned or edited working copy on a moved temp folder.
    void SetWorkingCopyFolder(const QString& folder);

    // Edit records, in the order of replay and of the project file.
    int AppendEditRecord(std::unique_ptr<CEditRecord> record, int kind);
    void ClearEditRecords() { m_editRecords.Clear(); }

    int m_nIndex = 0;
    QString m_strOriginalFile;
    QString m_strTempFile;
    QString m_strFileName;
    int64_t m_timeCreated = 0; // seconds since 1970
    CSlideSetting m_setting;
    int m_nStartTime = 0;
    QString m_strStartTime;
    int m_bEdited = 0;
    QString m_strEditedFile;
    CEditRecordList m_editRecords;
    int m_nBrightnessPos = 0;
    int m_nContrastPos = 0;
    int m_nSharpenTimes = 0;
    int m_nSoftenTimes = 0;
    bool m_bModifiedInEditor = false;
    bool m_bHasEditedCopy = false;
    int64_t m_nFileSize = 0;
    QString m_strFileSize;
    QString m_strTypeName; // the file type's description
    QString m_strIconName; // the file type's icon in the icon theme
    QImage m_thumbnail;
    int m_nThumbnailClass = 5;
    bool m_bUnreadable = false;   // its last thumbnail found the working copy unreadable
    bool m_bNoFileStatus = false; // kept without its file: size and time are unknown
    // A kept picture's element as the project file held it, and the element its fields gave when
    // it was read: while they still give that, a save writes the stored one back.
    std::string m_storedElement;
    std::string m_storedElementBuilt;

private:
    CSlideImageItem() = default;
    static std::unique_ptr<CSlideImageItem> Named(const QString& path, const char* mimeType);
    int Rotate(const QString& workingFolder, CWorkingCopies& copies, bool left, QString* error);
    int TurnWorkingCopy(const QString& workingFolder, CWorkingCopies& copies, bool left, QString& reason);
};
