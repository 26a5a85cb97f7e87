#pragma once

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CAutoResetEvent;

// Where finished frames go. One sink per render mode: the previews (paced into a window image), the
// encoder (YUV 4:2:0 to EncOneFrame) and the recording sink of the tests and the benchmark. Every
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
};

// Keeps what it is given, for tests: the count, a hash of every frame and, when asked, the frames.
// It can also set a stop event or fail like an encoder after a given number of frames.
class CRecordingSink : public CFrameSink
{
public:
    explicit CRecordingSink(bool keepFrames = false) : m_bKeepFrames(keepFrames) {}
    int Emit(const QImage& frame) override;
    void Present(const QImage& frame) override;

    // After frame number count (1-based) has been emitted, event is set.
    void SetStopAfter(int count, CAutoResetEvent* event);
    // Frame number count (1-based) returns value instead of 0.
    void SetFailAt(int count, int value);

    int Count() const { return m_nCount; }
    int PresentCount() const { return m_nPresented; }
    const std::vector<QImage>& Frames() const { return m_frames; }
    const std::vector<uint64_t>& Hashes() const { return m_hashes; }
    const QImage& LastPresented() const { return m_presented; }

private:
    bool m_bKeepFrames;
    int m_nCount = 0;
    int m_nPresented = 0;
    int m_nStopAt = -1;
    CAutoResetEvent* m_pStopEvent = nullptr;
    int m_nFailAt = -1;
    int m_nFailValue = 0;
    std::vector<QImage> m_frames;
    std::vector<uint64_t> m_hashes;
    QImage m_presented;
};

// The previews: frames are paced to the frame interval (40 ms at 25 fps, else 33 ms) and drawn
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

// 64-bit FNV-1a over the visible pixels (alpha ignored), to compare frames cheaply.
uint64_t HashFrame(const QImage& frame);
