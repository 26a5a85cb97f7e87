/*
 * Renders a list of thumbnails on several low-priority threads and queues the results to the
 * receiver's thread in list order. Start fills the shared request and slot arrays, then each
 * thread's Run claims slots and passes the images to Deliver. The last thread to finish queues the
 * done call, so it follows the thumbnails.
 */
#include "app/thumbnailworker.h"

#include "model/slideimageitem.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Decodes give way to the UI thread: a stalled UI is felt at once, a thumbnail later is not.
void LowerThreadPriority()
{
#ifdef __linux__
    // Linux keeps the nice value per thread, so passing the thread id lowers this thread only.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

// One core is left to the UI thread.
int DefaultThreadCount()
{
    // An unknown core count is reported as 0 and still gives one thread; 8 cores give 7.
    return std::max(1, int(std::thread::hardware_concurrency()) - 1);
}

} // namespace

CThumbnailWorker::CThumbnailWorker(QObject* receiver, CThumbnailFn onThumbnail, CDoneFn onDone, int threads)
    : m_pReceiver(receiver), m_onThumbnail(std::move(onThumbnail)), m_onDone(std::move(onDone)),
      m_nThreads(threads > 0 ? threads : DefaultThreadCount())
{
}

CThumbnailWorker::~CThumbnailWorker()
{
    m_bStop = true;
    Join();
}

void CThumbnailWorker::Join()
{
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void CThumbnailWorker::Start(CRequest request)
{
    // Running threads still use the request and slot arrays, so they must end before these are
    // replaced.
    Join();
    m_request = std::move(request);
    m_bStop = false;
    m_bEnded = false;
    m_nNextToTake = 0;
    const size_t count = m_request.m_entries.size();
    m_ready.assign(count, QImage());
    m_bHave.assign(count, false);
    m_nNextToDeliver = 0;
    // An empty list still starts one thread, which reports completion.
    const int threads = std::clamp(int(count), 1, m_nThreads);
    // Set before the first thread starts, so an early finisher cannot bring it to zero.
    m_nRunning = threads;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Run(); });
}

void CThumbnailWorker::Run()
{
    LowerThreadPriority();
    const size_t count = m_request.m_entries.size();
    while (!m_bStop) {
        const size_t slot = m_nNextToTake++;
        if (slot >= count) break;
        Deliver(slot, RenderThumbnail(m_request.m_entries[slot].m_strPath, m_request.m_nSizeClass));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_nRunning > 0) return;
    // The last thread out reports, after every thumbnail it could deliver.
    const unsigned generation = m_request.m_nGeneration;
    // False when a stop left slots unclaimed.
    const bool complete = m_nNextToDeliver == count;
    QMetaObject::invokeMethod(
        m_pReceiver, [fn = m_onDone, generation, complete] { fn(generation, complete); },
        Qt::QueuedConnection);
    m_bEnded = true;
}

void CThumbnailWorker::Deliver(size_t slot, QImage thumbnail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ready[slot] = std::move(thumbnail);
    // While slot 0 is pending, finished slots 1 and 2 wait here; its arrival posts 0, 1 and 2.
    m_bHave[slot] = true;
    // Posting under the lock keeps the calls in list order whichever thread finished first.
    while (m_nNextToDeliver < m_bHave.size() && m_bHave[m_nNextToDeliver]) {
        CResult result{m_request.m_nGeneration, m_request.m_entries[m_nNextToDeliver],
                       std::move(m_ready[m_nNextToDeliver])};
        m_ready[m_nNextToDeliver] = QImage();
        QMetaObject::invokeMethod(
            m_pReceiver, [fn = m_onThumbnail, result = std::move(result)] { fn(result); },
            Qt::QueuedConnection);
        ++m_nNextToDeliver;
    }
}
