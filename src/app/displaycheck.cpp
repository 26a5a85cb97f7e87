#include "app/displaycheck.h"

#include <optional>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QString Quoted(const QByteArray& text)
{
    return QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(text));
}

// True when something listens at the socket: a compositor gone leaves its socket file behind.
// Non-blocking, so a compositor too busy to accept (a full backlog) still counts as there.
bool SocketAnswers(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EAGAIN;
    ::close(fd);
    return answers;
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
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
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
    if (SocketAnswers(path)) return true;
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
