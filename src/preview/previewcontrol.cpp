#include "preview/previewcontrol.h"

#include "platform/handoffsync.h"

#include "messages/posting.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "model/transitionparam.h"
#include "platform/crtrand.h"
#include "preview/previewarea.h"
#include "preview/previewargs.h"
#include "preview/previewrun.h"
#include "render/encodesnapshot.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <functional>
#include <thread>
#include <utility>

namespace {

// The one preview and its thread; UI thread only. A stop only asks the thread to stop: the
// preview ends in the handler of the thread's end (or at once when the thread is seen to have
// ended already), and a start asked meanwhile waits for that end, so there is never a second thread.
struct CPreviewSlot
{
    std::shared_ptr<CPreviewRun> m_pRun;
    std::thread m_thread;
    bool m_bStopping = false;
    std::function<void()> m_pendingStart;
    std::unique_ptr<CPreviewReporter> m_pReporter; // made on the UI thread with the first preview

    ~CPreviewSlot() { JoinPreviewThread(); }
    void JoinPreviewThread()
    {
        // A program that ends with a preview still playing: it stops after its current frame.
        m_pendingStart = nullptr;
        if (m_pRun) m_pRun->RequestStop();
        if (m_thread.joinable()) m_thread.join();
    }
};
CPreviewSlot g_preview;

// Ends the current preview: the thread has ended (or the program is ending and it was told to stop).
void EndCurrentPreview()
{
    std::shared_ptr<CPreviewRun> run = std::move(g_preview.m_pRun);
    g_preview.m_pRun.reset();
    g_preview.m_bStopping = false;
    if (g_preview.m_thread.joinable()) g_preview.m_thread.join();
    if (!run) return;
    if (run->m_pArea) run->m_pArea->EndPreviewFrames(run->m_pFrames);
}

// After an end: the start that waited for it.
void RunPendingStart()
{
    if (g_preview.m_pRun || !g_preview.m_pendingStart) return;
    std::exchange(g_preview.m_pendingStart, nullptr)();
}

// A thread that has ended but whose end has not arrived yet is ended here; true when no preview
// remains.
bool EndIfThreadEnded()
{
    if (g_preview.m_pRun && g_preview.m_pRun->m_bEnded) EndCurrentPreview();
    return !g_preview.m_pRun;
}

// The one reporter of every preview thread, its signals handled on the UI thread.
CPreviewReporter* Reporter()
{
    if (g_preview.m_pReporter) return g_preview.m_pReporter.get();
    g_preview.m_pReporter = std::make_unique<CPreviewReporter>();
    CPreviewReporter* reporter = g_preview.m_pReporter.get();
    QObject::connect(
        reporter, &CPreviewReporter::WaitCursor, reporter,
        [](bool on) {
            HandoffArrived();
            if (on)
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            else
                QGuiApplication::restoreOverrideCursor();
        },
        Qt::QueuedConnection);
    QObject::connect(
        reporter, &CPreviewReporter::MusicEnded, reporter,
        [] {
            HandoffArrived();
            SendStopAudioPreview();
        },
        Qt::QueuedConnection);
    QObject::connect(reporter, &CPreviewReporter::ThreadEnded, reporter, &PreviewThreadEnded,
                     Qt::QueuedConnection);
    return reporter;
}

std::shared_ptr<CPreviewRun> NewRun(CPreviewArea* area, QSize frameSize, int frameRateIndex,
                                    uint32_t background)
{
    auto run = std::make_shared<CPreviewRun>();
    run->m_frameSize = frameSize;
    run->m_nFrameRateIndex = frameRateIndex;
    run->m_clrBackground = background;
    run->m_pReporter = Reporter();
    run->m_pArea = area;
    if (area) {
        run->m_seed = area->StillView();
        run->m_pFrames = area->BeginPreviewFrames();
    }
    return run;
}

template <class Proc, class Request>
void StartThread(std::shared_ptr<CPreviewRun> run, Proc proc, Request request)
{
    g_preview.m_pRun = run;
    CountPreviewThread();
    g_preview.m_thread = std::thread(proc, std::move(run), std::move(request));
}

// The request's copy for the thread: the transition object is read here, on the UI thread.
CTransitionPreviewRequest TransitionRequestOf(const CTransitionPreviewArgs& args)
{
    CTransitionPreviewRequest request;
    request.m_nFrameRateIndex = args.m_nFrameRateIndex;
    request.m_nAspectRatio = args.m_nAspectRatio;
    request.m_strFirstPicture = args.m_strFirstPicture;
    request.m_strSecondPicture = args.m_strSecondPicture;
    request.m_nSingleEffect = args.m_nSingleEffect;
    request.m_nStillTime = args.m_nStillTime;
    request.m_transition = MakeRenderTransition(args.m_pTransition);
    request.m_nTransitionTime = args.m_nTransitionTime;
    request.m_clrBackground = args.m_clrBackground;
    return request;
}

} // namespace

void PreviewThreadEnded(const std::shared_ptr<CPreviewRun>& run)
{
    HandoffArrived();
    // The end of a preview that was already ended is old news.
    if (!run || run != g_preview.m_pRun) return;
    EndCurrentPreview();
    RunPendingStart();
}

bool IsPreviewRunning()
{
    return (g_preview.m_pRun != nullptr && !g_preview.m_bStopping) || g_preview.m_pendingStart;
}

bool IsPreviewStopping()
{
    return g_preview.m_bStopping;
}

bool IsPreviewStartPending()
{
    return bool(g_preview.m_pendingStart);
}

void StopPreview()
{
    // A stop also drops a start that waits for the end of the previous preview.
    g_preview.m_pendingStart = nullptr;
    if (!g_preview.m_pRun || g_preview.m_bStopping) return;
    g_preview.m_bStopping = true;
    const std::shared_ptr<CPreviewRun> run = g_preview.m_pRun;
    run->RequestStop();
    // The area takes no more frames and shows its still at once; the rest waits for the end.
    if (run->m_pArea) run->m_pArea->EndPreviewFrames(run->m_pFrames);
    EndIfThreadEnded();
}

void JoinPreview()
{
    g_preview.JoinPreviewThread();
    if (g_preview.m_pRun) EndCurrentPreview();
}

void StopSlideshowPreview(CProjectDocument& document)
{
    document.StopMusicPreview();
    StopPreview();
}

namespace {

// Starts now when no preview runs; else stops it and starts when its end arrives.
int StartOrDefer(std::function<void()> start)
{
    StopPreview();
    if (EndIfThreadEnded()) {
        start();
        return 0;
    }
    g_preview.m_pendingStart = std::move(start);
    return 0;
}

// A draw scaled over the motion effects, not PickImageEffect's: only the top value gives "none".
int ScaledPreviewEffect(int r)
{
    const int index = r * kMotionEffectCount / kRandMax;
    return index < kMotionEffectCount ? DrawnImageEffect(IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE, index)
                                      : kImageEffectNone;
}

} // namespace

int StartTransitionPreview(CTransitionPreviewArgs* args)
{
    if (!args) return 1;
    // The random effect is drawn here and stays in the request; the thread only gets a copy.
    if (args->m_nSingleEffect == kImageEffectRandom) args->m_nSingleEffect = ScaledPreviewEffect(Rand());
    const QSize size(CPreviewArea::kWidth,
                     args->m_nAspectRatio == 1 ? CPreviewArea::kWideHeight : CPreviewArea::kHeight);
    // The request is copied now: the caller's arguments may change or go before the start.
    return StartOrDefer([request = TransitionRequestOf(*args), area = QPointer<CPreviewArea>(args->m_pArea),
                         hadArea = args->m_pArea != nullptr, size, rate = args->m_nFrameRateIndex,
                         background = args->m_clrBackground]() mutable {
        if (hadArea && !area) return; // its window closed while the start waited
        auto run = NewRun(area, size, rate, background);
        StartThread(std::move(run), TransitionPreviewThread, std::move(request));
    });
}

int BeginSlideshowPreview(CSlideshowPreviewArgs* args)
{
    if (!args || !args->m_pSlideshow) return 1;
    CProjectDocument* document = args->m_pDocument;
    if (document) document->StopMusicPreview();
    return StartOrDefer([slideshow = MakeRenderSlideshow(*args->m_pSlideshow), document,
                         area = QPointer<CPreviewArea>(args->m_pArea), hadArea = args->m_pArea != nullptr,
                         size = QSize(args->m_nWidth, args->m_nHeight), rate = args->m_nFrameRateIndex,
                         background = args->m_clrBackground]() mutable {
        if (hadArea && !area) return;
        // The project's music belongs to slideshow 0, whatever slideshow is previewed.
        if (const CSlideshow* first = document ? document->GetSlideshow(0) : nullptr)
            document->StartMusicPreview(first->m_audioFiles);
        auto run = NewRun(area, size, rate, background);
        StartThread(std::move(run), SlideshowPreviewThread, std::move(slideshow));
    });
}
