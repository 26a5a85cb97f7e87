/*
 * Makes all videos of a loaded project one after another on the calling thread. RunProduction sets
 * the file names, has the first slideshow's music converted and joined into one track, then hands
 * each slideshow to EncodeOne, which wraps it in the encoder driver's arguments and times it. A
 * single result code links the steps: the music's result starts it, each encode replaces it, and a
 * nonzero value ends the loop. The document is changed along the way: output folder, file names,
 * audio paths and current slideshow.
 */
#include "productionrun.h"

#include "model/log.h"
#include "model/projectdocument.h"
#include "render/encoderdriver.h"
#include "render/encodesnapshot.h"

#include <QDir>
#include <QFile>
#include <chrono>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CSlideshowRun EncodeOne(CProjectDocument& doc, int index, const CEncodeProfileTexts* profile,
                        CAutoResetEvent* cancel)
{
    CSlideshow& slideshow = *doc.m_slideshows[size_t(index)];
    CSlideshowRun run;
    run.m_nIndex = index;
    run.m_strVideoFile = slideshow.m_strVideoFile;
    // Removes a video left from an earlier run, so it cannot pass for this run's result.
    QFile::remove(slideshow.m_strVideoFile);
    const CRenderSlideshow show = MakeRenderSlideshow(slideshow);
    run.m_nPictures = int(show.m_pictures.size());
    CEncodeArgs args;
    args.m_nFrameRateIndex = doc.m_defaultSetting.m_nFrameRateIndex;
    args.m_nAspectRatio = doc.m_paths.m_nAspectRatio;
    // args holds bare pointers to show and to run.m_nFrames; both are locals that outlive the
    // EncodeSlideshow call.
    args.m_pSlideshow = &show;
    // The frame count is the number of progress calls; the reported value itself is ignored. The
    // lambda captures nothing, so it can serve as a plain function pointer, with the counter
    // passed as user data.
    args.m_pfnProgress = [](int, void* frames) { ++*static_cast<int*>(frames); };
    args.m_pProgressUser = &run.m_nFrames;
    args.m_hCancelEvent = cancel;
    args.m_strAppFolder = doc.m_paths.m_strAppFolder;
    args.m_pProfile = profile;
    args.m_strVideoFile = slideshow.m_strVideoFile;
    args.m_strAudioFile = slideshow.m_strJoinedMp2File;
    WriteLog(QString("Begin make Slideshow video index:%1").arg(index));
    const auto start = std::chrono::steady_clock::now();
    run.m_nResult = EncodeSlideshow(&args);
    run.m_dSeconds = SecondsSince(start);
    WriteLog(QString("End make Slideshow return value:%1").arg(run.m_nResult));
    return run;
}

} // namespace

CProductionRun RunProduction(CProjectDocument& doc, const QString& outputFolder, CAutoResetEvent* cancel,
                             const std::function<void(const CSlideshowRun&)>& onSlideshow)
{
    CProductionRun result;
    // With no slideshows the result keeps its defaults: music -1, overall 0.
    if (doc.m_slideshows.empty()) return result;
    doc.m_defaultSetting.m_strOutputFolder = outputFolder;
    QDir().mkpath(outputFolder);
    doc.SetOutputFileNames();
    CEncodeProfileTexts profile;
    const bool hasProfile = CurrentEncodeProfile(doc.m_outputProfiles, profile);
    WriteLog("Begin make Video files process");

    // A project from another machine may name a temp folder that cannot be made here.
    QString temp = doc.m_defaultSetting.m_strTempFolder;
    if (temp.isEmpty() || !QDir().mkpath(temp)) {
        temp = QDir(outputFolder).filePath("temp");
        QDir().mkpath(temp);
    }
    CSlideshow& first = *doc.m_slideshows[0];
    first.SetAudioOutput("mp2", temp);
    // Follows SetAudioOutput, which sets the path to share; EncodeOne later reads
    // m_strJoinedMp2File from each slideshow.
    doc.ShareSoundtrackPath();

    WriteLog("Begin make slideshow audio");
    const auto start = std::chrono::steady_clock::now();
    result.m_nMusicResult = doc.ConvertAndJoinAudio(first.m_audioFiles, first.m_strJoinedMp2File, cancel);
    result.m_dMusicSeconds = SecondsSince(start);
    WriteLog(QString("End make slideshow audio return value:%1").arg(result.m_nMusicResult));
    // A music failure becomes the overall result, so the loop below does not start.
    result.m_nResult = result.m_nMusicResult;
    for (int i = 0; result.m_nResult == 0 && i < doc.GetSlideshowCount(); ++i) {
        doc.m_nCurSlideshow = i;
        const CSlideshowRun run = EncodeOne(doc, i, hasProfile ? &profile : nullptr, cancel);
        result.m_nResult = run.m_nResult;
        // Called for a failed slideshow too, before the loop condition ends the run.
        if (onSlideshow) onSlideshow(run);
    }
    if (result.m_nResult == 0) QFile::remove(first.m_strJoinedMp2File);
    return result;
}
