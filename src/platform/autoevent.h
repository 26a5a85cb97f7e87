#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An auto-reset event: Set wakes one waiter (or the next one to wait), and the wait resets it.
class CAutoResetEvent
{
public:
    void Set();
    void Reset();
    // Waits up to timeoutMs (negative: forever); true when the event was set, and resets it.
    bool Wait(int timeoutMs = -1);
    // Non-blocking test: true (and reset) when the event is set.
    bool TryWait() { return Wait(0); }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bSet = false;
};
