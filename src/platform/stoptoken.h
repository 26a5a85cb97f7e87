#pragma once

#include <atomic>

// A stop asked by one thread (the UI's cancel) and polled by the workers of a run. Once asked it
// stays seen until the owner resets it for another run: a test never consumes it, so the audio
// module's callback, the music join and the render all see the same stop. Thread-safe.
class CStopToken
{
public:
    // A token under a parent also sees the parent's stop (one slideshow's stop under its run's).
    explicit CStopToken(const CStopToken* parent = nullptr) : m_pParent(parent) {}

    void RequestStop() { m_bStop.store(true); }
    bool IsStopRequested() const { return m_bStop.load() || (m_pParent && m_pParent->IsStopRequested()); }
    void Reset() { m_bStop.store(false); }

    // For the audio module's stop argument: nonzero once a stop was asked.
    static int Ask(void* token) { return static_cast<const CStopToken*>(token)->IsStopRequested() ? 1 : 0; }

private:
    const CStopToken* m_pParent;
    std::atomic<bool> m_bStop{false};
};
