// The make-video run: refusals, folders and lock, working files, music, then the slideshows' schedule.
#include "render/makevideorun.h"

#include "model/folderops.h"
#include "model/log.h"
#include "platform/heldfilelock.h"
#include "platform/localpath.h"
#include "render/framesizetable.h"
#include "render/makevideoschedule.h"
#include "render/panzoom.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

// The join's results are the run's: they become its result unchanged.
static_assert(kMusicJoined == kRunSucceeded && kMusicJoinFailed == kRunFailed &&
              kMusicJoinStopped == kRunStopped);

namespace {

// The first name of the run's files that is no local path, or empty.
QString SchemeNameIn(const CMakeVideoRequest& request)
{
    QStringList names{request.m_strOutputFolder, request.m_strJoinedTrack};
    for (const CMakeVideoSlideshow& slideshow : request.m_slideshows)
        names << slideshow.m_strVideoFile;
    for (const CMusicJoinItem& item : request.m_music)
        names << item.m_strOriginalPath << item.m_strMp2File;
    for (const QString& name : std::as_const(names)) {
        if (HasUrlScheme(name)) return name;
    }
    return {};
}

} // namespace

CMakeVideoRun::CMakeVideoRun(CMakeVideoRequest request) : m_request(std::move(request)) {}

void CMakeVideoRun::DecodeFirstSlides(int count, std::vector<std::thread>& decoders)
{
    const FrameSizeEntry* size =
        m_request.m_bHasProfile ? FindFrameSize(m_request.m_profile[kProfileVideoSize]) : nullptr;
    if (!size) return;
    count = std::min(count, int(m_request.m_slideshows.size()));
    m_firstSlides.resize(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const CRenderSlideshow& show = m_request.m_slideshows[size_t(i)].m_show;
        if (show.m_pictures.empty()) continue;
        CEarlySlide& early = m_firstSlides[size_t(i)];
        early.m_strPath = show.m_pictures.front().m_strTempFile;
        early.m_nEffect = RenderableEffectId(show.m_pictures.front().m_nSingleEffect);
        early.m_frameSize = QSize(size->width, size->height);
        early.m_fPixelAspect = FrameSampleAspect(*size, m_request.m_nAspectRatio,
                                                 MapVideoCodec(m_request.m_profile[kProfileVideoCodec]))
                                   .Value();
        decoders.emplace_back([&early] {
            early.m_slide =
                DecodeSlide(early.m_strPath, early.m_nEffect, early.m_frameSize, early.m_fPixelAspect);
        });
    }
}

// Reserves the joined track and every music conversion under names of the run's own.
bool CMakeVideoRun::MakeWorkingFiles(CRunFiles& files, CMakeVideoResult& result)
{
    QString reason;
    const QString joined = files.Create(m_request.m_strJoinedTrack, &reason);
    if (joined.isEmpty()) {
        result.m_strMessage = CreateFailureText(m_request.m_strJoinedTrack, reason);
        WriteLog(result.m_strMessage);
        return false;
    }
    m_request.m_strJoinedTrack = result.m_strJoinedTrack = joined;
    // The converter's partial files go into a folder of the run's own, which goes at the run's end
    // (or the next run's start, after a kill) with all it holds.
    QString musicFolder;
    if (!m_request.m_music.empty()) {
        const QString wanted = QFileInfo(joined).dir().filePath(QLatin1String(kRunMusicFolderName));
        musicFolder = files.CreateFolder(wanted, &reason);
        if (musicFolder.isEmpty()) {
            result.m_strMessage = CreateFailureText(wanted, reason);
            WriteLog(result.m_strMessage);
            return false;
        }
    }
    for (CMusicJoinItem& item : m_request.m_music) {
        const QString made =
            files.Create(QDir(musicFolder).filePath(QFileInfo(item.m_strMp2File).fileName()), &reason);
        if (made.isEmpty()) {
            result.m_strMessage = CreateFailureText(item.m_strMp2File, reason);
            WriteLog(result.m_strMessage);
            return false;
        }
        item.m_strMp2File = made;
    }
    return true;
}

CMakeVideoResult CMakeVideoRun::Run()
{
    CMakeVideoResult result;
    if (m_request.m_slideshows.empty()) return result;
    // Refused before anything is made: the media library would take such a name for an address.
    const QString refused = SchemeNameIn(m_request);
    if (!refused.isEmpty()) {
        result.m_nResult = kRunFailed;
        result.m_strMessage = SchemeRefusalOf(refused);
        WriteLog(result.m_strMessage);
        return result;
    }
    const QString tempFolder = QFileInfo(m_request.m_strJoinedTrack).absolutePath();
    // Without its folders the run cannot start: the reason is the folder's, not a lock's.
    if (m_request.m_strFolderError.isEmpty()) MakeFolderPath(tempFolder, &m_request.m_strFolderError);
    if (!m_request.m_strFolderError.isEmpty()) {
        result.m_nResult = kRunFailed;
        result.m_strMessage = m_request.m_strFolderError;
        WriteLog(result.m_strMessage);
        return result;
    }
    // Two runs on one temp folder would remove each other's working files.
    // Held while the run lives: what a killed run left is never taken for a run in progress.
    CHeldFileLock lock(QDir(tempFolder).filePath(kRunLockName));
    if (!LockRunFolder(lock, tempFolder, result.m_strMessage)) {
        result.m_nResult = kRunFailed;
        WriteLog(result.m_strMessage);
        return result;
    }
    // Listed while it works, so that what a kill leaves is found at the next start.
    ListRun(m_request.m_strRunRegistry, tempFolder, m_request.m_strOutputFolder, m_request.m_ownFolders);
    struct CListed
    {
        const QString& registry;
        const QString& temp;
        ~CListed() { UnlistRun(registry, temp); }
    } listed{m_request.m_strRunRegistry, tempFolder};
    // Removed when the run ends, however it ends; what a killed run left goes first.
    CRunFiles files(QDir(tempFolder).filePath(kRunRecordName), m_request.m_strOutputFolder);
    for (const QString& path : files.Reclaimed())
        WriteLog(QString("Removed a working file of a run that was ended early: %1").arg(path));
    for (const QString& path : files.PassedOver())
        WriteLog(QString("Passed over a file the record of an ended run lists: %1").arg(path));
    WriteLog("Begin make Video files process");
    WriteLog("Begin make slideshow audio");
    const int parallel = m_request.m_nParallel > 0 ? m_request.m_nParallel : ParallelEncodesFor(m_request);
    MakeMusicAndVideos(parallel, files, result);
    m_firstSlides.clear();
    files.RemoveAll();
    result.m_leftFiles = files.TakeRemoveFailures();
    for (const QString& failure : std::as_const(result.m_leftFiles))
        WriteLog(failure);
    return result;
}

// The music, with the first slideshows encoding beside it, then the rest of the slideshows.
void CMakeVideoRun::MakeMusicAndVideos(int parallel, CRunFiles& files, CMakeVideoResult& result)
{
    const auto start = std::chrono::steady_clock::now();
    // The first picture of each slideshow that starts first decodes meanwhile: the encodes then
    // begin with a slide at hand.
    std::vector<std::thread> decoders;
    DecodeFirstSlides(parallel, decoders);
    const bool made = MakeWorkingFiles(files, result);
    // The first encodes start while the music is made and keep its place in their files until it is
    // there; their log lines, progress and results come after the music's, as if they began then.
    std::optional<CSchedule> schedule;
    if (made) {
        for (std::thread& decoder : decoders)
            decoder.join();
        decoders.clear();
        SetQueueShare(parallel);
        schedule.emplace(*this, parallel);
        schedule->StartMore(files);
    }
    QString musicReason;
    result.m_nMusicResult = made ? ConvertAndJoinAudio(m_request.m_music, m_request.m_strJoinedTrack, &m_stop,
                                                       m_request.m_musicSettings, &musicReason)
                                 : kRunFailed;
    if (!musicReason.isEmpty()) {
        result.m_strMessage = musicReason;
        WriteLog(musicReason);
    }
    result.m_dMusicSeconds = SecondsSince(start);
    for (std::thread& decoder : decoders)
        decoder.join();
    WriteLog(QString("End make slideshow audio return value:%1").arg(result.m_nMusicResult));
    result.m_nResult = result.m_nMusicResult;
    m_music.Open(result.m_nResult == kRunSucceeded);
    if (schedule && result.m_nResult == kRunSucceeded)
        schedule->Run(files, result);
    else if (schedule)
        schedule->GiveUp(files);
}
