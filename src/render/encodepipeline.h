#pragma once

#include "render/framesink.h"

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Lets the render compose the next frames while the previous ones are encoded: each frame is
// copied (or, when the target splits its work, prepared on the caller's thread) into one of the
// slots and handed to the target sink on a thread of its own.
// The queue is deep enough to carry the surplus of cheap still frames into the dearer transitions,
// within kQueueBytes; slots are made only when the render gets that far ahead. Each side is woken
// only when the other has a batch for it (or at the end), not for every frame.
// A target that holds the prepared bytes after Deliver (an encoder reading frames in place) gets
// them from slots that stay its own until it releases them; it must release every one before the
// pipeline goes. Should it hold every slot and want more frames before it lets one go, a slot is
// made beyond the depth.
// After the target's first nonzero result no further frame reaches it, and every later Emit
// returns that result, so the render stops within the pipeline's depth. The target is called on
// the pipeline's thread only, in frame order.
class CEncodePipeline : public CFrameSink
{
public:
    // What the slots may hold together at most; a frame of 720x480 YUV 4:2:0 takes 506 KiB.
    static constexpr size_t kQueueBytes = size_t(24) << 20;
    static constexpr int kMaxDepth = 48;

    // depth 0: as many slots as queueBytes holds (at least 3, at most kMaxDepth); several encodes at
    // once each take a share of kQueueBytes.
    CEncodePipeline(CFrameSink& target, int width, int height, QImage::Format format, int depth = 0,
                    size_t queueBytes = kQueueBytes);
    ~CEncodePipeline() override;
    CEncodePipeline(const CEncodePipeline&) = delete;
    CEncodePipeline& operator=(const CEncodePipeline&) = delete;

    // 0, or the target's first nonzero result so far.
    int Emit(const QImage& frame) override;
    // Waits until every frame has gone through; the target's first nonzero result, or 0.
    int Finish();
    // A stopped render: the frames still queued are dropped but one (the one the target holds, or the
    // oldest queued), so the encode ends within a frame.
    int Cancel();

    int Depth() const { return m_nDepth; }
    // Slots made so far (they stay until the pipeline goes).
    int SlotsMade() const;

private:
    void Run();
    // A free slot, or -1 after the target's failure with none free.
    int TakeSlot(std::unique_lock<std::mutex>& lock);
    void Queue(int slot);
    void Released(uint8_t* prepared);
    // The target holds every slot it got and the render may take fewer than a batch.
    bool TargetIdle() const { return m_bHeld && m_queued.empty() && !m_bBusy; }
    void WakeRender();

    struct CFreeBytes
    {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using CAlignedBytes = std::unique_ptr<uint8_t, CFreeBytes>;

    CFrameSink& m_target;
    const int m_nWidth, m_nHeight;
    const QImage::Format m_format;
    const size_t m_nPrepared; // the target's PreparedSize
    const bool m_bHeld;       // the target holds what it was delivered until it releases it
    int m_nDepth;
    int m_nBatch;                          // frames a waiting side is woken for
    std::vector<QImage> m_slots;           // copies of the frames, or
    std::vector<CAlignedBytes> m_prepared; // what the target's Prepare made of them (64-byte aligned)
    std::vector<int> m_free;               // slot indices the render may fill
    std::deque<int> m_queued;              // slot indices waiting for the target
    mutable std::mutex m_mutex;
    std::condition_variable m_renderWake;  // a batch of slots is free, or the target failed
    std::condition_variable m_encoderWake; // a batch of frames is queued, or the end
    bool m_bRenderWaiting = false, m_bEncoderWaiting = false;
    int m_nResult = 0;
    bool m_bBusy = false; // the target holds a slot
    bool m_bFinish = false;
    std::thread m_thread;
};
