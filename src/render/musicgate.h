#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// The joined music track of a run whose encodes start while it is still being made: the run opens
// the gate once, when the track is complete or will never be; an encode reads the track only then.
// Thread-safe.
class CMusicGate
{
public:
    void Open(bool made)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bMade = made;
            m_bPending = false;
        }
        m_opened.notify_all();
    }

    bool IsPending() const { return m_bPending.load(std::memory_order_acquire); }

    // Blocks until the gate is open; true when the track was made.
    bool Wait() const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return !m_bPending.load(std::memory_order_relaxed); });
        return m_bMade;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_opened;
    std::atomic<bool> m_bPending{true};
    bool m_bMade = false;
};
