#include "model/slideshow.h"

#include "imagekit/imageformat.h"
#include "model/framecount.h"
#include "model/imageeffects.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "model/projectnotify.h"
#include "model/refusedfiles.h"
#include "model/tempnames.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "platform/apppath.h"
#include "platform/nameorder.h"
#include "platform/regularfile.h"
#include "platform/uiservices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unistd.h>

namespace {

// trunc toward zero, held inside int so no frame count can wrap.
int TruncFrames(double value)
{
    if (!(value > 0)) return value > INT_MIN ? int(value) : INT_MIN;
    return value >= double(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

CSlideshow::CSlideshow(CProjectDocument& document, const QString& name, const QString& workingFolder)
    : m_strName(name), m_document(document)
{
    BuildPaths(JoinPath(workingFolder, QStringLiteral("temp")));
}

void CSlideshow::BuildPaths(const QString& tempFolder)
{
    m_strM2vFile = JoinPath(tempFolder, m_strName + QStringLiteral(".m2v"));
    m_strJoinedMp2File = JoinPath(tempFolder, m_strName + QStringLiteral(".mp2"));
    m_strYuvFile = JoinPath(tempFolder, m_strName + QStringLiteral(".yuv"));
    m_strVideoFile = JoinPath(tempFolder, m_strName + QStringLiteral(".mpg"));
    m_strCoverFile = JoinPath(tempFolder, QStringLiteral("cover_") + m_strName + QLatin1Char('.') +
                                              ImageFormatExtension(IMAGE_FORMAT_BMP));
}

void CSlideshow::SetName(const QString& name)
{
    auto rename = [&](QString& path, const QString& oldStem, const QString& newStem) {
        const QString oldName = FileNamePart(path);
        if (!oldName.startsWith(oldStem + QLatin1Char('.'))) return;
        path.chop(oldName.size());
        path += newStem + oldName.mid(oldStem.size());
    };
    rename(m_strM2vFile, m_strName, name);
    rename(m_strJoinedMp2File, m_strName, name);
    rename(m_strYuvFile, m_strName, name);
    rename(m_strVideoFile, m_strName, name);
    rename(m_strCoverFile, QStringLiteral("cover_") + m_strName, QStringLiteral("cover_") + name);
    m_strName = name;
}

void CSlideshow::SetOutputFile(const QString& extension, const QString& folder)
{
    m_strVideoFile = JoinPath(folder, m_strName + QLatin1Char('.') + extension);
}

void CSlideshow::SetAudioOutput(const QString& extension, const QString& folder)
{
    m_strJoinedMp2File = JoinPath(folder, m_strName + QLatin1Char('.') + extension);
    for (auto& audio : m_audioFiles)
        audio->SetTempPath(extension, folder);
}

QString CSlideshow::GetJoinedAudioPath() const
{
    return m_audioFiles.empty() ? QString() : m_strJoinedMp2File;
}

void CSlideshow::SetTempFolder(const QString& folder)
{
    BuildPaths(folder);
    for (auto& audio : m_audioFiles)
        audio->SetMp2Folder(folder);
    for (auto& image : m_images)
        image->SetWorkingCopyFolder(folder);
}

void CSlideshow::SetModified()
{
    m_document.m_bModified = 1;
}

CSlideImageItem* CSlideshow::GetImage(int index) const
{
    return ValidImageIndex(index) ? m_images[index].get() : nullptr;
}

CAudioFileInfo* CSlideshow::GetAudio(int index) const
{
    return index >= 0 && index < GetAudioCount() ? m_audioFiles[index].get() : nullptr;
}

int CSlideshow::AddImage(const QString& path, const CSlideSetting& setting, QString* refusal)
{
    QString reason;
    const RecordLoad result = AddImageRecord(path, setting, reason, false);
    if (refusal && result != RecordLoad::Read && !reason.isEmpty()) *refusal = reason;
    return result == RecordLoad::Read ? 0 : 1;
}

CSlideshow::RecordLoad CSlideshow::LoadImage(const QString& path, const CSlideSetting& setting,
                                             QString& reason)
{
    reason.clear();
    return AddImageRecord(path, setting, reason, true);
}

CSlideshow::RecordLoad CSlideshow::AddImageRecord(const QString& path, const CSlideSetting& setting,
                                                  QString& reason, bool keepUnread)
{
    SetModified();
    if (path.isEmpty()) return RecordLoad::Refused;
    const bool twice = m_bAddingImages
                           ? m_tempFileUse.contains(path)
                           : std::any_of(m_images.begin(), m_images.end(),
                                         [&](const auto& image) { return image->m_strTempFile == path; });
    if (twice) {
        reason = QStringLiteral("it is already in the slideshow");
        return RecordLoad::Refused;
    }
    // One look at the file serves IsReadableImageFile and the picture's record.
    CImageFileProbe probe;
    if (auto it = m_prefetchIndex.constFind(path); it != m_prefetchIndex.constEnd()) {
        probe = m_prefetch->Take(*it);
        m_prefetchIndex.erase(it);
    } else {
        ProbeImageFile(path, probe);
    }
    if (!probe.readable) reason = probe.reason;
    if (!probe.readable && !keepUnread) return RecordLoad::Refused;
    std::unique_ptr<CSlideImageItem> item =
        probe.readable ? CSlideImageItem::FromProbe(path, probe) : CSlideImageItem::Unread(path, probe);
    if (!item) {
        reason = QStringLiteral("its status cannot be read");
        return RecordLoad::Refused;
    }
    item->m_setting.CopyFrom(setting);
    m_images.push_back(std::move(item));
    if (m_bAddingImages) {
        CountPath(path, 1);
        CountOnLastImage();
    } else {
        RecalcFrames();
    }
    if (m_images.size() == 1) SetCoverIndex(0);
    return probe.readable ? RecordLoad::Read : RecordLoad::KeptUnread;
}

void CSlideshow::BeginAddImages()
{
    m_bAddingImages = true;
    m_tempFileUse.clear();
    m_tempFileUse.reserve(qsizetype(m_images.size()));
    for (const auto& image : m_images)
        CountPath(image->m_strTempFile, 1);
    RecalcFrames();
}

void CSlideshow::PrefetchImages(const QStringList& paths)
{
    if (!m_bAddingImages) return;
    m_prefetchIndex.clear();
    m_prefetch = std::make_unique<CImageProbeBatch>(paths);
    m_prefetchIndex.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_prefetchIndex.insert(paths[i], i);
}

void CSlideshow::EndAddImages()
{
    m_prefetchIndex.clear();
    m_prefetchIndex.squeeze();
    m_prefetch.reset();
    m_bAddingImages = false;
    m_tempFileUse.clear();
    m_tempFileUse.squeeze();
    RecalcFrames();
}

void CSlideshow::SetWorkingCopy(CSlideImageItem& picture, const QString& path)
{
    if (m_bAddingImages) {
        CountPath(picture.m_strTempFile, -1);
        CountPath(path, 1);
    }
    picture.m_strTempFile = path;
}

void CSlideshow::CountPath(const QString& path, int delta)
{
    int& uses = m_tempFileUse[path];
    uses += delta;
    if (uses <= 0) m_tempFileUse.remove(path);
}

void CSlideshow::RetireImage(int index)
{
    if (m_bAddingImages) CountPath(m_images[index]->m_strTempFile, -1);
    m_retiredImages.push_back(std::move(m_images[index]));
    m_images.erase(m_images.begin() + index);
}

int CSlideshow::RemoveImageAt(int index)
{
    if (!ValidImageIndex(index)) return 1;
    SetModified();
    RetireImage(index);
    RecalcFrames();
    return 0;
}

int CSlideshow::RemoveImages(const int* indices, int n)
{
    bool coverRemoved = false;
    for (int k = n - 1; k >= 0; --k) {
        if (indices[k] == m_nCoverIndex && ValidImageIndex(indices[k])) coverRemoved = true;
        RemoveImageAt(indices[k]);
    }
    if (coverRemoved && !m_images.empty()) SetCoverIndex(0);
    RecalcFrames();
    return 0;
}

int CSlideshow::MoveImageUp(int index, bool& firstChanged)
{
    if (!ValidImageIndex(index)) return 1;
    SetModified();
    if (index == 0) return 0;
    if (index == 1) firstChanged = true;
    std::swap(m_images[index], m_images[index - 1]);
    return 0;
}

int CSlideshow::MoveImageDown(int index)
{
    if (!ValidImageIndex(index)) return 1;
    SetModified();
    if (index == GetImageCount() - 1) return 0;
    std::swap(m_images[index], m_images[index + 1]);
    return 0;
}

int CSlideshow::SwapImages(int index, int other)
{
    SetModified();
    if (!ValidImageIndex(index) || !ValidImageIndex(other) || index == other) return 1;
    std::swap(m_images[index], m_images[other]);
    return 0;
}

int CSlideshow::MoveImagesTo(int* indices, int n, int target, bool before)
{
    SetModified();
    if (n <= 0) {
        RecalcFrames();
        return target;
    }
    // Checked before anything moves, so a bad entry never leaves a half-done move.
    if (!ValidImageIndex(target) ||
        std::any_of(indices, indices + n, [&](int s) { return !ValidImageIndex(s); })) {
        RecalcFrames();
        return -1;
    }
    // The selection leaves its places and is put back as one block beside the anchor, in the
    // order given, so a multi-picture drag keeps its order in both modes.
    CSlideImageItem* anchor = m_images[target].get();
    std::vector<std::unique_ptr<CSlideImageItem>> block;
    for (int k = 0; k < n; ++k) {
        CSlideImageItem* picture = m_images[indices[k]].get();
        if (picture == anchor ||
            std::any_of(block.begin(), block.end(), [&](auto& p) { return p.get() == picture; }))
            continue;
        block.push_back(std::move(m_images[indices[k]]));
    }
    m_images.erase(std::remove(m_images.begin(), m_images.end(), nullptr), m_images.end());
    const int anchorAt =
        int(std::find_if(m_images.begin(), m_images.end(), [&](auto& p) { return p.get() == anchor; }) -
            m_images.begin());
    const int insertAt = before ? anchorAt : anchorAt + 1;
    const int placed = int(block.size());
    m_images.insert(m_images.begin() + insertAt, std::make_move_iterator(block.begin()),
                    std::make_move_iterator(block.end()));
    // Each entry now names its picture's new place.
    int slot = 0;
    for (int k = 0; k < n && slot < placed; ++k)
        indices[k] = insertAt + slot++;
    RecalcFrames();
    for (int i = 0; i < GetImageCount(); ++i)
        if (m_images[i].get() == anchor) return i;
    return target;
}

int CSlideshow::RenumberImages()
{
    for (int i = 0; i < GetImageCount(); ++i)
        m_images[i]->m_nIndex = i;
    return GetImageCount();
}

template <class OutOfOrder> void CSlideshow::BubbleSort(OutOfOrder outOfOrder)
{
    RenumberImages();
    const int count = GetImageCount();
    for (int pass = 0; pass < count; ++pass)
        for (int j = 0; j + 1 < count; ++j)
            if (outOfOrder(*m_images[j], *m_images[j + 1])) SwapImages(j, j + 1);
}

void CSlideshow::SortImagesByNameAscending()
{
    BubbleSort([](const CSlideImageItem& a, const CSlideImageItem& b) {
        return CompareNamesNaturally(a.m_strFileName, b.m_strFileName) > 0;
    });
}

void CSlideshow::SortImagesByNameDescending()
{
    BubbleSort([](const CSlideImageItem& a, const CSlideImageItem& b) {
        return CompareNamesNaturally(a.m_strFileName, b.m_strFileName) < 0;
    });
}

void CSlideshow::SortImagesByTimeAscending()
{
    BubbleSort(
        [](const CSlideImageItem& a, const CSlideImageItem& b) { return b.m_timeCreated < a.m_timeCreated; });
}

void CSlideshow::SortImagesByTimeDescending()
{
    BubbleSort(
        [](const CSlideImageItem& a, const CSlideImageItem& b) { return b.m_timeCreated > a.m_timeCreated; });
}

void CSlideshow::SetImageEffectKind(const int* indices, int n, int kind)
{
    SetModified();
    for (int k = 0; k < n; ++k)
        if (CSlideImageItem* image = GetImage(indices[k]))
            image->m_setting.m_effect.m_nSingleEffect = PickImageEffect(kind);
}

int CSlideshow::SetImageEffectTime(const int* indices, int n, int seconds)
{
    SetModified();
    for (int k = 0; k < n; ++k)
        if (CSlideImageItem* image = GetImage(indices[k])) image->m_setting.m_effect.m_nStillTime = seconds;
    return RecalcFrames();
}

void CSlideshow::SetTransition(const int* indices, int n, const CTransitionParam& templ)
{
    SetModified();
    for (int k = 0; k < n; ++k)
        if (CSlideImageItem* image = GetImage(indices[k]))
            image->m_setting.m_effect.SetTransition(ResolveTransitionParam(&templ));
}

int CSlideshow::SetTransitionTime(const int* indices, int n, int seconds)
{
    SetModified();
    for (int k = 0; k < n; ++k)
        if (CSlideImageItem* image = GetImage(indices[k]))
            image->m_setting.m_effect.m_nTransitionTime = seconds;
    return RecalcFrames();
}

namespace {

// One picture's part of the count: its start from the frames before it, then its own frames.
int CountPicture(CSlideImageItem& image, double fps, int frames)
{
    image.SetStartTime(TruncFrames(frames / fps));
    const CSlideEffect& effect = image.m_setting.m_effect;
    return FramesAfterPicture(fps, frames, effect.m_nStillTime, effect.m_nTransitionTime);
}

} // namespace

// The video is encoded at the project's rate (the output profile's), whatever rate index a picture
// was stored with.
double CSlideshow::FrameRate() const
{
    return m_document.GetFrameRate();
}

int CSlideshow::CountOpening(int frames) const
{
    return FramesWithOpening(FrameRate(), frames, m_images[0]->m_setting.m_effect.m_nTransitionTime);
}

int CSlideshow::RecalcFrames()
{
    m_nTotalFrames = m_nFramesBeforeOpening = 0;
    if (m_images.empty()) return 0;
    const double fps = FrameRate();
    int frames = 0;
    for (auto& image : m_images)
        frames = CountPicture(*image, fps, frames);
    m_nFramesBeforeOpening = frames;
    m_nTotalFrames = CountOpening(frames);
    return m_nTotalFrames;
}

// The same figures as RecalcFrames, when only a picture was appended since the last count.
void CSlideshow::CountOnLastImage()
{
    m_nFramesBeforeOpening = CountPicture(*m_images.back(), FrameRate(), m_nFramesBeforeOpening);
    m_nTotalFrames = CountOpening(m_nFramesBeforeOpening);
}

double CSlideshow::GetDurationSeconds() const
{
    if (m_images.empty()) return 0;
    return m_nTotalFrames / FrameRate();
}

void CSlideshow::SetCoverIndex(int index)
{
    // A negative index names no picture; it would index before the array.
    m_nCoverIndex = std::max(index, 0);
    SetModified();
    if (!m_bCoverDeferred && m_nCoverIndex < GetImageCount()) {
        WriteCoverBitmap();
        m_document.m_bStructureChanged = 1;
        NotifyProject(ProjectNotification::CoverChanged);
    }
}

int CSlideshow::GetCoverImage(CSlideImageItem*& picture)
{
    if (m_images.empty()) return 1;
    m_nCoverIndex = std::clamp(m_nCoverIndex, 0, GetImageCount() - 1);
    picture = m_images[m_nCoverIndex].get();
    return 0;
}

bool CSlideshow::WriteCoverBitmap()
{
    CSlideImageItem* cover = nullptr;
    if (GetCoverImage(cover) != 0) return false;
    return cover->WriteThumbnailBitmap(m_strCoverFile);
}

int CSlideshow::AddAudioFile(const QString& path, const QString& workingFolder, bool tellUser,
                             QString* refusal)
{
    QString reason;
    if (AddAudioRecord(path, workingFolder, reason, false) != RecordLoad::Refused) return 0;
    // Refused without a reason: an empty or repeated path.
    if (reason.isEmpty()) return 1;
    if (refusal) *refusal = reason;
    if (tellUser) {
        WriteLog(QStringLiteral("Skipped music %1: %2").arg(path, reason));
        ShowMessage(LegalMp3Refusal(path), kMessageCaption, kMbOk);
    }
    return 0;
}

CSlideshow::RecordLoad CSlideshow::LoadAudioFile(const QString& path, const QString& workingFolder,
                                                 QString& reason)
{
    reason.clear();
    return AddAudioRecord(path, workingFolder, reason, true);
}

CSlideshow::RecordLoad CSlideshow::AddAudioRecord(const QString& path, const QString& workingFolder,
                                                  QString& reason, bool keepUnread)
{
    if (path.isEmpty() || workingFolder.isEmpty()) return RecordLoad::Refused;
    for (const auto& audio : m_audioFiles)
        if (audio->m_strOriginalPath == path) return RecordLoad::Refused;
    const QString name = FileNamePart(path);
    const QString tempFolder = JoinPath(workingFolder, QStringLiteral("temp"));
    const QString mp2 = JoinPath(tempFolder, WorkingFileName(path, FileTitle(name), QStringLiteral("mp2")));
    auto audio = std::make_unique<CAudioFileInfo>(path, name, mp2, 0);
    // Only a regular file goes to the audio module; why another is refused is kept for the log.
    if (const int fd = OpenRegularFileDescriptor(path, nullptr, &reason); fd >= 0) ::close(fd);
    const bool opened = reason.isEmpty();
    RecordLoad result = RecordLoad::Read;
    if (!opened && keepUnread) {
        // Away with its drive: kept with the path as stored, its length unknown.
        audio->MarkUnreadable(path);
        result = RecordLoad::KeptUnread;
    } else {
        audio->m_nDuration = opened && !audio->m_strOriginalPath.isEmpty()
                                 ? m_document.GetAudioLengthSeconds(audio->m_strOriginalPath)
                                 : 0;
        audio->m_strDuration = FormatClockTime(audio->m_nDuration);
        if (audio->m_nDuration == 0) {
            if (reason.isEmpty()) reason = QStringLiteral("the audio module finds no music in it");
            result = RecordLoad::Refused;
        }
    }
    if (result != RecordLoad::Refused) {
        SetModified();
        m_audioFiles.push_back(std::move(audio));
    }
    RecalcAudioStartTimes();
    return result;
}

QString CSlideshow::LegalMp3Refusal(const QString& path)
{
    return QStringLiteral("file:'%1' is not a legal mp3 file, so it will not be added!").arg(path);
}

int CSlideshow::AddDefaultMusic()
{
    return AddAudioFile(JoinPath(m_document.m_paths.m_strAppFolder, QStringLiteral("menu_pic/default.mp3")),
                        m_document.m_paths.m_strWorkingFolder);
}

void CSlideshow::AddMusicFromDialog()
{
    if (m_document.GetSlideshowCount() == 0) return;
    SetModified();
    IUiServices* ui = UiServices();
    if (!ui) return;
    const QStringList paths = ui->GetOpenFileNames(
        QString(), QString(), QStringLiteral("All Support Files (*.mp3 *.mp2 *.wav)"), true);
    static const QStringList Accepted = {"mp3", "mp2", "wav", "wma"};
    CRefusedFiles refused(QStringLiteral("music"));
    for (const QString& path : paths) {
        if (!Accepted.contains(GetFileExtension(path).toLower())) {
            refused.Add(path, QStringLiteral("not an mp3, mp2, wav or wma file"));
            continue;
        }
        const int before = GetAudioCount();
        QString reason;
        if (AddAudioFile(path, m_document.m_paths.m_strWorkingFolder, false, &reason) == 0 &&
            GetAudioCount() == before)
            refused.Add(path, reason);
        SetModified();
    }
    refused.Report({}, [](const QString& path, const QString&) { return LegalMp3Refusal(path); });
}

int CSlideshow::RemoveAudioAt(int index)
{
    if (index < 0 || index >= GetAudioCount()) return 1;
    SetModified();
    m_retiredAudio.push_back(std::move(m_audioFiles[index]));
    m_audioFiles.erase(m_audioFiles.begin() + index);
    RecalcAudioStartTimes();
    return 0;
}

void CSlideshow::MoveAudioUp(int index)
{
    if (index <= 0 || index >= GetAudioCount()) return;
    SetModified();
    std::swap(m_audioFiles[index], m_audioFiles[index - 1]);
    RecalcAudioStartTimes();
}

void CSlideshow::MoveAudioDown(int index)
{
    if (index < 0 || index >= GetAudioCount() - 1) return;
    SetModified();
    std::swap(m_audioFiles[index], m_audioFiles[index + 1]);
    RecalcAudioStartTimes();
}

void CSlideshow::RecalcAudioStartTimes()
{
    // After a song of unknown length every later start is unknown too.
    int start = 0;
    bool known = true;
    for (auto& audio : m_audioFiles) {
        audio->SetStartTime(start, known);
        known = known && !audio->m_bUnreadable;
        start = start > INT_MAX - audio->m_nDuration ? INT_MAX : start + audio->m_nDuration;
    }
}
