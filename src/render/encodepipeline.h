#pragma once

#include "render/framesink.h"

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Lets the render compose the next frames while the previous ones are encoded: each frame is
// copied (or, when the target splits its work, prepared on the caller's thread) into one of a few
// slots and handed to the target sink on a thread of its own.
// After the target's first nonzero result no further frame reaches it, and every later Emit
// returns that result, so the render stops within the pipeline's depth. The target is called on
// the pipeline's thread only, in frame order.
class CEncodePipeline : public CFrameSink
{
public:
    CEncodePipeline(CFrameSink& target, int width, int height, QImage::Format format, int depth = 3);
    ~CEncodePipeline() override;
    CEncodePipeline(const CEncodePipeline&) = delete;
    CEncodePipeline& operator=(const CEncodePipeline&) = delete;

    // 0, or the target's first nonzero result so far.
    int Emit(const QImage& frame) override;
    // Waits until every frame has gone through; the target's first nonzero result, or 0.
    int Finish();

private:
    void Run();

    CFrameSink& m_target;
    std::vector<QImage> m_slots;                  // copies of the frames, or
    std::vector<std::vector<uint8_t>> m_prepared; // what the target's Prepare made of them
    std::vector<int> m_free;                      // slot indices the render may fill
    std::deque<int> m_queued;                     // slot indices waiting for the target
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_nResult = 0;
    bool m_bBusy = false; // the target holds a slot
    bool m_bFinish = false;
    std::thread m_thread;
};
