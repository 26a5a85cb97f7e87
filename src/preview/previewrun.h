#pragma once

#include "platform/autoevent.h"
#include "platform/stoptoken.h"
#include "preview/previewhandoff.h"
#include "render/rendertypes.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <atomic>
#include <memory>

class CPreviewArea;

// One preview, shared by the UI thread and its preview thread. The thread reads only its own
// copies (request, slideshow, seed); it sets the end flag, and nothing
// else. The UI side alone ends the preview (PreviewThreadEnded), so no event is ever closed under
// a waiter.
struct CPreviewRun
{
    CStopToken m_stop;
    CAutoResetEvent m_wake; // ends the thread's waits early when a stop is asked
    void RequestStop()
    {
        m_stop.RequestStop();
        m_wake.Set();
    }
    std::atomic<bool> m_bEnded{false};
    std::atomic<int> m_nResult{0};
    std::shared_ptr<CPreviewFrameHandoff> m_pFrames;
    QImage m_seed; // what the area showed when the preview started
    QSize m_frameSize;
    CPreviewReporter* m_pReporter = nullptr; // outlives every preview thread
    int m_nFrameRateIndex = 0;
    uint32_t m_clrBackground = 0xFF000000;
    // UI thread only.
    QPointer<CPreviewArea> m_pArea;
};

// Thread procedures; each ends by telling the UI thread through the run's reporter.
void TransitionPreviewThread(std::shared_ptr<CPreviewRun> run, CTransitionPreviewRequest request);
void SlideshowPreviewThread(std::shared_ptr<CPreviewRun> run, CRenderSlideshow slideshow);

// UI thread, before a preview thread is made: counts it until it ends.
void CountPreviewThread();

// UI thread: the thread of run has ended (queued from the thread).
void PreviewThreadEnded(const std::shared_ptr<CPreviewRun>& run);
