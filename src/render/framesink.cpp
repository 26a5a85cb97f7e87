/*
 * Draws preview frames into one window image. Emit first sleeps out what is left of the frame
 * interval, while Present draws at once, and both restart the clock. The mutex covers the image
 * alone, not the clock.
 */
#include "render/framesink.h"
#include "render/rendercontext.h"

#include <QPainter>
#include <thread>

CPreviewSink::CPreviewSink(int width, int height, int frameRateIndex, std::function<void()> notify)
    : m_nFrameInterval(1000 / PreviewFps(frameRateIndex)), m_lastTick(std::chrono::steady_clock::now()),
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
    // Read after the sleep, so a late frame moves the schedule on and later frames do not rush to
    // catch up.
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
    // Runs after the lock is released, because a callback that calls CopyWindowImage on this
    // thread would otherwise block on the mutex.
    if (m_notify) m_notify();
}

QImage CPreviewSink::CopyWindowImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A deep copy, so later draws cannot change the pixels the caller holds.
    return m_window.copy();
}
