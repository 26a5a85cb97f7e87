// The two preview threads: the frame pipeline in its paced preview modes, into a frame hand-off.
#include "preview/previewcontrol.h"

#include "platform/handoffsync.h"
#include "preview/previewhandoff.h"
#include "preview/previewrun.h"
#include "render/framesink.h"
#include "render/rendercontext.h"

#include <atomic>

namespace {

std::atomic<int> g_nThreads{0};
std::atomic<int> g_nPeakThreads{0};

// Tells the UI thread at the thread's end, whatever the end, and uncounts the thread.
class CThreadScope
{
public:
    explicit CThreadScope(std::shared_ptr<CPreviewRun> run) : m_pRun(std::move(run)) {}
    ~CThreadScope()
    {
        m_pRun->m_bEnded = true;
        HandoffPosted();
        if (m_pRun->m_pReporter) emit m_pRun->m_pReporter->ThreadEnded(m_pRun);
        --g_nThreads;
    }
    CThreadScope(const CThreadScope&) = delete;
    CThreadScope& operator=(const CThreadScope&) = delete;

private:
    std::shared_ptr<CPreviewRun> m_pRun;
};

// The paced preview sink whose window image starts as the area showed it; every shown frame goes
// to the area's hand-off.
class CHandoffPreviewSink
{
public:
    explicit CHandoffPreviewSink(const CPreviewRun& run)
        : m_sink(run.m_frameSize.width(), run.m_frameSize.height(), run.m_nFrameRateIndex,
                 [this] { Forward(); }),
          m_pFrames(run.m_pFrames)
    {
        if (!run.m_seed.isNull()) m_sink.Present(run.m_seed);
        m_bSeeded = true;
    }
    CFrameSink* Sink() { return &m_sink; }

private:
    void Forward()
    {
        if (m_bSeeded && m_pFrames) m_pFrames->Put(m_sink.CopyWindowImage());
    }

    CPreviewSink m_sink;
    std::shared_ptr<CPreviewFrameHandoff> m_pFrames;
    bool m_bSeeded = false;
};

} // namespace

void CountPreviewThread()
{
    const int now = ++g_nThreads;
    int peak = g_nPeakThreads.load();
    while (now > peak && !g_nPeakThreads.compare_exchange_weak(peak, now)) {
    }
}

int PreviewThreadCount()
{
    return g_nThreads.load();
}

int PeakPreviewThreadCount()
{
    return g_nPeakThreads.load();
}

void TransitionPreviewThread(std::shared_ptr<CPreviewRun> run, CTransitionPreviewRequest request)
{
    CThreadScope scope(run);
    CHandoffPreviewSink sink(*run);
    CRenderSession session(kRenderTransitionPreview, run->m_frameSize.width(), run->m_frameSize.height(),
                           sink.Sink(), &run->m_stop, run->m_clrBackground);
    session.Context().m_pPreview = &request;
    // The opening shows the first picture, and again after the transition, whatever its end.
    run->m_nResult = RenderTransitionPreview(session.Context());
}

void SlideshowPreviewThread(std::shared_ptr<CPreviewRun> run, CRenderSlideshow slideshow)
{
    CThreadScope scope(run);
    // One second under the wait cursor before the slideshow plays; a stop ends the wait.
    CPreviewReporter* reporter = run->m_pReporter;
    HandoffPosted();
    if (reporter) emit reporter->WaitCursor(true);
    run->m_wake.Wait(1000);
    const bool stopped = run->m_stop.IsStopRequested();
    HandoffPosted();
    if (reporter) emit reporter->WaitCursor(false);
    int result = kRunStopped;
    if (!stopped) {
        CHandoffPreviewSink sink(*run);
        CRenderSession session(kRenderSlideshowPreview, run->m_frameSize.width(), run->m_frameSize.height(),
                               sink.Sink(), &run->m_stop, run->m_clrBackground);
        session.Context().m_pSlideshow = &slideshow;
        // Ends with the closing still (the first picture), whatever the result.
        result = RenderSlideshow(session.Context(), PreviewFps(run->m_nFrameRateIndex));
    }
    run->m_nResult = result;
    // The music stops at every end.
    HandoffPosted();
    if (reporter) emit reporter->MusicEnded();
}
