#include "render/bandpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One Run call: its bands are taken one by one by whichever thread comes first.
struct CBandJob
{
    const std::function<void(int, int)>* fn = nullptr;
    int rows = 0, bands = 0;
    std::atomic<int> next{0};
    int done = 0; // under the pool's mutex
    // Its caller alone is woken, once, when the last band is counted: not at every band, and
    // not the callers of the other renders beside it.
    std::condition_variable finished;
};

thread_local int t_nThreadMaxBands = 0;

int BandFirst(const CBandJob& job, int band)
{
    return int((long long)job.rows * band / job.bands);
}

} // namespace

struct CBandPool::CImpl
{
    std::mutex mutex;
    std::condition_variable wake; // workers: a job is queued or the pool closes
    std::deque<CBandJob*> jobs;
    std::vector<std::thread> threads;
    std::atomic<int> maxBands{1};
    bool closing = false;

    // Runs band first and then further bands of job until none is left; returns how many ran.
    // The job stays alive meanwhile: its caller waits until every band taken has been counted.
    static int Drain(CBandJob& job, int first)
    {
        int ran = 0;
        for (int b = first; b < job.bands; b = job.next.fetch_add(1), ++ran)
            (*job.fn)(BandFirst(job, b), BandFirst(job, b + 1));
        return ran;
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return closing || !jobs.empty(); });
            if (closing) return;
            CBandJob* job = jobs.front();
            // A band is claimed under the lock, so the job cannot end before it is counted.
            const int first = job->next.fetch_add(1);
            if (first >= job->bands) {
                jobs.pop_front();
                continue;
            }
            lock.unlock();
            const int ran = Drain(*job, first);
            lock.lock();
            job->done += ran;
            if (job->done == job->bands) job->finished.notify_one();
        }
    }
};

CBandPool& CBandPool::Instance()
{
    static CBandPool pool(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 4));
    return pool;
}

CBandPool::CBandPool(int workers) : m_pImpl(new CImpl)
{
    m_pImpl->maxBands = workers + 1;
    for (int i = 0; i < workers; ++i)
        m_pImpl->threads.emplace_back([this] { m_pImpl->Work(); });
}

CBandPool::~CBandPool()
{
    {
        std::lock_guard<std::mutex> lock(m_pImpl->mutex);
        m_pImpl->closing = true;
    }
    m_pImpl->wake.notify_all();
    for (std::thread& t : m_pImpl->threads)
        t.join();
    delete m_pImpl;
}

int CBandPool::MaxBands() const
{
    return m_pImpl->maxBands;
}

void CBandPool::SetMaxBands(int bands)
{
    m_pImpl->maxBands = std::clamp(bands, 1, int(m_pImpl->threads.size()) + 1);
}

void CBandPool::SetThreadMaxBands(int bands)
{
    t_nThreadMaxBands = std::max(bands, 0);
}

void CBandPool::Run(int rows, int minRows, const std::function<void(int, int)>& fn)
{
    if (rows <= 0) return;
    int bands = std::min(m_pImpl->maxBands.load(), std::max(1, rows / std::max(minRows, 1)));
    if (t_nThreadMaxBands > 0) bands = std::min(bands, t_nThreadMaxBands);
    if (bands <= 1) {
        fn(0, rows);
        return;
    }
    CBandJob job;
    job.fn = &fn;
    job.rows = rows;
    job.bands = bands;
    {
        std::lock_guard<std::mutex> lock(m_pImpl->mutex);
        m_pImpl->jobs.push_back(&job);
    }
    // As many workers as there are bands beside the caller's own.
    for (int i = 1; i < bands; ++i)
        m_pImpl->wake.notify_one();
    const int ran = CImpl::Drain(job, job.next.fetch_add(1));
    std::unique_lock<std::mutex> lock(m_pImpl->mutex);
    job.done += ran;
    job.finished.wait(lock, [&] { return job.done == job.bands; });
    // A worker may not have seen the job yet: it must not find it after it is gone.
    auto& jobs = m_pImpl->jobs;
    jobs.erase(std::remove(jobs.begin(), jobs.end(), &job), jobs.end());
}

void RunInBands(int rows, const std::function<void(int, int)>& fn)
{
    CBandPool::Instance().Run(rows, 16, fn);
}
