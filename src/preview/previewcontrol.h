#pragma once

class CProjectDocument;
struct CSlideshowPreviewArgs;
struct CTransitionPreviewArgs;

// One preview thread at a time, for the whole program. UI thread only. Nothing here waits for the
// thread: a stop asks it to stop and the preview ends when the thread's end arrives; a start while
// a preview runs or stops stops it and starts when that end has arrived (the latest start wins).

// 0, or 1 without arguments. The arguments are copied at once.
int StartTransitionPreview(CTransitionPreviewArgs* args);
// 0, or 1 without arguments or slideshow. The project's music stops now and starts with the frames.
int BeginSlideshowPreview(CSlideshowPreviewArgs* args);
// Asks the running preview to stop and returns at once; its area shows its still again. Also drops
// a start that waits. Nothing when none runs or it is stopping already.
void StopPreview();
// At the program's end: stops and joins the thread (it stops after its current frame) without
// running events.
void JoinPreview();
// The project's music preview, then the preview.
void StopSlideshowPreview(CProjectDocument& document);
// A preview plays, or a start waits for the end of a stopping one.
bool IsPreviewRunning();
// A stopped preview's thread has not ended yet.
bool IsPreviewStopping();
bool IsPreviewStartPending();

// Preview threads alive now, and the most that were ever alive at once (both at most 1).
int PreviewThreadCount();
int PeakPreviewThreadCount();
