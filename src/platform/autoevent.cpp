/*
 * Keeps one flag under a mutex, so several calls to Set before a wait still release only one wait.
 */
#include "platform/autoevent.h"

void CAutoResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
    }
    m_cond.notify_one();
}

void CAutoResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

bool CAutoResetEvent::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (timeoutMs < 0)
        m_cond.wait(lock, [this] { return m_bSet; });
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_bSet; }))
        return false;
    // Cleared under the same lock that saw it set, so no second waiter passes on this Set.
    m_bSet = false;
    return true;
}
