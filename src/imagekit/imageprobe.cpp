#include "imagekit/imageprobe.h"

#include <algorithm>
#include <system_error>

namespace {
// Threads take runs of paths in turn, so that a slow disk or a large file holds up only its own.
constexpr qsizetype kRun = 64;
constexpr unsigned kMostThreads = 8;
} // namespace

CImageProbeBatch::CImageProbeBatch(QStringList paths)
    : m_paths(std::move(paths)), m_probes(size_t(m_paths.size())),
      m_done(std::make_unique<std::atomic<bool>[]>(size_t(m_paths.size())))
{
    const unsigned runs = unsigned((m_paths.size() + kRun - 1) / kRun);
    if (runs < 2) return; // Take looks at a handful itself
    const unsigned threads =
        std::min({std::max(std::thread::hardware_concurrency(), 1u), kMostThreads, runs});
    m_threads.reserve(threads);
    try {
        for (unsigned t = 0; t < threads; ++t)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed) && ProbeNextRun()) {
                }
            });
    } catch (const std::system_error&) {
        // Fewer workers, or none: Take does what is left.
    }
}

CImageProbeBatch::~CImageProbeBatch()
{
    m_stop = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

bool CImageProbeBatch::ProbeNextRun()
{
    const qsizetype from = m_next.fetch_add(kRun);
    if (from >= m_paths.size()) return false;
    const qsizetype to = std::min(from + kRun, m_paths.size());
    for (qsizetype i = from; i < to && !m_stop.load(std::memory_order_relaxed); ++i) {
        ProbeImageFile(m_paths[i], m_probes[size_t(i)]);
        m_done[size_t(i)].store(true, std::memory_order_release);
    }
    // Taken and dropped so that a Take about to wait cannot miss the wake-up.
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_runDone.notify_all();
    return true;
}

CImageFileProbe CImageProbeBatch::Take(qsizetype index)
{
    std::atomic<bool>& done = m_done[size_t(index)];
    while (!done.load(std::memory_order_acquire)) {
        if (ProbeNextRun()) continue;
        // Every run is claimed: the one holding index is in a worker's hands.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_runDone.wait(lock, [&] { return done.load(std::memory_order_acquire); });
    }
    return std::move(m_probes[size_t(index)]);
}
