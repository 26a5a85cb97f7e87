/*
 * Helpers for end-to-end runs of the program: they provide display servers, fake sockets, a
 * private copy of the program and a way to look at its windows. Each display class starts its
 * server in the constructor, publishes a display or socket name only once the server has proved
 * usable, and stops it in the destructor, so an empty name means no server. The sandbox builds the
 * folders first, and its environments then point a run at them and at a given display. The window
 * functions all go through xdotool and poll, since the program runs on its own schedule.
 */
#include "programrun.h"

#include "support/mediaprobe.h"
#include "support/shippedprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

CXvfbDisplay::CXvfbDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    // Xvfb picks a free display and writes its number to the descriptor given. Without -noreset
    // the server resets when its last client goes (a killed program), and a program that connects
    // during the reset is refused.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(kEventWaitMs)) return;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // Ends on the newline, not on the first bytes, because a read can bring only part of the
    // number. With "99\n" the display becomes ":99"; a server that exits without writing leaves it
    // empty.
    while (!out.contains('\n') && timer.elapsed() < 15000 && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        out += m_server.readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (!number.isEmpty()) m_strDisplay = QStringLiteral(":") + QString::fromLatin1(number);
}

CXvfbDisplay::~CXvfbDisplay()
{
    // The second wait collects a server that had to be killed; it returns at once if the first one
    // already saw the end.
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) m_server.kill();
    m_server.waitForFinished(2000);
}

CWestonDisplay::CWestonDisplay(const QString& runtimeFolder, const QString& logFile)
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) return;
    const QString socket = QStringLiteral("tm-wayland-0");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The session the tests run in must not reach weston through inherited display variables.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    m_server.setProcessEnvironment(env);
    // It writes to its log; nothing reads its pipes, which must not fill.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // No weston.ini of the user's; no idle time-out that would blank the output meanwhile.
    m_server.start(weston,
                   {QStringLiteral("--backend=headless-backend.so"), "--socket=" + socket,
                    QStringLiteral("--width=1280"), QStringLiteral("--height=1024"),
                    QStringLiteral("--idle-time=0"), QStringLiteral("--no-config"), "--log=" + logFile});
    if (!m_server.waitForStarted(kEventWaitMs)) return;
    // The socket is made and listened on once weston is up; it ends at once when it cannot start.
    const QString path = runtimeFolder + QLatin1Char('/') + socket;
    QElapsedTimer timer;
    timer.start();
    // A connection is the proof of readiness, since a socket file alone may have no listener.
    // waitForFinished(50) is also the pause between probes: true means weston has ended, so
    // waiting on is pointless. Either return leaves m_strSocket empty, and the destructor stops a
    // weston that is still running.
    while (!LocalSocketAnswers(path)) {
        if (timer.elapsed() >= 2 * kEventWaitMs || m_server.waitForFinished(50)) return;
    }
    m_strSocket = socket;
}

CWestonDisplay::~CWestonDisplay()
{
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) m_server.kill();
    m_server.waitForFinished(2000);
}

namespace {

// `call` (connect or bind) on a new local stream socket at `path`; the socket is closed after.
bool OnLocalSocket(const QString& path, int (*call)(int, const sockaddr*, socklen_t))
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing an equal size keeps room for the terminating zero that the zeroed address supplies:
    // where sun_path has 108 bytes, 107 is the longest name.
    if (size_t(name.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool done = call(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return done;
}

} // namespace

bool LocalSocketAnswers(const QString& path)
{
    // The kernel completes a connect once the socket listens, before any accept, so a
    // CSilentSocket answers here too.
    return OnLocalSocket(path, ::connect);
}

bool LeaveSocketFile(const QString& path)
{
    // Closing a bound socket does not remove its file, and without listen a later connect is
    // refused. bind fails if the path already exists.
    return OnLocalSocket(path, ::bind);
}

CSilentSocket::CSilentSocket(const QString& path)
{
    QByteArray name = QFile::encodeName(path);
    // A leading zero byte is how Linux marks an abstract name; no file exists for it, so there is
    // nothing to unlink.
    if (name.startsWith('@'))
        name[0] = '\0';
    else
        ::unlink(name.constData()); // a socket file an earlier run of the test left
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An empty name must stop here, as Linux would bind it to an abstract address of its own
    // choosing.
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path)) return;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // In an abstract name every byte within the length counts, trailing zeros included, so the
    // exact length is passed. "@/tmp/.X11-unix/X7" gives 18 bytes after the offset; the whole
    // structure's size would bind a different name.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
    // Nothing calls accept: clients connect into the backlog and then wait for a reply.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CSilentSocket::~CSilentSocket()
{
    // An abstract name vanishes with the socket, while a socket file stays on disk until the next
    // constructor unlinks it.
    if (m_fd >= 0) ::close(m_fd);
}

CProgramSandbox::CProgramSandbox(const QString& name)
{
    m_strRoot = TestTempFolder(name);
    m_strProgram = m_strRoot + QStringLiteral("/program");
    // The folders below are made even when the copy fails, so callers check IsCopied() before a
    // run.
    m_bCopied = CopyShippedProgramFolder(m_strProgram);
    QDir().mkpath(ConfigFolder());
    QDir().mkpath(RuntimeFolder());
    // XDG_RUNTIME_DIR is required to be accessible to its owner alone, and mkpath does not ensure
    // that.
    QFile::setPermissions(RuntimeFolder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment CProgramSandbox::Environment(const QString& display) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
        // Names the X11 plugin so that Qt does not pick a platform by itself.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeFolder());
    return env;
}

void CProgramSandbox::UseEnvironment(const QString& display) const
{
    const QProcessEnvironment env = Environment(display);
    // Qt reads these when the application object is made, so call this before. With no display the
    // first two become empty rather than unset.
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
}

QStringList CProgramSandbox::LogLines() const
{
    QFile file(LogFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    // Cuts at the first ": " only: "12:30:05: Error: no file" gives "Error: no file". A line
    // without that separator yields an empty entry.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) lines << QString::fromUtf8(line).section(QStringLiteral(": "), 1, -1);
    return lines;
}

QByteArray RunXdotool(const QString& display, const QStringList& args, bool* ok)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), args);
    const bool finished = process.waitForStarted(kEventWaitMs) && process.waitForFinished(kEventWaitMs);
    // The exit status means something only after the process has finished, hence the order. A
    // missing xdotool or a time-out gives false.
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

int CountWindows(const QString& display, const QString& title)
{
    // xdotool takes the name as a regular expression; without ^ and $, "Open" would also find
    // "Open file".
    const QByteArray out = RunXdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    // Each id ends with a newline, so "123\n456\n" splits into three pieces for two windows, and
    // empty output into one piece for none.
    return int(out.split('\n').count() - 1);
}

qulonglong WaitForWindow(const QString& display, const QString& title, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        const QByteArray out =
            RunXdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
        // With several matches the first id listed wins. 0 can stand for failure because no X
        // window has that id.
        if (!out.trimmed().isEmpty()) return out.split('\n').first().toULongLong();
        QThread::msleep(50);
    }
    return 0;
}

bool WaitForNoWindow(const QString& display, const QString& title, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Searches before looking at the clock, so even a limit of 0 gets one search, and a window
    // that closes during the last pause still counts as gone.
    while (CountWindows(display, title) > 0) {
        if (timer.elapsed() >= milliseconds) return false;
        QThread::msleep(50);
    }
    return true;
}
