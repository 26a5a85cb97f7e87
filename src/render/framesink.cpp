#include "render/framesink.h"

#include "platform/autoevent.h"

#include <QPainter>
#include <thread>

uint64_t HashFrame(const QImage& frame)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < frame.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            h ^= row[x] & 0xffffffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

int CRecordingSink::Emit(const QImage& frame)
{
    ++m_nCount;
    m_hashes.push_back(HashFrame(frame));
    if (m_bKeepFrames) m_frames.push_back(frame.copy());
    if (m_nCount == m_nStopAt && m_pStopEvent) m_pStopEvent->Set();
    return m_nCount == m_nFailAt ? m_nFailValue : 0;
}

void CRecordingSink::Present(const QImage& frame)
{
    ++m_nPresented;
    m_presented = frame.copy();
}

void CRecordingSink::SetStopAfter(int count, CAutoResetEvent* event)
{
    m_nStopAt = count;
    m_pStopEvent = event;
}

void CRecordingSink::SetFailAt(int count, int value)
{
    m_nFailAt = count;
    m_nFailValue = value;
}

CPreviewSink::CPreviewSink(int width, int height, int frameRateIndex, std::function<void()> notify)
    : m_nFrameInterval(frameRateIndex == 1 ? 40 : 33), m_lastTick(std::chrono::steady_clock::now()),
      m_window(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied),
      m_notify(std::move(notify))
{
    m_window.fill(0xff000000u);
}

int CPreviewSink::Emit(const QImage& frame)
{
    const auto interval = std::chrono::milliseconds(m_nFrameInterval);
    const auto elapsed = std::chrono::steady_clock::now() - m_lastTick;
    if (elapsed < interval) std::this_thread::sleep_for(interval - elapsed);
    m_lastTick = std::chrono::steady_clock::now();
    Draw(frame);
    return 0;
}

void CPreviewSink::Present(const QImage& frame)
{
    m_lastTick = std::chrono::steady_clock::now();
    Draw(frame);
}

void CPreviewSink::RestartClock()
{
    m_lastTick = std::chrono::steady_clock::now();
}

void CPreviewSink::Draw(const QImage& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QPainter painter(&m_window);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, frame);
    }
    if (m_notify) m_notify();
}

QImage CPreviewSink::CopyWindowImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_window.copy();
}
