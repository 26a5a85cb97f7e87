#include "render/encodesink.h"

#include "render/bandpool.h"
#include "render/yuvconvert.h"

#include <algorithm>
#include <utility>

CEncodeSink::CEncodeSink(int width, int height, EncOneFrameFn encode, EncodeProgressFn progress, void* user,
                         int totalFrames)
    : m_nWidth(width), m_nHeight(height), m_pfnEncodeFrame(std::move(encode)), m_pfnProgress(progress),
      m_pProgressUser(user), m_nTotalFrames(std::max(totalFrames, 0)), m_rgb(size_t(width) * height * 3 + 16),
      m_yuv(size_t(width) * height * 3 / 2), m_layout(CYuvLayout::Packed(width, height))
{
}

void CEncodeSink::EncodeInPlace(EncHeldFrameFn encodeHeld, const CYuvLayout& layout)
{
    if (!layout.Fits(m_nWidth, m_nHeight)) return;
    m_pfnEncodeHeld = std::move(encodeHeld);
    m_layout = layout;
}

void CEncodeSink::ReleaseHeld(void* sink, unsigned char* frame)
{
    const CEncodeSink* self = static_cast<const CEncodeSink*>(sink);
    if (self->m_release) self->m_release(frame);
}

void CEncodeSink::LockRows(const QImage& frame, int first, int last)
{
    const int w = std::min(m_nWidth, frame.width()), h = std::min(last, frame.height());
    for (int y = first; y < h; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
        uint8_t* d = m_rgb.data() + size_t(y) * m_nWidth * 3;
        for (int x = 0; x < w; ++x, d += 3) {
            const uint32_t p = s[x];
            d[0] = uint8_t(p);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p >> 16);
        }
    }
}

int CEncodeSink::Emit(const QImage& frame)
{
    PrepareAs(frame, CYuvLayout::Packed(m_nWidth, m_nHeight), m_yuv.data());
    const int r = m_pfnEncodeFrame ? m_pfnEncodeFrame(m_yuv.data()) : 0;
    return r != 0 ? r : Advance();
}

void CEncodeSink::Prepare(const QImage& frame, uint8_t* yuv)
{
    PrepareAs(frame, m_layout, yuv);
}

void CEncodeSink::PrepareAs(const QImage& frame, const CYuvLayout& layout, uint8_t* yuv)
{
    // A 32-bit frame of the sink's size straight from its rows, on this thread: the vector loops
    // take a fifth of a millisecond for a DVD frame, less than waking the band workers costs. Anything
    // else in bands of row pairs (the chroma rows are shared by two) through the locked BGR copy.
    const QImage::Format f = frame.format();
    if ((f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
         f == QImage::Format_ARGB32_Premultiplied) &&
        frame.width() == m_nWidth && frame.height() >= m_nHeight) {
        ConvertBgraRowsToYuv(frame.constBits(), int(frame.bytesPerLine()), m_nWidth, m_nHeight, 0, m_nHeight,
                             layout, yuv);
        return;
    }
    const bool packed = layout == CYuvLayout::Packed(m_nWidth, m_nHeight);
    uint8_t* out = packed ? yuv : m_yuv.data();
    RunInBands(m_nHeight / 2, [&](int first, int last) {
        LockRows(frame, 2 * first, 2 * last);
        ConvertBgrRowsToYv12(m_rgb.data(), m_nWidth, m_nHeight, 2 * first, 2 * last, out);
    });
    if (!packed) CopyPackedYuv(out, m_nWidth, m_nHeight, layout, yuv);
}

int CEncodeSink::Deliver(uint8_t* yuv)
{
    const int r = m_pfnEncodeHeld    ? m_pfnEncodeHeld(yuv, &CEncodeSink::ReleaseHeld, this)
                  : m_pfnEncodeFrame ? m_pfnEncodeFrame(yuv)
                                     : 0;
    return r != 0 ? r : Advance();
}

int CEncodeSink::Advance()
{
    // From the frame number, not summed steps: the last frame gives kProgressMax exactly.
    ++m_nFramesDone;
    if (m_nTotalFrames > 0)
        m_dProgress = double(kProgressMax) * double(m_nFramesDone) / double(m_nTotalFrames);
    if (m_pfnProgress)
        m_pfnProgress(int(std::clamp(m_dProgress, 0.0, double(kProgressMax))), m_pProgressUser);
    return 0;
}
