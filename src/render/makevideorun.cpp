#include "render/makevideorun.h"

#include "model/log.h"
#include "model/projectdocument.h"
#include "render/encodesnapshot.h"

#include <QDir>
#include <QFile>
#include <chrono>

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
    WriteLog("Begin make Video files process");
    WriteLog("Begin make slideshow audio");
    const auto start = std::chrono::steady_clock::now();
    result.m_nMusicResult = ConvertAndJoinAudio(m_request.m_music, m_request.m_strJoinedTrack, &m_stop,
                                                m_request.m_musicSettings);
    result.m_dMusicSeconds = SecondsSince(start);
    WriteLog(QString("End make slideshow audio return value:%1").arg(result.m_nMusicResult));
    result.m_nResult = result.m_nMusicResult;
    for (int i = 0; result.m_nResult == 0 && i < int(m_request.m_slideshows.size()); ++i) {
        // A stop between two slideshows starts no further encode.
        if (m_stop.IsStopRequested()) {
            result.m_nResult = 2;
            break;
        }
        result.m_slideshows.push_back(EncodeOne(i));
        result.m_nResult = result.m_slideshows.back().m_nResult;
        if (m_done) m_done(result.m_slideshows.back());
    }
    if (result.m_nResult == 0) QFile::remove(m_request.m_strJoinedTrack);
    return result;
}

CSlideshowRunResult CMakeVideoRun::EncodeOne(int position)
{
    const CMakeVideoSlideshow& slideshow = m_request.m_slideshows[size_t(position)];
    CSlideshowRunResult run;
    run.m_nIndex = slideshow.m_nIndex;
    run.m_strVideoFile = slideshow.m_strVideoFile;
    run.m_nPictures = int(slideshow.m_show.m_pictures.size());
    QFile::remove(slideshow.m_strVideoFile);
    CProgressHop hop{&m_progress, position, 0};
    CEncodeArgs args;
    args.m_pSlideshow = &slideshow.m_show;
    args.m_pfnProgress = &OnFrameEncoded;
    args.m_pProgressUser = &hop;
    args.m_pStop = &m_stop;
    args.m_strAppFolder = m_request.m_strAppFolder;
    args.m_pProfile = m_request.m_bHasProfile ? &m_request.m_profile : nullptr;
    args.m_strVideoFile = slideshow.m_strVideoFile;
    args.m_strAudioFile = m_request.m_strJoinedTrack;
    WriteLog(QString("Begin make Slideshow video index:%1").arg(slideshow.m_nIndex));
    const auto start = std::chrono::steady_clock::now();
    run.m_nResult = EncodeSlideshow(&args);
    run.m_dSeconds = SecondsSince(start);
    run.m_nFrames = hop.m_nFrames;
    WriteLog(QString("End make Slideshow return value:%1").arg(run.m_nResult));
    return run;
}
