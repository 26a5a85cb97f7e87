#pragma once

#include "support/eventwait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A private X server (Xvfb) for the runs of the real program; not running when Xvfb is missing.
class CXvfbDisplay
{
public:
    CXvfbDisplay();
    ~CXvfbDisplay();
    bool IsRunning() const { return !m_strDisplay.isEmpty(); }
    const QString& Display() const { return m_strDisplay; } // ":N"

private:
    QProcess m_server;
    QString m_strDisplay;
};

// A headless Wayland compositor (weston) for the runs of the real program, its socket in
// `runtimeFolder` (the runs' XDG_RUNTIME_DIR) and its log in `logFile`; not running when weston is
// missing or its socket did not answer in time.
class CWestonDisplay
{
public:
    CWestonDisplay(const QString& runtimeFolder, const QString& logFile);
    ~CWestonDisplay();
    bool IsRunning() const { return !m_strSocket.isEmpty(); }
    const QString& Socket() const { return m_strSocket; } // WAYLAND_DISPLAY

private:
    QProcess m_server;
    QString m_strSocket;
};

// True when something accepts a connection at the local socket `path`.
bool LocalSocketAnswers(const QString& path);
// Leaves a socket file at `path` that nothing listens on, as a compositor that crashed does.
bool LeaveSocketFile(const QString& path);

// A socket that takes connections and never answers on them, as a display server that hangs does,
// for as long as it lives. A path starting with '@' is in the abstract namespace (where xcb looks
// first).
class CSilentSocket
{
public:
    explicit CSilentSocket(const QString& path);
    ~CSilentSocket();
    CSilentSocket(const CSilentSocket&) = delete;
    CSilentSocket& operator=(const CSilentSocket&) = delete;
    bool IsListening() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A copy of the program folder as the build ships it, with an empty settings store and runtime
// folder of its own, so that a run never sees what a user's runs left, nor a copy the user runs.
class CProgramSandbox
{
public:
    explicit CProgramSandbox(const QString& name);
    bool IsCopied() const { return m_bCopied; }
    const QString& ProgramFolder() const { return m_strProgram; }
    QString Executable() const { return m_strProgram + QStringLiteral("/TavinMorvane"); }
    QString LogFile() const { return m_strProgram + QStringLiteral("/log.txt"); }
    QString PreferenceFile() const { return m_strProgram + QStringLiteral("/referenceFile.xml"); }
    const QString& Root() const { return m_strRoot; }
    QString ConfigFolder() const { return m_strRoot + QStringLiteral("/config"); }
    QString RuntimeFolder() const { return m_strRoot + QStringLiteral("/runtime"); }
    // The environment of a run on the display (none: no display at all).
    QProcessEnvironment Environment(const QString& display) const;
    // Puts this process in that environment, for a program run inside the test itself.
    void UseEnvironment(const QString& display) const;
    // The log's lines without their time stamps.
    QStringList LogLines() const;

private:
    QString m_strRoot;
    QString m_strProgram;
    bool m_bCopied = false;
};

// xdotool on the display; its standard output, ok when it exited with 0.
QByteArray RunXdotool(const QString& display, const QStringList& args, bool* ok = nullptr);
// Polls for a visible window of that exact title; its id, 0 when none appeared in time.
qulonglong WaitForWindow(const QString& display, const QString& title, int milliseconds = kEventWaitMs);
// Polls until no visible window has that exact title; false when one is still there at the end.
bool WaitForNoWindow(const QString& display, const QString& title, int milliseconds = kEventWaitMs);
// The number of visible windows of that exact title.
int CountWindows(const QString& display, const QString& title);
