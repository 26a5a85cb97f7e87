#pragma once

#include "imagekit/imageprobe.h"
#include "model/audiofileinfo.h"
#include "model/slideimageitem.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CProjectDocument;
class CTransitionParam;

// One slideshow: pictures in show order and music in play order; one video file.
// Records taken out of the lists stay alive (retired) until the slideshow dies, because a window
// may still hold a pointer to one for a moment (the editor's picture, the import's cover queue);
// worker threads are handed copies, never these records.
class CSlideshow
{
public:
    // The document receives the modified and structure flags; the working folder roots the
    // slideshow's temp files.
    CSlideshow(CProjectDocument& document, const QString& name, const QString& workingFolder);
    CSlideshow(const CSlideshow&) = delete;
    CSlideshow& operator=(const CSlideshow&) = delete;

    const QString& GetName() const { return m_strName; }
    // Renames and moves the derived file paths to the new name (same folders).
    void SetName(const QString& name);
    void SetListIndex(int index) { m_nListIndex = index; }
    int GetListIndex() const { return m_nListIndex; }
    void SetOutputFile(const QString& extension, const QString& folder);
    void SetAudioOutput(const QString& extension, const QString& folder);
    QString GetJoinedAudioPath() const;
    void SetTempFolder(const QString& folder);

    // Pictures. A file that is no usable picture sets refusal to the reason (a repeated or empty
    // path is refused without one).
    int AddImage(const QString& path, const CSlideSetting& setting, QString* refusal = nullptr);
    // What became of a picture or music file the project file holds.
    enum class RecordLoad
    {
        Read,
        KeptUnread,
        Refused
    };
    // As AddImage for a picture the project file holds: one whose file cannot be read now (a
    // drive away) keeps its place with the unreadable mark. reason says why it was kept unread or
    // refused (an empty path is refused without one).
    RecordLoad LoadImage(const QString& path, const CSlideSetting& setting, QString& reason);
    // Adding many pictures (loading, a dialog's choice) stays linear: between these calls a
    // repeated path is looked up in a set and each new picture is counted on from the one before
    // it; EndAddImages recounts the whole slideshow once. Meanwhile the pictures change only
    // through AddImage, RemoveImageAt, SetWorkingCopy and their own settings.
    void BeginAddImages();
    void EndAddImages();
    // While adding: starts looking at the files of pictures about to be added, on worker threads
    // while the caller goes on; AddImage of such a path then takes that look (waiting for it if
    // need be) instead of opening the file itself. EndAddImages drops what was not taken.
    void PrefetchImages(const QStringList& paths);
    // Points a picture at another working copy (the set of paths follows).
    void SetWorkingCopy(CSlideImageItem& picture, const QString& path);
    int RemoveImageAt(int index);
    int RemoveImages(const int* indices, int n);
    int MoveImageUp(int index, bool& firstChanged);
    int MoveImageDown(int index);
    int SwapImages(int index, int other);
    int MoveImagesTo(int* indices, int n, int target, bool before);
    int RenumberImages();
    // By file name in the order the folder import takes files in (CompareNamesNaturally).
    void SortImagesByNameAscending();
    void SortImagesByNameDescending();
    void SortImagesByTimeAscending();
    void SortImagesByTimeDescending();
    void SetImageEffectKind(const int* indices, int n, int kind);
    int SetImageEffectTime(const int* indices, int n, int seconds);
    void SetTransition(const int* indices, int n, const CTransitionParam& templ);
    int SetTransitionTime(const int* indices, int n, int seconds);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    CSlideImageItem* GetImage(int index) const;
    int RecalcFrames();
    int GetTotalFrames() const { return m_nTotalFrames; }
    double GetDurationSeconds() const;

    // Cover.
    void SetCoverIndex(int index);
    int GetCoverIndex() const { return m_nCoverIndex; }
    // 1 when there are no pictures; else clamps the cover index into the pictures and gives it.
    int GetCoverImage(CSlideImageItem*& picture);
    bool WriteCoverBitmap();

    // Music.
    // A file the audio module gives no length is refused with a message and a log line, unless
    // the caller gathers refusals itself (tellUser false; refusal then gets the reason).
    int AddAudioFile(const QString& path, const QString& workingFolder, bool tellUser = true,
                     QString* refusal = nullptr);
    // As AddAudioFile for a music file the project file holds, telling no one: one that cannot be
    // opened now (a drive away, no permission) keeps its place with the unreadable mark and an
    // unknown length. reason says why it was kept or refused (a repeated or empty path is refused
    // without one).
    RecordLoad LoadAudioFile(const QString& path, const QString& workingFolder, QString& reason);
    int AddDefaultMusic();
    // Refused music files are named in one box, each line "file:'...' is not a legal mp3 file...".
    void AddMusicFromDialog();
    static QString LegalMp3Refusal(const QString& path);
    int RemoveAudioAt(int index);
    void MoveAudioUp(int index);
    void MoveAudioDown(int index);
    void RecalcAudioStartTimes();
    int GetAudioCount() const { return static_cast<int>(m_audioFiles.size()); }
    CAudioFileInfo* GetAudio(int index) const;

    QString m_strName;
    std::vector<std::unique_ptr<CSlideImageItem>> m_images;
    std::vector<std::unique_ptr<CAudioFileInfo>> m_audioFiles;
    QString m_strM2vFile;
    QString m_strJoinedMp2File;
    QString m_strYuvFile;
    QString m_strVideoFile;
    int m_nTotalFrames = 0;
    int m_nListIndex = 0;
    int m_nCoverIndex = 0;
    QString m_strCoverFile;
    // While set, SetCoverIndex only stores the index: the project reader fills a slideshow and
    // then sets its cover once.
    bool m_bCoverDeferred = false;

private:
    RecordLoad AddImageRecord(const QString& path, const CSlideSetting& setting, QString& reason,
                              bool keepUnread);
    RecordLoad AddAudioRecord(const QString& path, const QString& workingFolder, QString& reason,
                              bool keepUnread);
    void SetModified();
    bool ValidImageIndex(int index) const { return index >= 0 && index < GetImageCount(); }
    void RetireImage(int index);
    void CountPath(const QString& path, int delta);
    void CountOnLastImage();
    int CountOpening(int frames) const;
    int StartShift() const;
    double FrameRate() const;
    void BuildPaths(const QString& tempFolder);
    template <class Less> void BubbleSort(Less outOfOrder);

    CProjectDocument& m_document;
    std::vector<std::unique_ptr<CSlideImageItem>> m_retiredImages;
    std::vector<std::unique_ptr<CAudioFileInfo>> m_retiredAudio;
    // While pictures are added in bulk: how many pictures use each working-copy path, and the
    // frames counted so far before the opening's correction.
    bool m_bAddingImages = false;
    QHash<QString, int> m_tempFileUse;
    // PrefetchImages' looks at the files, and where each path's look is, until it is taken.
    std::unique_ptr<CImageProbeBatch> m_prefetch;
    QHash<QString, qsizetype> m_prefetchIndex;
    int m_nFramesBeforeOpening = 0;
};
