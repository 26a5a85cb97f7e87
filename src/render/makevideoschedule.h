// The jobs of a make-video run and the schedule that runs several at once; the run's own files only.
#pragma once

#include "render/encoderlog.h"
#include "render/makevideorun.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline QString CreateFailureText(const QString& path, const QString& reason)
{
    return QString("Can not create the file %1: %2").arg(path, reason);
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

// The slideshows' jobs of one run: started in order while fewer than `parallel` run, finished in
// order. The first failure known stops every later slideshow; the run ends once every earlier one
// has finished. Run thread only, but for End, which the jobs' threads call.
class CMakeVideoRun::CSchedule
{
public:
    CSchedule(CMakeVideoRun& run, int parallel);

    // Once the music is there: the slideshows started before it are finished in order.
    void Run(CRunFiles& files, CMakeVideoResult& result);
    // A stop starts no further encode.
    void StartMore(CRunFiles& files);
    // Without the music: nothing of the slideshows started before it is kept.
    void GiveUp(CRunFiles& files) { StopFrom(0, files); }

private:
    // What still runs from `first` on is after the slideshow the run ended at (or the run ended
    // before any): stopped, and nothing of it kept.
    void StopFrom(int first, CRunFiles& files);
    void End(CSlideshowJob& job);
    bool EndedUncollected(const CSlideshowJob& job) const { return job.m_bEnded && !job.m_bCollected; }
    void WaitForAnEnd();
    // Joins the jobs that have ended; a failure stops every later slideshow.
    void Collect();
    // False once a slideshow has ended the run.
    bool FinishInOrder(CRunFiles& files, CMakeVideoResult& result);

    CMakeVideoRun& m_run;
    const int m_nParallel;
    int m_nCount = 0;
    std::vector<std::unique_ptr<CSlideshowJob>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_nNext = 0, m_nHead = 0, m_nRunning = 0, m_nFirstFailure = 0;
};
