#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

struct CPreviewRun;

// Carries a preview's frames from its thread to its area: one slot that keeps only the newest
// frame, and at most one queued wake-up of the area at a time. A preview that runs ahead of the
// area drops frames; it never queues them. One hand-off per preview, so the frames of an ended
// preview are told apart from the next one's.
class CPreviewFrameHandoff : public std::enable_shared_from_this<CPreviewFrameHandoff>
{
public:
    // wake runs on the UI thread, in target's context, after Put found no wake-up pending.
    static std::shared_ptr<CPreviewFrameHandoff> Create(QObject* target, std::function<void()> wake);

    // Preview thread: replaces any frame not yet taken.
    void Put(const QImage& frame);
    // UI thread: the newest frame, or a null image when none came since the last take.
    QImage Take();
    // UI thread: the target goes away; later frames are dropped.
    void Detach();

private:
    CPreviewFrameHandoff() = default;

    mutable std::mutex m_mutex;
    QObject* m_pTarget = nullptr;
    std::function<void()> m_wake;
    QImage m_frame;
    bool m_bWakePending = false;
};

// What a preview thread tells the UI thread. The object lives on the UI thread; the thread only
// emits, and the UI side connects every signal queued, so each arrives in the order it was sent.
class CPreviewReporter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The slideshow preview holds the wait cursor for its first second.
    void WaitCursor(bool on);
    // The slideshow preview has ended, whatever the end: its music stops.
    void MusicEnded();
    // The thread of run has ended.
    void ThreadEnded(std::shared_ptr<CPreviewRun> run);
};
