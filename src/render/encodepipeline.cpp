/*
 * Runs a bounded queue between the render thread, which fills slots in Emit, and one encoder
 * thread, which passes them to the target in Run. A slot index goes from m_free to the render,
 * into m_queued, to the target and back to m_free, through Run or Released. One mutex guards the
 * lists, flags and result; it is dropped while a frame is copied, prepared or encoded, when one
 * side alone owns the slot. Emit needs the thread running, so it has to come before Finish or
 * Cancel.
 */
#include "render/encodepipeline.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A 720x480 slot of 4-byte pixels is 1382400 bytes, so 24 MiB gives 18. Slots too big for the
// budget still number 3, and a depth the caller gives is not limited.
int DepthFor(size_t slotBytes, int depth, size_t queueBytes)
{
    if (depth > 0) return depth;
    const size_t fit = slotBytes ? queueBytes / slotBytes : 0;
    return int(std::clamp<size_t>(fit, 3, size_t(CEncodePipeline::kMaxDepth)));
}

} // namespace

// Members initialise in declaration order, which lets the depth use m_nPrepared and the batch use
// the depth: 48 slots make batches of 8, 18 of 3, and 3 of 1.
CEncodePipeline::CEncodePipeline(CFrameSink& target, int width, int height, QImage::Format format, int depth,
                                 size_t queueBytes)
    : m_target(target), m_nWidth(width), m_nHeight(height), m_format(format),
      m_nPrepared(target.PreparedSize()), m_bHeld(m_nPrepared && target.HoldsPrepared()),
      m_nDepth(DepthFor(m_nPrepared ? m_nPrepared : size_t(std::max(width, 1)) * std::max(height, 1) * 4,
                        depth, queueBytes)),
      m_nBatch(std::clamp(m_nDepth / 6, 1, 8))
{
    // Reserved, so that a slot made later never moves one the encoder thread is reading.
    m_slots.reserve(size_t(m_nDepth));
    m_prepared.reserve(size_t(m_nDepth));
    m_free.reserve(size_t(m_nDepth));
    // Set before the thread starts, as the first Deliver may already release its slot.
    if (m_bHeld) m_target.SetPreparedRelease([this](uint8_t* prepared) { Released(prepared); });
    m_thread = std::thread([this] { Run(); });
}

CEncodePipeline::~CEncodePipeline()
{
    Finish();
}

int CEncodePipeline::SlotsMade() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only one of the two vectors is ever filled, so the sum is the count.
    return int(m_prepared.size() + m_slots.size());
}

// Entered and left with the lock held, but dropped while allocating or waiting, so the caller must
// check m_nResult again.
int CEncodePipeline::TakeSlot(std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        const int made = int(m_prepared.size() + m_slots.size());
        // Beyond the depth only while the target holds every slot it got: it wants more frames first.
        if (m_free.empty() && (made < m_nDepth || TargetIdle())) {
            // A new slot, allocated outside the lock; only the render thread adds slots.
            lock.unlock();
            if (m_nPrepared) {
                constexpr size_t kAlign = 64;
                // aligned_alloc wants a multiple of the alignment: 100 bytes become 128.
                CAlignedBytes slot(static_cast<uint8_t*>(
                    std::aligned_alloc(kAlign, (m_nPrepared + kAlign - 1) / kAlign * kAlign)));
                if (!slot) throw std::bad_alloc();
                lock.lock();
                m_prepared.push_back(std::move(slot));
            } else {
                QImage slot(m_nWidth, m_nHeight, m_format);
                lock.lock();
                m_slots.push_back(std::move(slot));
            }
            return made;
        }
        if (!m_free.empty()) break;
        // Set before the notify, because the encoder's wait condition reads it.
        m_bRenderWaiting = true;
        // An encoder waiting for a whole batch takes what is queued: no slot is left to add more.
        if (m_bEncoderWaiting && !m_queued.empty()) m_encoderWake.notify_one();
        m_renderWake.wait(
            lock, [this] { return int(m_free.size()) >= m_nBatch || m_nResult != 0 || TargetIdle(); });
        m_bRenderWaiting = false;
        if (m_nResult != 0 && m_free.empty()) return -1;
    }
    const int slot = m_free.back();
    m_free.pop_back();
    return slot;
}

// Call with the lock held. The condition must match the wait in TakeSlot, or the render could
// sleep on.
void CEncodePipeline::WakeRender()
{
    if (m_bRenderWaiting && (int(m_free.size()) >= m_nBatch || m_nResult != 0 || TargetIdle()))
        m_renderWake.notify_one();
}

// Takes the mutex, so the target must never be called with it held.
void CEncodePipeline::Released(uint8_t* prepared)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_prepared.size(); ++i) {
        if (m_prepared[i].get() == prepared) {
            m_free.push_back(int(i));
            break;
        }
    }
    WakeRender();
}

void CEncodePipeline::Queue(int slot)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.push_back(slot);
    if (m_bEncoderWaiting && int(m_queued.size()) >= m_nBatch) m_encoderWake.notify_one();
}

int CEncodePipeline::Emit(const QImage& frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_nResult != 0) return m_nResult;
    const int slot = TakeSlot(lock);
    // The target may have failed while TakeSlot had the lock dropped. Past this check slot is
    // never -1.
    if (m_nResult != 0) {
        if (slot >= 0) m_free.push_back(slot);
        return m_nResult;
    }
    // Slots never move (reserved, or their bytes apart), and this one is the render's until it is queued.
    uint8_t* prepared = m_nPrepared ? m_prepared[size_t(slot)].get() : nullptr;
    QImage* copy = m_nPrepared ? nullptr : &m_slots[size_t(slot)];
    lock.unlock();
    if (prepared) {
        m_target.Prepare(frame, prepared);
    } else if (frame.format() == copy->format() && frame.size() == copy->size() &&
               frame.bytesPerLine() == copy->bytesPerLine()) {
        // Equal line lengths let the whole buffer, padding included, go in one copy.
        std::memcpy(copy->bits(), frame.constBits(), size_t(frame.sizeInBytes()));
    } else {
        *copy = frame.convertToFormat(copy->format()).copy(0, 0, copy->width(), copy->height());
    }
    Queue(slot);
    return 0;
}

void CEncodePipeline::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queued.empty() && !m_bFinish) {
            m_bEncoderWaiting = true;
            m_encoderWake.wait(lock, [this] {
                return int(m_queued.size()) >= m_nBatch || m_bFinish ||
                       (m_bRenderWaiting && !m_queued.empty());
            });
            m_bEncoderWaiting = false;
        }
        // The wait ends with an empty queue only on m_bFinish, so queued frames are dealt with
        // before the thread ends.
        if (m_queued.empty()) return;
        const int slot = m_queued.front();
        m_queued.pop_front();
        int r = m_nResult;
        bool held = false;
        if (r == 0) {
            // Once the target has failed, the frames still queued are dropped.
            m_bBusy = true;
            uint8_t* prepared = m_nPrepared ? m_prepared[size_t(slot)].get() : nullptr;
            const QImage* copy = m_nPrepared ? nullptr : &m_slots[size_t(slot)];
            lock.unlock();
            r = prepared ? m_target.Deliver(prepared) : m_target.Emit(*copy);
            lock.lock();
            m_bBusy = false;
            // Holds even if Deliver failed: the target has to release that slot too.
            held = m_bHeld;
            if (m_nResult == 0) m_nResult = r;
        }
        // A held slot comes back through Released.
        if (!held) m_free.push_back(slot);
        WakeRender();
    }
}

int CEncodePipeline::Finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_bFinish) {
        m_bFinish = true;
        m_encoderWake.notify_one();
    }
    lock.unlock();
    if (m_thread.joinable()) m_thread.join();
    // Needs no lock, as the only thread that writes the result has ended.
    return m_nResult;
}

int CEncodePipeline::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One frame still goes through (the one the target holds, or else the oldest queued).
        const size_t keep = m_bBusy ? 0 : std::min<size_t>(m_queued.size(), 1);
        // Drops the newest first: of 5 queued with the target idle, the oldest stays.
        while (m_queued.size() > keep) {
            m_free.push_back(m_queued.back());
            m_queued.pop_back();
        }
    }
    // Called after the block has let the mutex go, since Finish locks it again.
    return Finish();
}
