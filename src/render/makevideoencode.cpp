// One slideshow's job of a make-video run: started, encoded on its own thread, finished in order.
#include "render/makevideoschedule.h"

#include "platform/progressscale.h"
#include "render/runfiles.h"

#include <utility>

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
    if (run.m_nResult == kRunSucceeded && m_progress) m_progress(job.m_nPosition, kProgressMax);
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
