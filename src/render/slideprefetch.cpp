#include "render/slideprefetch.h"

#include "render/panzoom.h"
#include "render/slideloader.h"

CSlidePrefetcher::CResult DecodeSlide(const QString& path, int effect, QSize frameSize, float pixelAspect)
{
    // The pre-scaled size depends on the effect, the frame and the file only, not on the frame count.
    CPanZoomState scratch;
    scratch.m_nFrameWidth = frameSize.width();
    scratch.m_nFrameHeight = frameSize.height();
    scratch.m_fPixelAspect = pixelAspect;
    CSlidePrefetcher::CResult result;
    result.m_bOk = LoadSlidePicture(
        path,
        [&](QSize pixels) {
            SetupPanZoom(effect, &scratch, 1, pixels);
            return QSize(scratch.m_nPictureWidth, scratch.m_nPictureHeight);
        },
        result.m_picture, result.m_filePixels);
    return result;
}

CSlidePrefetcher::CSlidePrefetcher(QSize frameSize, float pixelAspect)
    : m_frameSize(frameSize), m_fPixelAspect(pixelAspect)
{
    m_thread = std::thread([this] { Run(); });
}

CSlidePrefetcher::~CSlidePrefetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosing = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CSlidePrefetcher::Request(const QString& path, int effect)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strPath = path;
        m_nEffect = effect;
        m_bPending = true;
        m_bHave = false;
        m_result = {};
        ++m_nGeneration;
    }
    m_wake.notify_all();
}

bool CSlidePrefetcher::Take(const QString& path, int effect, CResult& result)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if ((!m_bPending && !m_bHave) || m_strPath != path || m_nEffect != effect) return false;
    m_wake.wait(lock, [this] { return m_bHave; });
    result = std::move(m_result);
    m_result = {};
    m_bHave = false;
    return true;
}

void CSlidePrefetcher::Give(const QString& path, int effect, CResult result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strPath = path;
    m_nEffect = effect;
    m_bPending = false;
    m_result = std::move(result);
    m_bHave = true;
    // A decode still running for an earlier request is dropped when it ends.
    ++m_nGeneration;
}

void CSlidePrefetcher::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bClosing || m_bPending; });
        if (m_bClosing) return;
        const QString path = m_strPath;
        const int effect = m_nEffect;
        const unsigned generation = m_nGeneration;
        lock.unlock();
        CResult result = DecodeSlide(path, effect, m_frameSize, m_fPixelAspect);
        lock.lock();
        // A newer request replaces this decode.
        if (generation != m_nGeneration) continue;
        m_bPending = false;
        m_result = std::move(result);
        m_bHave = true;
        m_wake.notify_all();
    }
}
