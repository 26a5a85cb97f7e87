// How many slideshows encode at once, and the schedule that starts and finishes them in order.
#include "render/makevideoschedule.h"

#include "render/bandpool.h"
#include "render/encodepipeline.h"
#include "render/framesizetable.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cmath>

#include <unistd.h>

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

void CMakeVideoRun::SetQueueShare(int parallel)
{
    // The encodes at once share one encode's queue: it carries still frames into the transitions
    // when one runs alone, and with several the others keep the cores busy meanwhile.
    const int atOnce = std::clamp(parallel, 1, std::max(1, int(m_request.m_slideshows.size())));
    m_nQueueBytes = CEncodePipeline::kQueueBytes / size_t(atOnce);
}

CMakeVideoRun::CSchedule::CSchedule(CMakeVideoRun& run, int parallel) : m_run(run), m_nParallel(parallel)
{
    m_nCount = m_nFirstFailure = int(run.m_request.m_slideshows.size());
    for (int i = 0; i < m_nCount; ++i) {
        m_jobs.push_back(std::make_unique<CSlideshowJob>(&run.m_stop));
        m_jobs.back()->m_nPosition = i;
    }
}

// Once the music is there: the slideshows started before it are finished in order.
void CMakeVideoRun::CSchedule::Run(CRunFiles& files, CMakeVideoResult& result)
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

// A stop starts no further encode.
void CMakeVideoRun::CSchedule::StartMore(CRunFiles& files)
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
        const bool beside = std::min(m_nParallel, m_nCount) > 1;
        job.m_thread = std::thread([this, &job, beside] {
            if (beside) CBandPool::SetThreadMaxBands(1);
            m_run.EncodeOne(job);
            End(job);
        });
    }
}

void CMakeVideoRun::CSchedule::End(CSlideshowJob& job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    job.m_bEnded = true;
    m_ended.notify_all();
}

void CMakeVideoRun::CSchedule::WaitForAnEnd()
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
void CMakeVideoRun::CSchedule::Collect()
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
bool CMakeVideoRun::CSchedule::FinishInOrder(CRunFiles& files, CMakeVideoResult& result)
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
void CMakeVideoRun::CSchedule::StopFrom(int first, CRunFiles& files)
{
    for (int i = first; i < m_nNext; ++i) {
        CSlideshowJob& job = *m_jobs[size_t(i)];
        job.m_stop.RequestStop();
        job.m_log.Drop();
        if (job.m_thread.joinable()) job.m_thread.join();
        if (!job.m_strPartial.isEmpty()) files.Remove(job.m_strPartial);
    }
}
