#include "render/ui/previewcontrol.h"

#include "model/projectdocument.h"
#include "model/transitionparam.h"
#include "platform/crtrand.h"
#include "platform/localloop.h"
#include "platform/posting.h"
#include "platform/usermessages.h"
#include "render/encodesnapshot.h"
#include "render/panzoom.h"
#include "render/ui/previewarea.h"
#include "render/ui/previewargs.h"
#include "render/ui/previewrun.h"

#include <QEventLoop>
#include <thread>

namespace {

// The one preview and its thread; UI thread only.
struct CPreviewSlot
{
    std::shared_ptr<CPreviewRun> m_pRun;
    std::thread m_thread;
    bool m_bStopping = false;
    QEventLoop* m_pWaitLoop = nullptr;

    ~CPreviewSlot()
    {
        // A program that ends with a preview still playing: it stops after its current frame.
        if (m_pRun) m_pRun->RequestStop();
        if (m_thread.joinable()) m_thread.join();
    }
};
CPreviewSlot g_preview;

// Ends the current preview: the thread has ended (or is about to, having been told to stop).
void EndCurrentPreview()
{
    std::shared_ptr<CPreviewRun> run = std::move(g_preview.m_pRun);
    g_preview.m_pRun.reset();
    if (g_preview.m_thread.joinable()) g_preview.m_thread.join();
    if (!run) return;
    if (run->m_pArea) run->m_pArea->EndPreviewFrames(run->m_pFrames);
    if (run->m_nResult != 2 && run->m_pOwner) PostUserMessage(run->m_pOwner, UM_PREVIEW_FINISHED);
}

std::shared_ptr<CPreviewRun> NewRun(CPreviewArea* area, QSize frameSize, int frameRateIndex,
                                    uint32_t background)
{
    auto run = std::make_shared<CPreviewRun>();
    run->m_frameSize = frameSize;
    run->m_nFrameRateIndex = frameRateIndex;
    run->m_clrBackground = background;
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
    // The end of a preview that was already ended by a stop is old news.
    if (!run || run != g_preview.m_pRun) return;
    EndCurrentPreview();
    if (g_preview.m_pWaitLoop) g_preview.m_pWaitLoop->quit();
}

bool IsPreviewRunning()
{
    return g_preview.m_pRun != nullptr;
}

bool IsPreviewStopping()
{
    return g_preview.m_bStopping;
}

void StopPreview()
{
    if (!g_preview.m_pRun || g_preview.m_bStopping) return;
    g_preview.m_bStopping = true;
    const std::shared_ptr<CPreviewRun> run = g_preview.m_pRun;
    run->RequestStop();
    if (!run->m_bEnded) {
        // The UI keeps running until the thread's end arrives (PreviewThreadEnded quits the loop).
        QEventLoop loop;
        g_preview.m_pWaitLoop = &loop;
        if (g_preview.m_pRun == run) ExecLocalLoop(loop, nullptr, [&run] { return run->m_bEnded.load(); });
        g_preview.m_pWaitLoop = nullptr;
    }
    // Ended before the wait, or the application is quitting: the thread ends after this frame.
    if (g_preview.m_pRun == run) EndCurrentPreview();
    g_preview.m_bStopping = false;
}

void StopSlideshowPreview()
{
    g_Project.StopMusicPreview();
    StopPreview();
}

int StartTransitionPreview(CTransitionPreviewArgs* args)
{
    // A start while a stop is served would make a second thread beside the one being stopped.
    if (!args || g_preview.m_bStopping) return 1;
    StopPreview();
    if (g_preview.m_pRun) return 1;
    // The random effect is drawn here and stays in the request; the thread only gets a copy.
    if (args->m_nSingleEffect == kEffectRandom) args->m_nSingleEffect = Rand() * 20 / kRandMax;
    const QSize size(CPreviewArea::kWidth,
                     args->m_nAspectRatio == 1 ? CPreviewArea::kWideHeight : CPreviewArea::kHeight);
    auto run = NewRun(args->m_pArea, size, args->m_nFrameRateIndex, args->m_clrBackground);
    StartThread(std::move(run), TransitionPreviewThread, TransitionRequestOf(*args));
    return 0;
}

int BeginSlideshowPreview(CSlideshowPreviewArgs* args)
{
    if (!args || g_preview.m_bStopping) return 1;
    g_Project.StopMusicPreview();
    StopPreview();
    if (g_preview.m_pRun || !args->m_pSlideshow) return 1;
    // The project's music belongs to slideshow 0, whatever slideshow is previewed.
    if (const CSlideshow* first = g_Project.GetSlideshow(0)) g_Project.StartMusicPreview(first->m_audioFiles);
    auto run = NewRun(args->m_pArea, QSize(args->m_nWidth, args->m_nHeight), args->m_nFrameRateIndex,
                      args->m_clrBackground);
    run->m_pOwner = args->m_pOwner;
    StartThread(std::move(run), SlideshowPreviewThread, MakeRenderSlideshow(*args->m_pSlideshow));
    return 0;
}
