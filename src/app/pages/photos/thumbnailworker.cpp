#include "app/pages/photos/thumbnailworker.h"

#include "platform/handoffsync.h"

#include "model/slideimageitem.h"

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
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

// One core is left to the UI thread.
int DefaultThreadCount()
{
    return std::max(1, int(std::thread::hardware_concurrency()) - 1);
}

} // namespace

// One request and its threads. The threads hold it, so it outlives a worker that stopped it.
struct CThumbnailWorker::CRun
{
    CThumbnailWorker* m_pWorker; // outlives the threads: its destructor joins them
    CRequest m_request;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bEnded{false};
    std::atomic<size_t> m_nNextToTake{0};
    std::mutex m_mutex; // guards the slots below and the order of posted calls
    std::vector<QImage> m_ready;
    std::vector<bool> m_bReadable;
    std::vector<bool> m_bHave;
    size_t m_nNextToDeliver = 0;
    int m_nRunning = 0;
    std::vector<std::thread> m_threads; // owner's thread only

    void Join()
    {
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }
};

CThumbnailWorker::CThumbnailWorker(int threads) : m_nThreads(threads > 0 ? threads : DefaultThreadCount()) {}

CThumbnailWorker::~CThumbnailWorker()
{
    // The owner is going: every request stops after its pictures in hand and is joined, without
    // running events; what they emitted dies with the receiver.
    RequestStop();
    for (const std::shared_ptr<CRun>& run : m_retired)
        run->Join();
    if (m_pCurrent) m_pCurrent->Join();
}

void CThumbnailWorker::RequestStop()
{
    if (m_pCurrent) m_pCurrent->m_bStop = true;
}

int CThumbnailWorker::LiveRequests() const
{
    int live = 0;
    for (const std::shared_ptr<CRun>& run : m_retired)
        live += !run->m_bEnded;
    return live + (m_pCurrent && !m_pCurrent->m_bEnded);
}

// Joins the threads of stopped requests that have ended (at once: they are done).
void CThumbnailWorker::JoinEnded()
{
    std::erase_if(m_retired, [](const std::shared_ptr<CRun>& run) {
        if (!run->m_bEnded) return false;
        run->Join();
        return true;
    });
}

void CThumbnailWorker::Start(CRequest request)
{
    if (m_pCurrent) {
        m_pCurrent->m_bStop = true;
        m_retired.push_back(std::move(m_pCurrent));
    }
    JoinEnded();
    auto run = std::make_shared<CRun>();
    run->m_pWorker = this;
    run->m_request = std::move(request);
    const size_t count = run->m_request.m_entries.size();
    run->m_ready.assign(count, QImage());
    run->m_bReadable.assign(count, false);
    run->m_bHave.assign(count, false);
    const int threads = std::clamp(int(count), 1, m_nThreads);
    run->m_nRunning = threads;
    for (int i = 0; i < threads; ++i)
        run->m_threads.emplace_back([run] { Run(run); });
    m_pCurrent = std::move(run);
}

void CThumbnailWorker::Run(const std::shared_ptr<CRun>& run)
{
    LowerThreadPriority();
    const size_t count = run->m_request.m_entries.size();
    while (!run->m_bStop) {
        const size_t slot = run->m_nNextToTake++;
        if (slot >= count) break;
        bool readable = false;
        QImage thumbnail =
            RenderThumbnail(run->m_request.m_entries[slot].m_strPath, run->m_request.m_nSizeClass, &readable);
        Deliver(*run, slot, std::move(thumbnail), readable);
    }
    std::lock_guard<std::mutex> lock(run->m_mutex);
    if (--run->m_nRunning > 0) return;
    // The last thread out reports, after every thumbnail it could deliver.
    const unsigned generation = run->m_request.m_nGeneration;
    const bool complete = run->m_nNextToDeliver == count;
    HandoffPosted();
    emit run->m_pWorker->Done(generation, complete);
    run->m_bEnded = true;
}

void CThumbnailWorker::Deliver(CRun& run, size_t slot, QImage thumbnail, bool readable)
{
    std::lock_guard<std::mutex> lock(run.m_mutex);
    run.m_ready[slot] = std::move(thumbnail);
    run.m_bReadable[slot] = readable;
    run.m_bHave[slot] = true;
    // Emitting under the lock keeps the results in list order whichever thread finished first.
    while (run.m_nNextToDeliver < run.m_bHave.size() && run.m_bHave[run.m_nNextToDeliver]) {
        CResult result{run.m_request.m_nGeneration, run.m_request.m_entries[run.m_nNextToDeliver],
                       std::move(run.m_ready[run.m_nNextToDeliver]), run.m_bReadable[run.m_nNextToDeliver]};
        run.m_ready[run.m_nNextToDeliver] = QImage();
        HandoffPosted();
        emit run.m_pWorker->ThumbnailReady(result);
        ++run.m_nNextToDeliver;
    }
}
