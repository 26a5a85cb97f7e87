#include "app/displaycheck.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QString Quoted(const QByteArray& text)
{
    return QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(text));
}

// How long a display may take to answer its first request: a server or compositor that accepts
// the connection but never answers would otherwise hold the start for ever.
constexpr int kAnswerSeconds = 5;

QString NoAnswerText()
{
    return QStringLiteral(" did not answer within %1 seconds").arg(kAnswerSeconds);
}

enum class Answer
{
    Answered,
    NoListener, // a socket left behind, or none
    Silent,     // connected, but no reply in time
};

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// A compositor answers wl_display.sync (object 1, opcode 0, a new callback id) with the callback's
// done event: the client library's first roundtrip, bounded. A compositor too busy to take the
// connection yet (a full backlog) is given the same time.
Answer WaylandAnswers(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) return Answer::NoListener;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Answer::NoListener;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds);
    int connected = -1;
    while ((connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address))) != 0 &&
           errno == EAGAIN && MillisecondsLeft(deadline) > 0)
        ::poll(nullptr, 0, 50);
    Answer answer = connected == 0 ? Answer::Silent : errno == EAGAIN ? Answer::Silent : Answer::NoListener;
    const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
    if (connected == 0 && ::send(fd, sync, sizeof(sync), MSG_NOSIGNAL) != ssize_t(sizeof(sync)))
        answer = Answer::NoListener;
    else if (connected == 0) {
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            const int n = ::poll(&ready, 1, MillisecondsLeft(deadline));
            if (n < 0 && errno == EINTR) continue;
            char reply[8];
            // A connection closed at once is a compositor on its way out.
            if (n > 0)
                answer = ::recv(fd, reply, sizeof(reply), 0) > 0 ? Answer::Answered : Answer::NoListener;
            break;
        }
    }
    ::close(fd);
    return answer;
}

// xcb_connect has no time limit of its own: it runs on a thread of its own, and a connection that
// has not come up in time is left to that thread (the process ends soon after).
struct CXConnect
{
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    bool m_bAbandoned = false;
    xcb_connection_t* m_pConnection = nullptr;
};

xcb_connection_t* ConnectX(const QByteArray& display, bool& answered)
{
    auto state = std::make_shared<CXConnect>();
    std::thread([state, display] {
        xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
        const std::lock_guard<std::mutex> lock(state->m_mutex);
        if (state->m_bAbandoned) {
            xcb_disconnect(connection);
            return;
        }
        state->m_pConnection = connection;
        state->m_bDone = true;
        state->m_done.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(state->m_mutex);
    answered =
        state->m_done.wait_for(lock, std::chrono::seconds(kAnswerSeconds), [&] { return state->m_bDone; });
    if (!answered) state->m_bAbandoned = true;
    return state->m_pConnection;
}

} // namespace

CDisplayCheck::CDisplayCheck()
{
    const QByteArray userPlatform = qgetenv("QT_QPA_PLATFORM");
    QStringList problems;
    std::optional<bool> x;
    std::optional<bool> wayland;
    bool reachable = false;
    if (userPlatform.isEmpty()) {
        x = OpenX(problems);
        wayland = OpenWayland(false, problems);
        reachable = *x || *wayland;
        // Both answering: Qt's own order decides.
        if (*x != *wayland) m_platform = *x ? "xcb" : "wayland";
    } else {
        // Qt tries the user's list in its order; platforms other than these two need no display
        // that can be checked here.
        for (const QByteArray& entry : userPlatform.split(';')) {
            const qsizetype options = entry.indexOf(':');
            const QByteArray name = options < 0 ? entry : entry.left(options);
            if (name == "xcb") {
                if (!x) x = OpenX(problems);
                reachable = reachable || *x;
            } else if (name.startsWith("wayland")) {
                if (!wayland) wayland = OpenWayland(true, problems);
                reachable = reachable || *wayland;
            } else {
                reachable = true;
            }
        }
    }
    if (reachable) return;
    const QString prefix = QStringLiteral("Tavin Morvane needs a graphical display: ");
    if (userPlatform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        m_strProblem = prefix + QStringLiteral("DISPLAY (X11) or WAYLAND_DISPLAY is not set.");
    else if (userPlatform.isEmpty())
        m_strProblem = prefix + problems.join(QStringLiteral("; ")) + QLatin1Char('.');
    else
        m_strProblem = prefix + problems.join(QStringLiteral("; ")) +
                       QStringLiteral(" (QT_QPA_PLATFORM=%1).").arg(QString::fromLocal8Bit(userPlatform));
}

CDisplayCheck::~CDisplayCheck()
{
    if (m_pX) xcb_disconnect(m_pX);
}

bool CDisplayCheck::OpenX(QStringList& problems)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        problems << QStringLiteral("DISPLAY (X11) is not set");
        return false;
    }
    // The connection Qt makes: the same name, authority and transport.
    bool answered = false;
    xcb_connection_t* connection = ConnectX(display, answered);
    if (!answered) {
        problems << QStringLiteral("the X11 display %1 (DISPLAY)").arg(Quoted(display)) + NoAnswerText();
        return false;
    }
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        problems << QStringLiteral("the X11 display %1 (DISPLAY) cannot be opened").arg(Quoted(display));
        return false;
    }
    m_pX = connection;
    return true;
}

bool CDisplayCheck::OpenWayland(bool platformNamed, QStringList& problems)
{
    // A compositor that started the program hands it a connected socket.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return true;
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    // The client library's own default, when the user asked for Wayland without naming one.
    if (name.isEmpty() && platformNamed) name = "wayland-0";
    if (name.isEmpty()) {
        problems << QStringLiteral("WAYLAND_DISPLAY is not set");
        return false;
    }
    const QString problem =
        QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY) cannot be opened").arg(Quoted(name));
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            problems << problem + QStringLiteral(": XDG_RUNTIME_DIR is not set");
            return false;
        }
        path = runtime + '/' + name;
    }
    switch (WaylandAnswers(path)) {
    case Answer::Answered:
        return true;
    case Answer::Silent:
        problems << QStringLiteral("the Wayland display %1 (WAYLAND_DISPLAY)").arg(Quoted(name)) +
                        NoAnswerText();
        return false;
    case Answer::NoListener:
        break;
    }
    problems << problem + QStringLiteral(": no compositor answers at %1").arg(Quoted(path));
    return false;
}

void CDisplayCheck::BeginStart()
{
    if (!m_platform.isEmpty()) qputenv("QT_QPA_PLATFORM", m_platform);
}

void CDisplayCheck::EndStart()
{
    if (!m_platform.isEmpty()) qunsetenv("QT_QPA_PLATFORM");
    m_platform.clear();
    if (m_pX) xcb_disconnect(m_pX);
    m_pX = nullptr;
}
