#include "preview/previewhandoff.h"

#include <QMetaObject>
#include <QObject>

std::shared_ptr<CPreviewFrameHandoff> CPreviewFrameHandoff::Create(QObject* target,
                                                                   std::function<void()> wake)
{
    std::shared_ptr<CPreviewFrameHandoff> handoff(new CPreviewFrameHandoff);
    handoff->m_pTarget = target;
    handoff->m_wake = std::move(wake);
    return handoff;
}

void CPreviewFrameHandoff::Put(const QImage& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frame = frame;
    if (!m_pTarget || m_bWakePending) return;
    m_bWakePending = true;
    // Posted under the lock: Detach cannot run between the test and the post, and Qt drops a
    // posted call whose context object is deleted later.
    QMetaObject::invokeMethod(m_pTarget, m_wake, Qt::QueuedConnection);
}

QImage CPreviewFrameHandoff::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bWakePending = false;
    QImage frame = std::move(m_frame);
    m_frame = QImage();
    return frame;
}

void CPreviewFrameHandoff::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pTarget = nullptr;
    m_frame = QImage();
}
