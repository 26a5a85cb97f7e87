/*
 * Keeps the ordered pictures of one slideshow and carries out the commands on them, which name
 * pictures by their place in the list and mark the document as modified. Adding many pictures is
 * bracketed by BeginAddImages and EndAddImages, with PrefetchImages in between. Inside the bracket
 * m_tempFileUse counts the working paths in use, so a change of a picture's working path has to go
 * through SetWorkingCopy. Removed pictures move to m_retiredImages instead of being destroyed, so
 * a pointer to one outlives its place in the list.
 */
#include "model/slideshow.h"

#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "model/projectnotify.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "platform/apppath.h"
#include "platform/nameorder.h"

#include <algorithm>

CSlideshow::CSlideshow(CProjectDocument& document, const QString& name, const QString& workingFolder)
    : m_strName(name), m_document(document)
{
    BuildPaths(JoinPath(workingFolder, QStringLiteral("temp")));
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

// Takes readable pictures only and folds the outcome into 0 or 1. The refusal text is written only
// when there is a reason; an empty path is refused without one.
int CSlideshow::AddImage(const QString& path, const CSlideSetting& setting, QString* refusal)
{
    QString reason;
    const RecordLoad result = AddImageRecord(path, setting, reason, false);
    if (refusal && result != RecordLoad::Read && !reason.isEmpty()) *refusal = reason;
    return result == RecordLoad::Read ? 0 : 1;
}

// Unlike AddImage this keeps a picture that cannot be read now. The reason is then filled in as
// well, so a reason alone does not mean that the picture was refused.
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
    // Compares with the working paths, not the originals: once a picture has been turned, its
    // original path counts as free and can be added again. In a batch the lookup in the counts
    // replaces the walk through the list.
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
        // Each prefetched result is taken once; with its entry gone, a later request for the same
        // path probes the file afresh.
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
    // CopyFrom draws random effects and transitions anew, so pictures added with one setting can
    // still differ.
    item->m_setting.CopyFrom(setting);
    m_images.push_back(std::move(item));
    if (m_bAddingImages) {
        // A new record's working path is the path itself, so this is the one to count. The full
        // RecalcFrames is left to EndAddImages here.
        CountPath(path, 1);
        CountOnLastImage();
    } else {
        RecalcFrames();
    }
    // The first picture to arrive becomes the cover.
    if (m_images.size() == 1) SetCoverIndex(0);
    return probe.readable ? RecordLoad::Read : RecordLoad::KeptUnread;
}

// Counts the pictures already present, so that the duplicate check covers them as well as the ones
// added in the batch.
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
    // Outside a batch there is no EndAddImages to drop the results, so nothing is prefetched.
    if (!m_bAddingImages) return;
    // The index holds positions in the probe batch, so the two are replaced together; entries of
    // an older batch would pick the wrong results.
    m_prefetchIndex.clear();
    m_prefetch = std::make_unique<CImageProbeBatch>(paths);
    m_prefetchIndex.reserve(paths.size());
    // A path listed twice keeps its last position, since a later insert replaces the earlier one.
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

// In a batch the old path loses one use and the new one gains one, which keeps the duplicate check
// right while pictures change their files.
void CSlideshow::SetWorkingCopy(CSlideImageItem& picture, const QString& path)
{
    if (m_bAddingImages) {
        CountPath(picture.m_strTempFile, -1);
        CountPath(path, 1);
    }
    picture.m_strTempFile = path;
}

// A count rather than a set, because two pictures may share a file: with two uses, removing one
// picture leaves 1 and the path still counts as taken; the second removal brings it to 0 and drops
// it.
void CSlideshow::CountPath(const QString& path, int delta)
{
    int& uses = m_tempFileUse[path];
    uses += delta;
    if (uses <= 0) m_tempFileUse.remove(path);
}

// The index must be valid; RemoveImageAt checks it. The path is uncounted before the move, which
// leaves a null pointer in the slot until the erase.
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
    // Runs from the last entry to the first, so the indices must be ascending: for 1 and 3, taking
    // 3 out first leaves picture 1 in its place.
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
    // Only ever set, never cleared, so a caller can move several pictures with one flag, which it
    // must set to false beforehand.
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

// Returns the anchor's new place, or -1 for a bad index. With pictures A B C D E, indices 3 and 1
// and target 2 (C), moving before gives A D B C E; the indices become 1 and 2 and the result is 3.
// Moving after gives A C D B E, with indices 2 and 3 and the result 1.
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
    // The gaps are closed only after the whole block is taken, since the given indices refer to
    // the list as it was. The anchor never leaves the list, so the search below finds it.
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
    // The swaps of a sort do not update m_nIndex: when BubbleSort returns, it still holds each
    // picture's place from before the sort.
    for (int i = 0; i < GetImageCount(); ++i)
        m_images[i]->m_nIndex = i;
    return GetImageCount();
}

// The test must be strict, false for equal pictures: equal ones then keep their order, which
// swapping them would break. All passes run even on a sorted list, so 100 pictures take 100 x 99 =
// 9900 comparisons. Only an actual swap marks the document as modified.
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
    // The test is mirrored instead of the result being reversed, so equal names keep their order
    // here too.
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

// The kind is drawn from once per picture, so the selected ones can get different effects. No
// times change, hence no RecalcFrames.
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
    // An index that names no picture is passed over, as GetImage gives null for it.
    for (int k = 0; k < n; ++k)
        if (CSlideImageItem* image = GetImage(indices[k])) image->m_setting.m_effect.m_nStillTime = seconds;
    return RecalcFrames();
}

// Each picture gets a transition object of its own, resolved separately, so a random template can
// give each one a different type.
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

void CSlideshow::SetCoverIndex(int index)
{
    // A negative index names no picture; it would index before the array.
    m_nCoverIndex = std::max(index, 0);
    SetModified();
    // An index past the end is stored but writes nothing yet; GetCoverImage later brings it into
    // range. While the cover is deferred, too, only the index is kept. Otherwise the bitmap is
    // written before the notification, so a receiver that reads the file finds the new one.
    if (!m_bCoverDeferred && m_nCoverIndex < GetImageCount()) {
        WriteCoverBitmap();
        m_document.m_bStructureChanged = 1;
        NotifyProject(ProjectNotification::CoverChanged);
    }
}

int CSlideshow::GetCoverImage(CSlideImageItem*& picture)
{
    if (m_images.empty()) return 1;
    // The corrected index is stored, not just used: with three pictures, 5 becomes 2 for good. The
    // empty list is ruled out first because the upper bound would then be -1.
    m_nCoverIndex = std::clamp(m_nCoverIndex, 0, GetImageCount() - 1);
    picture = m_images[m_nCoverIndex].get();
    return 0;
}

bool CSlideshow::WriteCoverBitmap()
{
    CSlideImageItem* cover = nullptr;
    if (GetCoverImage(cover) != 0) return false;
    if (!cover->WriteThumbnailBitmap(m_strCoverFile)) return false;
    // Recorded only once the bitmap has been written, so a failed write leaves no entry for it.
    m_document.m_workingCopies.Record(m_strCoverFile);
    return true;
}
