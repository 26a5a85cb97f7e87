/*
 * Carries signals from the asynchronous handler through a non-blocking pipe to a QSocketNotifier,
 * whose activation drains the pipe and calls the stored handler once per byte. The pipe ends and
 * the taken flag are process-wide, since a signal handler is given no object. Construction opens
 * the pipe before it installs the handler, and destruction takes the handler away before it closes
 * the pipe.
 */
#include "platform/terminationsignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Read by the signal handler: lock-free atomics are safe there.
std::atomic<int> g_nWriteEnd{-1};
int g_nReadEnd = -1;
std::atomic<bool> g_bTaken{false};

// Async-signal-safe: one write, errno kept for the code it interrupted.
void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    const int end = g_nWriteEnd.load();
    // A full pipe already holds a signal the loop has yet to read.
    if (end >= 0 && ::write(end, &byte, 1) < 0) errno = saved;
    errno = saved;
}

void SetAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

CTerminationSignals::CTerminationSignals(Handler handler) : m_handler(std::move(handler))
{
    if (g_bTaken.exchange(true)) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_bTaken = false;
        return;
    }
    // Both ends are stored before SetAction, so the first signal already finds a pipe to write to.
    g_nReadEnd = ends[0];
    g_nWriteEnd = ends[1];
    m_pNotifier = std::make_unique<QSocketNotifier>(g_nReadEnd, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { ReadPipe(); });
    SetAction(&OnSignal);
    m_bInstalled = true;
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_bInstalled) return;
    // With the default actions back first, no new signal enters OnSignal while its pipe is closed.
    SetAction(SIG_DFL);
    m_pNotifier.reset();
    ::close(g_nWriteEnd.exchange(-1));
    ::close(g_nReadEnd);
    g_nReadEnd = -1;
    g_bTaken = false;
}

void CTerminationSignals::ReadPipe()
{
    // Reads until the pipe is empty, where O_NONBLOCK makes read fail instead of blocking the
    // event loop.
    unsigned char bytes[16];
    ssize_t got;
    while ((got = ::read(g_nReadEnd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (m_handler) m_handler(bytes[i]);
        }
    }
}
