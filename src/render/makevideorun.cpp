#include "render/makevideorun.h"

#include "model/folderops.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "platform/heldfilelock.h"
#include "platform/localpath.h"
#include "render/encodepipeline.h"
#include "render/encoderlog.h"
#include "render/encodesnapshot.h"
#include "render/framesizetable.h"
#include "render/panzoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <unistd.h>

// The join's results are the run's: they become its result unchanged.
static_assert(kMusicJoined == kRunSucceeded && kMusicJoinFailed == kRunFailed &&
              kMusicJoinStopped == kRunStopped);

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString UsableTempFolder(const QString& temp, const QString& outputFolder, QString& error)
{
    // A name with a scheme is kept for the run to refuse: nothing is made under it.
    if (HasUrlScheme(temp)) return temp;
    if (!temp.isEmpty() && MakeFolderPath(temp)) return temp;
    const QString fallback = QDir(outputFolder).filePath("temp");
    if (HasUrlScheme(fallback)) return fallback;
    if (!MakeFolderPath(fallback, &error) && !temp.isEmpty()) MakeFolderPath(temp, &error);
    return fallback;
}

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

QString CreateFailureText(const QString& path, const QString& reason)
{
    return QString("Can not create the file %1: %2").arg(path, reason);
}

// The output folder, logged only once it is there; the run logs the failure with its reason.
void MakeOutputFolder(const QString& folder, QString& error)
{
    if (HasUrlScheme(folder)) return;
    if (MakeFolderPath(folder, &error)) WriteLog(QString("Created output directory %1").arg(folder));
}

} // namespace

CMakeVideoRequest MakeVideoRequestOf(CProjectDocument& doc, const QString& outputFolder)
{
    CMakeVideoRequest request;
    const QString output = LocalPathOf(outputFolder);
    request.m_strOutputFolder = output;
    request.m_strAppFolder = doc.m_paths.m_strAppFolder;
    request.m_bHasProfile = CurrentEncodeProfile(doc.m_outputProfiles, request.m_profile);
    request.m_nAspectRatio = doc.m_paths.m_nAspectRatio;
    if (doc.m_slideshows.empty()) return request;
    doc.m_defaultSetting.m_strOutputFolder = output;
    MakeOutputFolder(output, request.m_strFolderError);
    doc.SetOutputFileNames();
    CSlideshow& first = *doc.m_slideshows[0];
    QString tempError;
    first.SetAudioOutput(
        "mp2", UsableTempFolder(LocalPathOf(doc.m_defaultSetting.m_strTempFolder), output, tempError));
    if (request.m_strFolderError.isEmpty()) request.m_strFolderError = tempError;
    doc.ShareSoundtrackPath();
    request.m_music = MusicJoinItemsOf(first.m_audioFiles);
    for (CMusicJoinItem& item : request.m_music)
        item.m_strOriginalPath = LocalPathOf(item.m_strOriginalPath);
    request.m_strJoinedTrack = first.m_strJoinedMp2File;
    request.m_musicSettings = MusicJoinSettingsOf(doc.m_paths, doc.GetTotalSeconds());
    for (int i = 0; i < doc.GetSlideshowCount(); ++i) {
        const CSlideshow& slideshow = *doc.m_slideshows[size_t(i)];
        request.m_slideshows.push_back({i, slideshow.m_strVideoFile, MakeRenderSlideshow(slideshow)});
    }
    return request;
}

CMakeVideoRun::CMakeVideoRun(CMakeVideoRequest request) : m_request(std::move(request)) {}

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
    QString lockReason;
    if (const CHeldFileLock::Result locked = lock.TryLock(&lockReason);
        locked != CHeldFileLock::Result::Locked) {
        result.m_nResult = kRunFailed;
        result.m_strMessage =
            locked == CHeldFileLock::Result::HeldByOther
                ? QString("Another make-video run is using the temp folder %1. Wait until it has ended.")
                      .arg(tempFolder)
                : QString("Can not lock the temp folder %1: %2").arg(tempFolder, lockReason);
        WriteLog(result.m_strMessage);
        return result;
    }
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
    for (CMusicJoinItem& item : m_request.m_music) {
        const QString made = files.Create(item.m_strMp2File, &reason);
        if (made.isEmpty()) {
            result.m_strMessage = CreateFailureText(item.m_strMp2File, reason);
            WriteLog(result.m_strMessage);
            return false;
        }
        item.m_strMp2File = made;
    }
    return true;
}

// One slideshow's encode while others may run beside it. The run thread starts, collects and
// finishes jobs; the job's thread only encodes.
struct CMakeVideoRun::CSlideshowJob
{
    explicit CSlideshowJob(const CStopToken* runStop) : m_stop(runStop) {}

    int m_nPosition = 0;
    CStopToken m_stop; // the run's stop, or this slideshow's alone (an earlier one failed)
    CDeferredLog m_log;
    QString m_strPartial; // empty: not created, the job failed at its start
    CSlideshowRunResult m_run;
    const CMakeVideoRun::ProgressFn* m_pProgress = nullptr;
    const CMusicGate* m_pMusic = nullptr;
    std::vector<int> m_heldProgress; // the encode's threads, one after the other
    std::thread m_thread;
    bool m_bCollected = false; // run thread only
    bool m_bEnded = false;     // under the scheduler's mutex
};

namespace {

// One encode alone keeps 3.7 of 8 cores busy at DVD size, but with others beside it each keeps
// fewer (its render and encoder threads wait for cores): about this many (makevideo --slideshows 4
// --parallel 2, 3, 4 on 8 cores: 2.4, 1.6, 1.5 each). It needs about this much memory besides what
// every run shares (about 40 MB more for each encode at once at DVD size with 12 MP pictures;
// measured with bench/makevideo/several.sh and makevideo --parallel).
constexpr double kCoresPerEncode = 2.0;
constexpr double kEncodeFixedBytes = 28.0 * 1024 * 1024;
constexpr double kEncodeBytesPerFramePixel = 40.0;

// MemAvailable: what can be had without swapping, the page cache included.
double AvailableMemory()
{
    QFile meminfo("/proc/meminfo");
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
            if (line.startsWith("MemAvailable:"))
                return line.mid(13).trimmed().split(' ')[0].toDouble() * 1024;
        }
    }
    return double(sysconf(_SC_AVPHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
}

} // namespace

int ParallelEncodes(int slideshows, int cores, double memoryFree, double memoryPerEncode)
{
    // Rather one more than a core left idle: the encodes at once share the cores.
    int n = int(std::ceil(cores / kCoresPerEncode));
    if (memoryPerEncode > 0) n = std::min(n, int(memoryFree / memoryPerEncode));
    return std::clamp(n, 1, std::max(1, slideshows));
}

int ParallelEncodesFor(const CMakeVideoRequest& request)
{
    const FrameSizeEntry* size =
        request.m_bHasProfile ? FindFrameSize(request.m_profile[kProfileVideoSize]) : nullptr;
    const double pixels = size ? double(size->width) * size->height : 720.0 * 576.0;
    // Half of what is free, so that the machine keeps room for everything else.
    return ParallelEncodes(int(request.m_slideshows.size()), QThread::idealThreadCount(),
                           AvailableMemory() / 2, kEncodeFixedBytes + kEncodeBytesPerFramePixel * pixels);
}

bool CMakeVideoRun::StartJob(CSlideshowJob& job, CRunFiles& files)
{
    const CMakeVideoSlideshow& slideshow = m_request.m_slideshows[size_t(job.m_nPosition)];
    job.m_run.m_nIndex = slideshow.m_nIndex;
    job.m_run.m_strVideoFile = slideshow.m_strVideoFile;
    job.m_run.m_nPictures = int(slideshow.m_show.m_pictures.size());
    job.m_pProgress = &m_progress;
    job.m_pMusic = &m_music;
    // The video takes its name only when complete: a failed one never looks finished.
    QString reason;
    job.m_strPartial = files.Create(PartialVideoName(slideshow.m_strVideoFile), &reason);
    if (job.m_strPartial.isEmpty()) {
        job.m_run.m_strFailure = CreateFailureText(PartialVideoName(slideshow.m_strVideoFile), reason);
        job.m_log.Program(job.m_run.m_strFailure);
        job.m_run.m_nResult = kRunFailed;
        return false;
    }
    return true;
}

// On the job's thread.
void CMakeVideoRun::EncodeOne(CSlideshowJob& job)
{
    const CMakeVideoSlideshow& slideshow = m_request.m_slideshows[size_t(job.m_nPosition)];
    CSlideshowRunResult& run = job.m_run;
    struct CHop
    {
        CSlideshowJob* job;
        static void Frame(int progress, void* user)
        {
            CSlideshowJob& j = *static_cast<CHop*>(user)->job;
            ++j.m_run.m_nFrames;
            if (!*j.m_pProgress) return;
            // Told only once the music is there: the frames before it may yet be given up.
            if (j.m_pMusic->IsPending()) {
                j.m_heldProgress.push_back(progress);
                return;
            }
            TellHeld(j);
            (*j.m_pProgress)(j.m_nPosition, progress);
        }
        static void TellHeld(CSlideshowJob& j)
        {
            for (const int value : std::exchange(j.m_heldProgress, {}))
                (*j.m_pProgress)(j.m_nPosition, value);
        }
    } hop{&job};
    CEncodeArgs args;
    args.m_pSlideshow = &slideshow.m_show;
    args.m_pfnProgress = &CHop::Frame;
    args.m_pProgressUser = &hop;
    args.m_pStop = &job.m_stop;
    args.m_strAppFolder = m_request.m_strAppFolder;
    args.m_pProfile = m_request.m_bHasProfile ? &m_request.m_profile : nullptr;
    args.m_strVideoFile = job.m_strPartial;
    args.m_strAudioFile = m_request.m_strJoinedTrack;
    args.m_pMusic = &m_music;
    args.m_pUnreadable = &run.m_unreadablePictures;
    args.m_pLog = &job.m_log;
    args.m_nQueueBytes = m_nQueueBytes;
    args.m_nAspectRatio = m_request.m_nAspectRatio;
    QString failure;
    args.m_pFailure = &failure;
    if (size_t(job.m_nPosition) < m_firstSlides.size())
        args.m_pFirstSlide = &m_firstSlides[size_t(job.m_nPosition)];
    job.m_log.Program(QString("Begin make Slideshow video index:%1").arg(slideshow.m_nIndex));
    const auto start = std::chrono::steady_clock::now();
    run.m_nResult = EncodeSlideshow(&args);
    run.m_dSeconds = SecondsSince(start);
    // Every frame made before the music ended, once the music is there.
    if (m_music.Wait()) CHop::TellHeld(job);
    if (run.m_nResult != kRunSucceeded && run.m_nResult != kRunStopped) {
        run.m_strFailure =
            QString("Can not make the video %1: %2")
                .arg(slideshow.m_strVideoFile, failure.isEmpty() ? QString("no reason given") : failure);
        job.m_log.Program(run.m_strFailure);
    }
    for (const QString& path : std::as_const(run.m_unreadablePictures))
        job.m_log.Program(QString("Can not read picture, its slide shows the background: %1").arg(path));
    // The model's frame count runs ahead of the frames rendered: a complete video is all of its share.
    if (run.m_nResult == kRunSucceeded && m_progress) m_progress(job.m_nPosition, 65535);
}

// On the run thread, in slideshow order: the video takes its name or goes.
void CMakeVideoRun::FinishJob(CSlideshowJob& job, CRunFiles& files, CMakeVideoResult& result)
{
    CSlideshowRunResult& run = job.m_run;
    if (!job.m_strPartial.isEmpty()) {
        QString reason;
        if (run.m_nResult == kRunSucceeded && ReplaceFile(job.m_strPartial, run.m_strVideoFile, &reason)) {
            files.Release(job.m_strPartial);
        } else {
            if (run.m_nResult == kRunSucceeded) {
                run.m_strFailure =
                    QString("Can not rename %1 to %2: %3").arg(job.m_strPartial, run.m_strVideoFile, reason);
                job.m_log.Program(run.m_strFailure);
                run.m_nResult = kRunFailed;
            }
            files.Remove(job.m_strPartial);
        }
        job.m_log.Program(QString("End make Slideshow return value:%1").arg(run.m_nResult));
    }
    result.m_slideshows.push_back(run);
    result.m_nResult = run.m_nResult;
    if (run.m_nResult != kRunSucceeded) result.m_nFailedSlideshow = run.m_nIndex;
    if (!run.m_strFailure.isEmpty()) result.m_strMessage = run.m_strFailure;
    for (const QString& path : std::as_const(run.m_unreadablePictures)) {
        if (!result.m_unreadablePictures.contains(path)) result.m_unreadablePictures.push_back(path);
    }
    if (m_done) m_done(run);
}

// The slideshows' jobs of one run: started in order while fewer than `parallel` run, finished in
// order. The first failure known stops every later slideshow; the run ends once every earlier one
// has finished. Run thread only, but for End, which the jobs' threads call.
class CMakeVideoRun::CSchedule
{
public:
    CSchedule(CMakeVideoRun& run, int parallel) : m_run(run), m_nParallel(parallel)
    {
        m_nCount = m_nFirstFailure = int(run.m_request.m_slideshows.size());
        for (int i = 0; i < m_nCount; ++i) {
            m_jobs.push_back(std::make_unique<CSlideshowJob>(&run.m_stop));
            m_jobs.back()->m_nPosition = i;
        }
    }

    // Once the music is there: the slideshows started before it are finished in order.
    void Run(CRunFiles& files, CMakeVideoResult& result)
    {
        if (m_nHead < m_nNext) m_jobs[size_t(m_nHead)]->m_log.Release();
        while (m_nHead < m_nCount && m_nHead <= m_nFirstFailure) {
            StartMore(files);
            if (m_nHead == m_nNext) {
                // Nothing runs: stopped between two slideshows.
                result.m_nResult = kRunStopped;
                result.m_nFailedSlideshow = m_run.m_request.m_slideshows[size_t(m_nHead)].m_nIndex;
                break;
            }
            WaitForAnEnd();
            Collect();
            if (!FinishInOrder(files, result)) break;
        }
        StopFrom(m_nHead + 1, files);
    }

    // Without the music: nothing of the slideshows started before it is kept.
    void GiveUp(CRunFiles& files) { StopFrom(0, files); }

    // A stop starts no further encode.
    void StartMore(CRunFiles& files)
    {
        while (m_nNext < m_nCount && m_nNext < m_nFirstFailure && m_nRunning < m_nParallel &&
               !m_run.m_stop.IsStopRequested()) {
            CSlideshowJob& job = *m_jobs[size_t(m_nNext++)];
            if (job.m_nPosition == m_nHead && !m_run.m_music.IsPending()) job.m_log.Release();
            if (!m_run.StartJob(job, files)) {
                End(job);
                continue;
            }
            ++m_nRunning;
            job.m_thread = std::thread([this, &job] {
                m_run.EncodeOne(job);
                End(job);
            });
        }
    }

private:
    void End(CSlideshowJob& job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job.m_bEnded = true;
        m_ended.notify_all();
    }

    bool EndedUncollected(const CSlideshowJob& job) const { return job.m_bEnded && !job.m_bCollected; }

    void WaitForAnEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait(lock, [this] {
            for (int i = m_nHead; i < m_nNext; ++i) {
                if (EndedUncollected(*m_jobs[size_t(i)])) return true;
            }
            return false;
        });
    }

    // Joins the jobs that have ended; a failure stops every later slideshow.
    void Collect()
    {
        for (int i = m_nHead; i < m_nNext; ++i) {
            CSlideshowJob& job = *m_jobs[size_t(i)];
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!EndedUncollected(job)) continue;
            }
            job.m_bCollected = true;
            if (job.m_thread.joinable()) {
                job.m_thread.join();
                --m_nRunning;
            }
            if (job.m_run.m_nResult == kRunSucceeded || i >= m_nFirstFailure) continue;
            m_nFirstFailure = i;
            // The one-after-another run would never reach the later slideshows.
            for (int later = i + 1; later < m_nNext; ++later) {
                m_jobs[size_t(later)]->m_stop.RequestStop();
                m_jobs[size_t(later)]->m_log.Drop();
            }
        }
    }

    // False once a slideshow has ended the run.
    bool FinishInOrder(CRunFiles& files, CMakeVideoResult& result)
    {
        while (m_nHead < m_nNext && m_jobs[size_t(m_nHead)]->m_bCollected) {
            m_run.FinishJob(*m_jobs[size_t(m_nHead)], files, result);
            if (result.m_nResult != kRunSucceeded) return false;
            if (++m_nHead < m_nNext) m_jobs[size_t(m_nHead)]->m_log.Release();
        }
        return true;
    }

    // What still runs from `first` on is after the slideshow the run ended at (or the run ended
    // before any): stopped, and nothing of it kept.
    void StopFrom(int first, CRunFiles& files)
    {
        for (int i = first; i < m_nNext; ++i) {
            CSlideshowJob& job = *m_jobs[size_t(i)];
            job.m_stop.RequestStop();
            job.m_log.Drop();
            if (job.m_thread.joinable()) job.m_thread.join();
            if (!job.m_strPartial.isEmpty()) files.Remove(job.m_strPartial);
        }
    }

    CMakeVideoRun& m_run;
    const int m_nParallel;
    int m_nCount = 0;
    std::vector<std::unique_ptr<CSlideshowJob>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_nNext = 0, m_nHead = 0, m_nRunning = 0, m_nFirstFailure = 0;
};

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
        // The encodes at once share one encode's queue: it carries still frames into the transitions
        // when one runs alone, and with several the others keep the cores busy meanwhile.
        const int atOnce = std::clamp(parallel, 1, std::max(1, int(m_request.m_slideshows.size())));
        m_nQueueBytes = CEncodePipeline::kQueueBytes / size_t(atOnce);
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
