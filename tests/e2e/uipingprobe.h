#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Asks a window of this process, over a connection of its own to the X server, for a
// _NET_WM_PING every half second, as a window manager does. Qt answers it while its UI thread
// handles X events, so an answer that does not come for `timeoutMs` means the UI thread is stuck.
// `onSilent` then runs once on the probe's thread, with the milliseconds waited.
class CUiPingProbe
{
public:
    CUiPingProbe(const QByteArray& display, int timeoutMs, std::function<void(int)> onSilent);
    ~CUiPingProbe();
    bool IsConnected() const { return m_bConnected; }
    // The X window to ask (any thread); 0 stops asking.
    void SetWindow(uint32_t window) { m_window = window; }
    // Answers seen so far.
    int Answers() const { return m_nAnswers; }

private:
    void Run(void* connection);

    int m_nTimeoutMs;
    std::function<void(int)> m_onSilent;
    std::atomic<uint32_t> m_window{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAnswers{0};
    bool m_bConnected = false;
    std::thread m_thread;
};
