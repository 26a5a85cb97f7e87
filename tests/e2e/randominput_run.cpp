// A seeded random-input run of the whole program on a private X server, for CI.
//   random_input_run --seed N [--seconds S]
// Makes a private program folder, home and runtime folder with a few fixture pictures and music
// files, starts Xvfb, and runs the program (RunSlideApp, in a child process of this executable)
// under random input until the time is up; when the input closes the program, the next round
// starts it again in the same folders. Fails on a crash, a sanitizer report or a UI thread that
// does not answer a _NET_WM_PING for 10 s, and then prints the seed and the last actions.
#include "app/mainwindow/maindialog.h"
#include "app/pages/output/shellopen.h"
#include "app/slideapp.h"
#include "platform/poweroff.h"
#include "programrun.h"
#include "randominput.h"
#include "support/mediaprobe.h"
#include "uipingprobe.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature, GCC through the __SANITIZE_ macros below.
// The macro decides how PrintUiStack gets its stack.
#define TM_HAS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TM_HAS_SANITIZER 1
#endif
#ifdef TM_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#else
#include <execinfo.h>
#endif

namespace {

// RunRound's message names the 10 s in words, so the two must be changed together.
constexpr int kSilentLimitMs = 10000;
// A child whose input closed the program before its time was up.
constexpr int kClosedByInput = 10;
// These exit codes are how RunChild tells RunRound what happened. They must differ from each
// other, from 0 for a round that ran its time and from 2 for a failed setup.
constexpr int kUiSilent = 3;
constexpr int kProbeDeaf = 4;
constexpr int kTrailLinesShown = 40;

// Filled for parent and child alike. The parent uses the seed, the seconds and the stall time;
// round, milliseconds, root and program are what it hands to a child.
struct CArgs
{
    unsigned m_nSeed = 1;
    int m_nSeconds = 30;
    bool m_bChild = false;
    int m_nRound = 0;
    int m_nMilliseconds = 0;
    QString m_strRoot;
    QString m_strProgram;
    // -1 means no stall; 0 or more is the delay before the UI thread is held on purpose.
    int m_nStallAfterMs = -1;
};

CArgs ParseArgs(int argc, char** argv)
{
    CArgs args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        // Empty when the option comes last, so a trailing --seed gives seed 0.
        const QByteArray value = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        // The one option without a value, so it must be handled before the extra step that skips
        // one.
        if (arg == "--child") {
            args.m_bChild = true;
            continue;
        }
        ++i;
        if (arg == "--seed")
            args.m_nSeed = value.toUInt();
        else if (arg == "--seconds")
            args.m_nSeconds = value.toInt();
        else if (arg == "--round")
            args.m_nRound = value.toInt();
        else if (arg == "--ms")
            args.m_nMilliseconds = value.toInt();
        else if (arg == "--root")
            args.m_strRoot = QString::fromLocal8Bit(value);
        else if (arg == "--stall-after")
            args.m_nStallAfterMs = value.toInt();
        else if (arg == "--program")
            args.m_strProgram = QString::fromLocal8Bit(value);
        else {
            std::fprintf(stderr, "usage: random_input_run --seed N [--seconds S] [--stall-after MS]\n");
            std::exit(2);
        }
    }
    return args;
}

QString Home(const QString& root)
{
    return root + QStringLiteral("/home");
}

// Only builds the paths and touches no file. Parent and child call it with the same root and so
// agree on the fixtures. The order counts, as MakeFixtures matches pictures and music to their
// contents by index.
CRandomFixtures Fixtures(const QString& root)
{
    const QString home = Home(root);
    CRandomFixtures f;
    f.m_pictures = {home + "/Pictures/blue.jpg",   home + "/Pictures/wide.jpg",
                    home + "/Pictures/tall.png",   home + "/Pictures/tiny.bmp",
                    home + "/Pictures/trip/a.jpg", home + "/Pictures/trip/b.jpg"};
    f.m_music = {home + "/Music/long.wav", home + "/Music/short.wav"};
    f.m_strProjectFolder = home + "/Projects";
    f.m_folders = {home + "/Videos", home + "/Pictures", home + "/Pictures/trip"};
    return f;
}

bool MakeFixtures(const QString& root)
{
    const CRandomFixtures f = Fixtures(root);
    // One size for each picture, in the order of Fixtures(): blue.jpg is 640 x 480 and tiny.bmp 16
    // x 16. A picture added there needs a size here, or the index runs past the end.
    const QList<QSize> sizes = {{640, 480}, {1920, 1080}, {300, 800}, {16, 16}, {800, 600}, {1024, 768}};
    for (int i = 0; i < f.m_pictures.size(); ++i) {
        // save() does not create folders, so the picture's folder is made first.
        QDir().mkpath(QFileInfo(f.m_pictures[i]).absolutePath());
        QImage image(sizes[i], QImage::Format_RGB32);
        // The hues go from 0 to 250 in steps of 50, so each picture has its own colour, with its
        // top left quarter white.
        image.fill(QColor::fromHsv(i * 50, 200, 220));
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(0, 0), sizes[i] / 2), Qt::white);
        painter.end();
        if (!image.save(f.m_pictures[i])) return false;
    }
    QDir().mkpath(Home(root) + "/Music");
    // Creates the folders that hold no fixture file as well, so that each folder AnswerFolder can
    // name exists from the start.
    for (const QString& folder : f.m_folders + QStringList{f.m_strProjectFolder})
        QDir().mkpath(folder);
    return WriteToneWav(f.m_music[0], 40.0) && WriteToneWav(f.m_music[1], 3.0);
}

// The child's environment: a home, settings and runtime folder of the run's own, the private X
// server, and no D-Bus at all (nothing reaches the user's session or the system).
QProcessEnvironment ChildEnvironment(const CProgramSandbox& sandbox, const QString& display)
{
    // The sandbox's environment is the base; the entries set below replace its values of the same
    // name.
    QProcessEnvironment env = sandbox.Environment(display);
    const QString home = Home(sandbox.Root());
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    // An address whose socket is not created here, so a connection attempt fails instead of
    // falling back to the usual bus.
    const QString noBus = QStringLiteral("unix:path=") + sandbox.Root() + QStringLiteral("/no-bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", noBus);
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", noBus);
    env.insert("QT_ACCESSIBILITY", "0");
    // With this variable set, Qt on X11 would connect to the session manager of the desktop the
    // run was started from.
    env.remove("SESSION_MANAGER");
    return env;
}

// Answers yes to both questions, so the program goes through its whole power-off path while the
// machine stays on and the trail shows the request.
class CNoPowerOff : public IPowerOff
{
public:
    explicit CNoPowerOff(CActionTrail& trail) : m_trail(trail) {}
    bool CanPowerOff(QString*) override { return true; }
    bool PowerOff(QString*) override
    {
        m_trail.Write(QStringLiteral("power-off asked (not done)"));
        return true;
    }

private:
    CActionTrail& m_trail;
};

// Links, help pages and folders the program opens are noted, never handed to the desktop.
class CUrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit CUrlCatcher(CActionTrail& trail) : m_trail(trail) {}
public slots:
    // setUrlHandler calls this by its name as text, so it has to stay a slot named Open that takes
    // a QUrl. Renaming it would compile and only fail at run time.
    void Open(const QUrl& url) { m_trail.Write(QStringLiteral("opened %1").arg(url.toString())); }

private:
    CActionTrail& m_trail;
};

// Runs `onHide` when the watched window hides.
class CHideWatch : public QObject
{
public:
    // Belongs to the watched object and goes with it. The caller still has to install it as an
    // event filter.
    CHideWatch(QObject& parent, std::function<void()> onHide) : QObject(&parent), m_onHide(std::move(onHide))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) m_onHide();
        // False lets the event go on to the window, so watching changes nothing.
        return false;
    }

private:
    std::function<void()> m_onHide;
};

// Set at the start of RunChild, before the probe that reads it exists.
pthread_t g_uiThread;

// A signal handler that must run on the UI thread, because a backtrace shows the stack of the
// thread that asks for it.
void PrintUiStack(int)
{
    // Written with write() since the signal may have stopped the thread inside stdio with its lock
    // held. The length leaves out the closing zero byte.
    static const char text[] = "-- the UI thread's stack:\n";
    (void)!write(2, text, sizeof text - 1);
#ifdef TM_HAS_SANITIZER
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    // Writes straight to the descriptor, without the allocation backtrace_symbols would need.
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
}

int RunChild(int argc, char** argv, const CArgs& args)
{
    // The round's time counts from here, so a slow start does not lengthen the run.
    QElapsedTimer roundClock;
    roundClock.start();
    // RunSlideApp is called on this same thread further down, which makes it the UI thread.
    g_uiThread = pthread_self();
    // Installed before the probe starts; without a handler SIGUSR2 would end the process and no
    // stack would be printed.
    std::signal(SIGUSR2, PrintUiStack);
    const CRandomFixtures fixtures = Fixtures(args.m_strRoot);
    // Declared before the local objects that hold references to it, so it is destroyed after them.
    CActionTrail trail(args.m_strRoot + QStringLiteral("/trail.txt"));
    // Gives each round its own sequence that can still be repeated: seed 7 in round 2 becomes
    // 7002.
    const unsigned seed = args.m_nSeed * 1000u + unsigned(args.m_nRound);
    trail.Write(
        QStringLiteral("round %1 (seed %2), %3 ms").arg(args.m_nRound).arg(seed).arg(args.m_nMilliseconds));
    auto ui = std::make_shared<CRandomUi>(seed, fixtures, trail);
    SetPowerOffService(std::make_shared<CNoPowerOff>(trail));
    SetOpenFolderHook([&trail](const QString& folder) {
        trail.Write(QStringLiteral("opened folder %1").arg(folder));
        // True tells the program that the folder was opened, so it carries on as usual.
        return true;
    });
    CUiPingProbe probe(qgetenv("DISPLAY"), kSilentLimitMs, [&trail](int silentMs) {
        trail.Write(QStringLiteral("the UI thread did not answer for %1 ms").arg(silentMs));
        std::fprintf(stderr, "random input: the UI thread has not answered a _NET_WM_PING for %d ms\n",
                     silentMs);
        // Makes the stuck thread print its own stack.
        pthread_kill(g_uiThread, SIGUSR2);
        // Symbolising takes a while on a loaded machine.
        sleep(15);
        // Leaves without destructors or exit handlers, which could wait for the thread that hangs.
        _exit(kUiSilent);
    });
    if (!probe.IsConnected()) {
        std::fprintf(stderr, "random input: no X server for the probe\n");
        return 2;
    }

    // Kept here rather than in CRandomInput, which is deleted with the dialog, while the flag is
    // read after the program has ended.
    bool timeUp = false;
    std::unique_ptr<CUrlCatcher> catcher;
    CStartOptions options;
    options.m_strProgramFolder = args.m_strProgram;
    options.m_pUi = ui;
    // Called while RunSlideApp runs, so the locals captured by reference are still alive.
    options.m_onCreated = [&](CMainDialog& dialog) {
        catcher = std::make_unique<CUrlCatcher>(trail);
        for (const char* scheme : {"file", "http", "https", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), catcher.get(), "Open");
        // After a start of 4000 ms, a round of 30000 ms leaves 26000 for input. At least one
        // second is left however slow the start was.
        const int left = std::max(1000, args.m_nMilliseconds - int(roundClock.elapsed()));
        auto* input = new CRandomInput(dialog, seed, left, *ui, trail, timeUp);
        // Waits for the event loop, and gives the probe its window before the first action is
        // timed.
        QTimer::singleShot(0, input, [&probe, &dialog, input] {
            probe.SetWindow(uint32_t(dialog.winId()));
            input->Start();
        });
        // The probe's own check: a UI thread held on purpose must be reported.
        if (args.m_nStallAfterMs >= 0)
            QTimer::singleShot(args.m_nStallAfterMs, input, [&trail] {
                trail.Write(QStringLiteral("the UI thread is held for 15 s on purpose"));
                // Longer than the 10 s limit, so the probe reports while the thread still sleeps.
                std::this_thread::sleep_for(std::chrono::seconds(15));
            });
        // Once the main window is gone the program ends; the ends of its workers are not pinged.
        dialog.installEventFilter(new CHideWatch(dialog, [&probe] { probe.SetWindow(0); }));
    };
    const int code = RunSlideApp(argc, argv, options);
    probe.SetWindow(0);
    const bool byDeadline = timeUp;
    // The handlers are removed while the catcher still exists, and the folder hook is cleared
    // because it refers to the local trail.
    for (const char* scheme : {"file", "http", "https", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    SetOpenFolderHook({});
    trail.Write(QStringLiteral("round %1 ended (%2), %3 pings answered")
                    .arg(args.m_nRound)
                    .arg(byDeadline ? "time up" : "closed by the input")
                    .arg(probe.Answers()));
    // An error code of the program itself goes first, whatever ended the round.
    if (code != 0) return code;
    // A deaf probe would let a hang pass unseen, so a long round without one answer fails. Rounds
    // of 15 s or less are exempt, as they may end before an answer comes in.
    if (byDeadline && args.m_nMilliseconds > 15000 && probe.Answers() == 0) {
        std::fprintf(stderr, "random input: the probe never had an answer\n");
        return kProbeDeaf;
    }
    return byDeadline ? 0 : kClosedByInput;
}

QStringList LastLines(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - count));
}

// Runs one round in a child process; an empty result when it ended as it should.
QString RunRound(const CArgs& args, const CProgramSandbox& sandbox, const QString& display, int round,
                 int milliseconds, bool* closedByInput)
{
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(sandbox, display));
    // Sanitizers report on stderr, so both streams have to land in the output that is searched
    // below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same executable again; --child makes main go to RunChild.
    child.start(QCoreApplication::applicationFilePath(),
                {"--child", "--seed", QString::number(args.m_nSeed), "--round", QString::number(round),
                 "--ms", QString::number(milliseconds), "--root", sandbox.Root(), "--program",
                 sandbox.ProgramFolder(), "--stall-after", QString::number(args.m_nStallAfterMs)});
    if (!child.waitForStarted(kEventWaitMs)) return QStringLiteral("the program did not start");
    // Generous: a start and an end under the sanitizers take their time.
    const int limitMs = milliseconds + 120000;
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (child.state() != QProcess::NotRunning && clock.elapsed() < limitMs) {
        // The parent runs no event loop, so this wait is what brings in the child's output and
        // notices its end. It returns after 200 ms at the latest, which keeps the time limit
        // checked.
        child.waitForReadyRead(200);
        const QByteArray more = child.readAll();
        std::fwrite(more.constData(), 1, size_t(more.size()), stdout);
        std::fflush(stdout);
        output += more;
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        return QStringLiteral("the program did not end within %1 s").arg(limitMs / 1000);
    }
    // Output that arrived between the last read and the child's end; a sanitizer report often
    // comes just there.
    const QByteArray rest = child.readAll();
    std::fwrite(rest.constData(), 1, size_t(rest.size()), stdout);
    output += rest;
    // Searched before the exit status, because a report may also end the child with a crash or an
    // error code, and the report says more.
    for (const char* report :
         {"ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer", "ERROR: LeakSanitizer"})
        if (output.contains(report)) return QStringLiteral("a sanitizer report (%1)").arg(report);
    if (child.exitStatus() == QProcess::CrashExit) return QStringLiteral("the program crashed");
    *closedByInput = child.exitCode() == kClosedByInput;
    if (child.exitCode() == kUiSilent) return QStringLiteral("the UI thread did not answer for 10 s");
    if (child.exitCode() == kProbeDeaf) return QStringLiteral("the UI probe never had an answer");
    // Being closed by the input is a normal end, though its code is not 0.
    if (child.exitCode() != 0 && !*closedByInput)
        return QStringLiteral("the program ended with exit code %1").arg(child.exitCode());
    return {};
}

int RunParent(const CArgs& args)
{
    // A loaded machine may keep Xvfb from answering in time; a second server is tried then.
    std::unique_ptr<CXvfbDisplay> server = std::make_unique<CXvfbDisplay>();
    if (!server->IsRunning()) server = std::make_unique<CXvfbDisplay>();
    const CXvfbDisplay& display = *server;
    if (!display.IsRunning()) {
        std::fprintf(stderr, "random input: Xvfb did not start\n");
        return 2;
    }
    // Holds the seed in its name, so runs with different seeds are told apart.
    CProgramSandbox sandbox(QStringLiteral("random-input-%1").arg(args.m_nSeed));
    if (!MakeFixtures(sandbox.Root())) {
        std::fprintf(stderr, "random input: the fixtures could not be written\n");
        return 2;
    }
    const QString trail = sandbox.Root() + QStringLiteral("/trail.txt");
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    // Widened before the multiplication, so a large number of seconds does not overflow an int.
    const qint64 total = qint64(args.m_nSeconds) * 1000;
    // No round starts in the last 3 s: a run of 30 s begins none after 27 s. Each round gets all
    // the time that is left, and only an early close by the input leads to another.
    while (clock.elapsed() + 3000 < total) {
        bool closedByInput = false;
        const QString fault =
            RunRound(args, sandbox, display.Display(), round, int(total - clock.elapsed()), &closedByInput);
        // The first fault ends the run with code 1; the printed command repeats it with the same
        // seed and length.
        if (!fault.isEmpty()) {
            std::printf("\nrandom input FAILED: seed %u, round %d: %s\n", args.m_nSeed, round,
                        fault.toUtf8().constData());
            std::printf("again: random_input_run --seed %u --seconds %d (the trail: %s)\nthe last actions:\n",
                        args.m_nSeed, args.m_nSeconds, trail.toUtf8().constData());
            for (const QString& line : LastLines(trail, kTrailLinesShown))
                std::printf("  %s\n", line.toUtf8().constData());
            return 1;
        }
        ++round;
        // A round that ended by its deadline has used up the time.
        if (!closedByInput) break;
    }
    const QStringList all = LastLines(trail, 1 << 30);
    // Counts the numbered lines of CRandomInput::Note over all rounds; answers and round headings
    // carry no " #" of their own.
    const auto actions =
        std::count_if(all.begin(), all.end(), [](const QString& l) { return l.contains(" #"); });
    std::printf("random input: seed %u passed: %d rounds, %lld actions in %.0f s\n", args.m_nSeed, round,
                qlonglong(actions), clock.elapsed() / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const CArgs args = ParseArgs(argc, argv);
    // The child branches off before the QCoreApplication is made, because Qt allows one
    // application object in a process and a widget program needs a QApplication. The parent needs
    // the plain one for applicationFilePath().
    if (args.m_bChild) return RunChild(argc, argv, args);
    QCoreApplication app(argc, argv);
    return RunParent(args);
}

#include "randominput_run.moc"
