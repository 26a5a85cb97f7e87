#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT (a session ending, a terminal's Ctrl+C) as a call on the thread that made
// this object, from its event loop: the handler only writes the signal's number to a pipe, which
// a socket notifier reads. One at a time per process; the destructor gives both signals back their
// default action. A signal that arrives while no loop runs waits in the pipe.
class CTerminationSignals
{
public:
    using Handler = std::function<void(int signal)>;

    explicit CTerminationSignals(Handler handler);
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // False when the pipe could not be made or another object holds the signals.
    bool IsInstalled() const { return m_bInstalled; }

private:
    void ReadPipe();

    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    bool m_bInstalled = false;
};
