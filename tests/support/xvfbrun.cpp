// Runs a test program on a private desktop: its own Xvfb of the given size, the desktop's font DPI
// in the Xft.dpi resource (what a desktop session sets and Qt's xcb platform reads), a window
// manager when one is installed, and the xcb platform. The program's exit status is the result.
// The server keeps the resource after this launcher disconnects only without its reset (-noreset).
//
//   tm_xvfbrun <dpi> <width>x<height> <program> [arguments...]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

// The number of the display Xvfb chose, empty when it did not start.
QString StartServer(QProcess& server, const QString& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return {};
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), screen + QStringLiteral("x24"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(60000)) return {};
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (!out.contains('\n') && timer.elapsed() < 30000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        out += server.readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
}

bool SetFontDpi(const QString& display, int dpi)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QByteArray resources = "Xft.dpi:\t" + QByteArray::number(dpi) + "\n";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, uint32_t(resources.size()), resources.constData());
    xcb_get_input_focus_reply_t* sync =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    free(sync);
    xcb_disconnect(connection);
    return true;
}

// Whether a window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool ManagerRunning(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    bool running = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                nullptr);
            running = property && xcb_get_property_value_length(property) > 0;
            free(property);
        }
        free(atom);
    }
    xcb_disconnect(connection);
    return running;
}

void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(2000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tm_xvfbrun <dpi> <width>x<height> <program> [arguments...]\n");
        return 2;
    }
    const int dpi = args[1].toInt();
    QProcess server;
    const QString display = StartServer(server, args[2]);
    if (display.isEmpty() || !SetFontDpi(display, dpi)) {
        std::fprintf(stderr, "tm_xvfbrun: Xvfb did not start\n");
        Stop(server);
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess manager;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        manager.setProcessEnvironment(env);
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.setStandardOutputFile(QProcess::nullDevice());
        manager.start(openbox, {});
        // The test's first window must meet the manager, not be mapped before it takes over.
        QElapsedTimer timer;
        timer.start();
        while (manager.waitForStarted(60000) && !ManagerRunning(display) && timer.elapsed() < 60000)
            manager.waitForFinished(100);
        if (!ManagerRunning(display)) std::fprintf(stderr, "tm_xvfbrun: openbox did not take the display\n");
    }
    QProcess test;
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.start(args[3], args.mid(4));
    int status = 1;
    if (test.waitForStarted(30000) && test.waitForFinished(-1))
        status = test.exitStatus() == QProcess::NormalExit ? test.exitCode() : 1;
    else
        std::fprintf(stderr, "tm_xvfbrun: %s did not run\n", qPrintable(args[3]));
    Stop(manager);
    Stop(server);
    return status;
}
