#pragma once

#include <atomic>

class CAutoResetEvent;

// A cancel that stays seen. Testing an auto-reset event consumes its signal; whoever tests it
// first (the audio module's stop callback, a loop of ours) would otherwise swallow the cancel for
// everyone after. Once seen, the latch stays set for the rest of the run. Thread-safe.
class CStopLatch
{
public:
    explicit CStopLatch(CAutoResetEvent* event) : m_pEvent(event) {}
    bool IsSet();

    // For the audio module's stop argument: nonzero once the cancel was seen.
    static int Ask(void* latch);

private:
    CAutoResetEvent* m_pEvent;
    std::atomic<bool> m_bSeen{false};
};
