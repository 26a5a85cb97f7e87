#include "render/makevideorun.h"

#include "model/log.h"
#include "model/projectdocument.h"
#include "render/encodesnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <chrono>
#include <utility>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString UsableTempFolder(const QString& temp, const QString& outputFolder)
{
    if (!temp.isEmpty() && QDir().mkpath(temp)) return temp;
    const QString fallback = QDir(outputFolder).filePath("temp");
    QDir().mkpath(fallback);
    return fallback;
}

// What the encoder's progress callback carries back to the run.
struct CProgressHop
{
    const CMakeVideoRun::ProgressFn* m_pProgress;
    int m_nSlideshow;
    int m_nFrames;
};

void OnFrameEncoded(int progress, void* user)
{
    auto* hop = static_cast<CProgressHop*>(user);
    ++hop->m_nFrames;
    if (*hop->m_pProgress) (*hop->m_pProgress)(hop->m_nSlideshow, progress);
}

} // namespace

CMakeVideoRequest MakeVideoRequestOf(CProjectDocument& doc, const QString& outputFolder)
{
    CMakeVideoRequest request;
    request.m_strOutputFolder = outputFolder;
    request.m_strAppFolder = doc.m_paths.m_strAppFolder;
    request.m_bHasProfile = CurrentEncodeProfile(doc.m_outputProfiles, request.m_profile);
    if (doc.m_slideshows.empty()) return request;
    doc.m_defaultSetting.m_strOutputFolder = outputFolder;
    QDir().mkpath(outputFolder);
    doc.SetOutputFileNames();
    CSlideshow& first = *doc.m_slideshows[0];
    first.SetAudioOutput("mp2", UsableTempFolder(doc.m_defaultSetting.m_strTempFolder, outputFolder));
    doc.ShareSoundtrackPath();
    request.m_music = MusicJoinItemsOf(first.m_audioFiles);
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
    const QString tempFolder = QFileInfo(m_request.m_strJoinedTrack).absolutePath();
    QDir().mkpath(tempFolder);
    // Two runs on one temp folder would remove each other's working files.
    QLockFile lock(QDir(tempFolder).filePath(kRunLockName));
    lock.setStaleLockTime(0); // only a lock whose process has gone is stale
    if (!lock.tryLock(0)) {
        result.m_nResult = 1;
        result.m_strMessage =
            QString("Another make-video run is using the temp folder %1. Wait until it has ended.")
                .arg(tempFolder);
        WriteLog(result.m_strMessage);
        return result;
    }
    // Removed when the run ends, however it ends; what a killed run left goes first.
    CRunFiles files(QDir(tempFolder).filePath(kRunRecordName));
    for (const QString& path : files.Reclaimed())
        WriteLog(QString("Removed a working file of a run that was ended early: %1").arg(path));
    WriteLog("Begin make Video files process");
    WriteLog("Begin make slideshow audio");
    const auto start = std::chrono::steady_clock::now();
    result.m_nMusicResult = MakeWorkingFiles(files, result)
                                ? ConvertAndJoinAudio(m_request.m_music, m_request.m_strJoinedTrack, &m_stop,
                                                      m_request.m_musicSettings)
                                : 1;
    result.m_dMusicSeconds = SecondsSince(start);
    WriteLog(QString("End make slideshow audio return value:%1").arg(result.m_nMusicResult));
    result.m_nResult = result.m_nMusicResult;
    for (int i = 0; result.m_nResult == 0 && i < int(m_request.m_slideshows.size()); ++i) {
        // A stop between two slideshows starts no further encode.
        if (m_stop.IsStopRequested()) {
            result.m_nResult = 2;
            result.m_nFailedSlideshow = m_request.m_slideshows[size_t(i)].m_nIndex;
            break;
        }
        result.m_slideshows.push_back(EncodeOne(i, files));
        const CSlideshowRunResult& done = result.m_slideshows.back();
        result.m_nResult = done.m_nResult;
        if (done.m_nResult != 0) result.m_nFailedSlideshow = done.m_nIndex;
        for (const QString& path : done.m_unreadablePictures) {
            if (!result.m_unreadablePictures.contains(path)) result.m_unreadablePictures.push_back(path);
        }
        if (m_done) m_done(done);
    }
    return result;
}

// Reserves the joined track and every music conversion under names of the run's own.
bool CMakeVideoRun::MakeWorkingFiles(CRunFiles& files, CMakeVideoResult& result)
{
    const QString joined = files.Create(m_request.m_strJoinedTrack);
    if (joined.isEmpty()) {
        result.m_strMessage = QString("Can not create the file %1.").arg(m_request.m_strJoinedTrack);
        WriteLog(result.m_strMessage);
        return false;
    }
    m_request.m_strJoinedTrack = result.m_strJoinedTrack = joined;
    for (CMusicJoinItem& item : m_request.m_music) {
        const QString made = files.Create(item.m_strMp2File);
        if (made.isEmpty()) {
            result.m_strMessage = QString("Can not create the file %1.").arg(item.m_strMp2File);
            WriteLog(result.m_strMessage);
            return false;
        }
        item.m_strMp2File = made;
    }
    return true;
}

namespace {

// "<name>.part.<ext>" beside the video: the extension stays last, it names the container.
QString PartialNameOf(const QString& videoFile)
{
    const QFileInfo info(videoFile);
    QString name = info.completeBaseName() + ".part";
    if (!info.suffix().isEmpty()) name += "." + info.suffix();
    return info.dir().filePath(name);
}

} // namespace

CSlideshowRunResult CMakeVideoRun::EncodeOne(int position, CRunFiles& files)
{
    const CMakeVideoSlideshow& slideshow = m_request.m_slideshows[size_t(position)];
    CSlideshowRunResult run;
    run.m_nIndex = slideshow.m_nIndex;
    run.m_strVideoFile = slideshow.m_strVideoFile;
    run.m_nPictures = int(slideshow.m_show.m_pictures.size());
    // The video takes its name only when complete: a failed one never looks finished.
    const QString partial = files.Create(PartialNameOf(slideshow.m_strVideoFile));
    if (partial.isEmpty()) {
        WriteLog(QString("Can not create the file %1").arg(PartialNameOf(slideshow.m_strVideoFile)));
        run.m_nResult = 1;
        return run;
    }
    CProgressHop hop{&m_progress, position, 0};
    CEncodeArgs args;
    args.m_pSlideshow = &slideshow.m_show;
    args.m_pfnProgress = &OnFrameEncoded;
    args.m_pProgressUser = &hop;
    args.m_pStop = &m_stop;
    args.m_strAppFolder = m_request.m_strAppFolder;
    args.m_pProfile = m_request.m_bHasProfile ? &m_request.m_profile : nullptr;
    args.m_strVideoFile = partial;
    args.m_strAudioFile = m_request.m_strJoinedTrack;
    args.m_pUnreadable = &run.m_unreadablePictures;
    WriteLog(QString("Begin make Slideshow video index:%1").arg(slideshow.m_nIndex));
    const auto start = std::chrono::steady_clock::now();
    run.m_nResult = EncodeSlideshow(&args);
    run.m_dSeconds = SecondsSince(start);
    run.m_nFrames = hop.m_nFrames;
    for (const QString& path : std::as_const(run.m_unreadablePictures))
        WriteLog(QString("Can not read picture, its slide shows the background: %1").arg(path));
    if (run.m_nResult == 0 && ReplaceFile(partial, slideshow.m_strVideoFile)) {
        files.Release(partial);
    } else {
        if (run.m_nResult == 0) {
            WriteLog(QString("Can not rename %1").arg(partial));
            run.m_nResult = 1;
        }
        files.Remove(partial);
    }
    WriteLog(QString("End make Slideshow return value:%1").arg(run.m_nResult));
    return run;
}
