#pragma once

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Where finished frames go. One sink per render mode: the previews (paced into a window image), the
// encoder (YUV 4:2:0 to EncOneFrame); the tests and benchmarks bring their own. Every
// call comes from one thread at a time (the render's, or a pipeline's for Deliver and Emit).
class CFrameSink
{
public:
    virtual ~CFrameSink() = default;
    // One finished frame of the sequence: 0, or the encoder's nonzero result.
    virtual int Emit(const QImage& frame) = 0;
    // A frame shown outside the paced sequence (the first picture of a transition preview).
    virtual void Present(const QImage& frame) { (void)frame; }
    // The pacing clock starts again from now.
    virtual void RestartClock() {}

    // A sink may split Emit in two, so that a pipeline can run the halves on two threads: Prepare
    // (the frame's conversion into PreparedSize bytes) and Deliver (the rest, in frame order).
    // PreparedSize 0: no split.
    virtual size_t PreparedSize() const { return 0; }
    virtual void Prepare(const QImage& frame, uint8_t* prepared) { (void)frame, (void)prepared; }
    virtual int Deliver(uint8_t* prepared)
    {
        (void)prepared;
        return 0;
    }
    // A split sink may go on reading the prepared bytes after Deliver returns (an encoder taking the
    // frame in place): it holds them until it calls the release the pipeline set, once for every
    // Deliver, on the thread of that or a later Deliver, or of whoever ends the encode.
    virtual bool HoldsPrepared() const { return false; }
    virtual void SetPreparedRelease(std::function<void(uint8_t*)> release) { (void)release; }
};

// The previews: frames are paced to the frame interval (1000 / PreviewFps ms, 33 at 30 fps) and drawn
// source-over into the window image, whose transparent-free content stays where a frame is
// transparent. The window reads the image through CopyWindowImage and is told by notify.
class CPreviewSink : public CFrameSink
{
public:
    CPreviewSink(int width, int height, int frameRateIndex, std::function<void()> notify = {});
    int Emit(const QImage& frame) override;
    void Present(const QImage& frame) override;
    void RestartClock() override;

    int FrameInterval() const { return m_nFrameInterval; }
    QImage CopyWindowImage() const;

private:
    void Draw(const QImage& frame);

    int m_nFrameInterval;
    std::chrono::steady_clock::time_point m_lastTick;
    mutable std::mutex m_mutex;
    QImage m_window;
    std::function<void()> m_notify;
};
