#pragma once

#include "platform/progressscale.h"
#include "render/framesink.h"
#include "render/yuvconvert.h"

#include <cstdint>
#include <functional>
#include <vector>

// The encoder module's EncOneFrame (of one video): one planar YUV 4:2:0 frame; 0 = accepted.
using EncOneFrameFn = std::function<int(unsigned char* yuv)>;
// The module's in-place encode: it takes the frame, and calls release(opaque, frame) once when it no
// longer reads it, whatever its result.
using FrameReleaseFn = void (*)(void* opaque, unsigned char* frame);
using EncHeldFrameFn = std::function<int(unsigned char* yuv, FrameReleaseFn release, void* opaque)>;
// Progress of this slideshow, 0..kProgressMax, with the caller's user pointer.
using EncodeProgressFn = void (*)(int progress, void* user);

// Encode mode: each frame is locked as 24-bit BGR rows and converted to planar YUV 4:2:0 (the bytes
// of the bottom-up form, without the flipped copy; in bands), handed to EncOneFrame; then the progress moves
// one step. The buffers are made once, when the sink is built for a slideshow.
class CEncodeSink : public CFrameSink
{
public:
    // totalFrames: the slideshow's frame count from the model (the progress reaches kProgressMax there).
    CEncodeSink(int width, int height, EncOneFrameFn encode, EncodeProgressFn progress, void* user,
                int totalFrames);
    int Emit(const QImage& frame) override;
    // Prepare converts to YUV 4:2:0; Deliver encodes and moves the progress.
    size_t PreparedSize() const override { return m_pfnEncodeHeld ? m_layout.bytes : m_yuv.size(); }
    void Prepare(const QImage& frame, uint8_t* yuv) override;
    int Deliver(uint8_t* yuv) override;
    // From here on, Prepare lays frames out as the encoder works in and Deliver hands them to
    // encodeHeld, which reads them in place (Emit still goes through the copying EncOneFrame). Called
    // before a pipeline is built on the sink; layout fits the frame size.
    void EncodeInPlace(EncHeldFrameFn encodeHeld, const CYuvLayout& layout);
    bool HoldsPrepared() const override { return bool(m_pfnEncodeHeld); }
    void SetPreparedRelease(std::function<void(uint8_t*)> release) override
    {
        m_release = std::move(release);
    }

    double Progress() const { return m_dProgress; }

private:
    // Rows [first, last) of the frame as 24-bit BGR into m_rgb.
    void LockRows(const QImage& frame, int first, int last);
    void PrepareAs(const QImage& frame, const CYuvLayout& layout, uint8_t* yuv);
    static void ReleaseHeld(void* sink, unsigned char* frame);
    // The progress one frame on; 0.
    int Advance();

    int m_nWidth, m_nHeight;
    EncOneFrameFn m_pfnEncodeFrame;
    EncodeProgressFn m_pfnProgress;
    void* m_pProgressUser;
    double m_dProgress = 0;
    int m_nTotalFrames;
    long long m_nFramesDone = 0;
    std::vector<uint8_t> m_rgb; // the locked frame, top row first (the converter undoes the flip)
    std::vector<uint8_t> m_yuv;
    CYuvLayout m_layout; // where Prepare writes
    EncHeldFrameFn m_pfnEncodeHeld;
    std::function<void(uint8_t*)> m_release;
};
