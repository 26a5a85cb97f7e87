#pragma once

struct CSlideshowPreviewArgs;
struct CTransitionPreviewArgs;

// One preview thread at a time, for the whole program. UI thread only. A start stops the running
// preview first; StopPreview waits (the UI keeps running in a local event loop) until the thread
// has confirmed its end.

// 0, or 1 when it refuses because a stop is being served (a start then would make a second thread).
int StartTransitionPreview(CTransitionPreviewArgs* args);
// 0, or 1 when it refuses: a stop is being served, or there is no slideshow.
int BeginSlideshowPreview(CSlideshowPreviewArgs* args);
// Returns when the running preview has ended; at once when none runs or a stop is being served.
void StopPreview();
// The music preview, then the preview.
void StopSlideshowPreview();
bool IsPreviewRunning();
bool IsPreviewStopping();

// Preview threads alive now, and the most that were ever alive at once (both at most 1).
int PreviewThreadCount();
int PeakPreviewThreadCount();
