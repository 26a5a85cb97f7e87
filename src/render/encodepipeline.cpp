#include "render/encodepipeline.h"

#include <cstring>

CEncodePipeline::CEncodePipeline(CFrameSink& target, int width, int height, QImage::Format format, int depth)
    : m_target(target)
{
    const size_t prepared = target.PreparedSize();
    for (int i = 0; i < depth; ++i) {
        if (prepared)
            m_prepared.emplace_back(prepared);
        else
            m_slots.emplace_back(width, height, format);
        m_free.push_back(i);
    }
    m_thread = std::thread([this] { Run(); });
}

CEncodePipeline::~CEncodePipeline()
{
    Finish();
}

int CEncodePipeline::Emit(const QImage& frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_free.empty() || m_nResult != 0; });
    if (m_nResult != 0) return m_nResult;
    const int slot = m_free.back();
    m_free.pop_back();
    lock.unlock();
    if (!m_prepared.empty()) {
        m_target.Prepare(frame, m_prepared[size_t(slot)].data());
        lock.lock();
        m_queued.push_back(slot);
        m_wake.notify_all();
        return 0;
    }
    QImage& copy = m_slots[size_t(slot)];
    if (frame.format() == copy.format() && frame.size() == copy.size() &&
        frame.bytesPerLine() == copy.bytesPerLine())
        std::memcpy(copy.bits(), frame.constBits(), size_t(frame.sizeInBytes()));
    else
        copy = frame.convertToFormat(copy.format()).copy(0, 0, copy.width(), copy.height());
    lock.lock();
    m_queued.push_back(slot);
    m_wake.notify_all();
    return 0;
}

void CEncodePipeline::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_queued.empty() || m_bFinish; });
        if (m_queued.empty()) return;
        const int slot = m_queued.front();
        m_queued.pop_front();
        int r = m_nResult;
        if (r == 0) {
            // Once the target has failed, the frames still queued are dropped.
            m_bBusy = true;
            lock.unlock();
            r = m_prepared.empty() ? m_target.Emit(m_slots[size_t(slot)])
                                   : m_target.Deliver(m_prepared[size_t(slot)].data());
            lock.lock();
            m_bBusy = false;
            if (m_nResult == 0) m_nResult = r;
        }
        m_free.push_back(slot);
        m_wake.notify_all();
    }
}

int CEncodePipeline::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_queued.empty() && !m_bBusy; });
    m_bFinish = true;
    m_wake.notify_all();
    lock.unlock();
    if (m_thread.joinable()) m_thread.join();
    return m_nResult;
}
