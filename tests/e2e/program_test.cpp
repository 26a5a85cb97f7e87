// The built program as a user starts it: its own process on a private X server, with an empty
// settings store, driven by keys through xdotool.
#include "programrun.h"
#include "render/runfiles.h"
#include "support/eventwait.h"
#include "support/picturefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Tavin Morvane");

class ProgramRun : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_display.IsRunning() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(m_sandbox.IsCopied());
        ASSERT_TRUE(QFileInfo(m_sandbox.Executable()).isExecutable());
    }
    void TearDown() override
    {
        for (QProcess* process : {&m_first, &m_second}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(5000);
        }
    }
    void Start(QProcess& process, const QString& display)
    {
        process.setProcessEnvironment(m_sandbox.Environment(display));
        process.start(m_sandbox.Executable(), {});
        ASSERT_TRUE(process.waitForStarted(kEventWaitMs));
    }
    static bool Finished(QProcess& process)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(kEventWaitMs);
    }
    // Esc on the main window, then Return on the question that follows (its default is Yes); keys
    // sent before the window has taken the focus are lost, so each is tried again. A loaded machine
    // may take seconds to show the question or to end after it, so each step waits long for that.
    void CloseByKeys(QProcess& process, qulonglong window)
    {
        const QString display = m_display.Display();
        for (int attempt = 0; attempt < 5 && process.state() != QProcess::NotRunning; ++attempt) {
            qulonglong query = WaitForWindow(display, QStringLiteral("Query"), 200);
            if (!query) {
                RunXdotool(display, {"windowfocus", "--sync", QString::number(window)});
                RunXdotool(display, {"key", "--clearmodifiers", "Escape"});
                query = WaitForWindow(display, QStringLiteral("Query"), kEventWaitMs);
            }
            if (!query) continue;
            RunXdotool(display, {"windowfocus", "--sync", QString::number(query)});
            RunXdotool(display, {"key", "--clearmodifiers", "Return"});
            // The question gone, the program is on its way out (no further Esc); a lost Return leaves
            // it showing.
            QElapsedTimer clock;
            clock.start();
            while (!process.waitForFinished(200) && CountWindows(display, QStringLiteral("Query")) > 0 &&
                   clock.elapsed() < 10000) {
            }
            if (CountWindows(display, QStringLiteral("Query")) == 0) process.waitForFinished(kEventWaitMs);
        }
    }

    // Project > Exit by the mouse and keys: the menu's last item.
    void ChooseExit(qulonglong window)
    {
        const QString display = m_display.Display();
        for (int attempt = 0; attempt < 5 && m_first.state() != QProcess::NotRunning; ++attempt) {
            RunXdotool(display, {"windowfocus", "--sync", QString::number(window)});
            RunXdotool(display, {"mousemove", "--window", QString::number(window), "30", "12", "click", "1"});
            RunXdotool(display, {"key", "--clearmodifiers", "Up", "Return"});
            m_first.waitForFinished(attempt == 0 ? 2000 : kEventWaitMs);
        }
    }

    CXvfbDisplay m_display;
    CProgramSandbox m_sandbox{
        QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())};
    QProcess m_first;
    QProcess m_second;
};

// One run: "Software start!" is the first line, the preferences are written, a second start ends
// silently while the first runs, and closing asks and logs "Quite software!".
TEST_F(ProgramRun, StartsOnceAndQuitsThroughTheQuestion)
{
    Start(m_first, m_display.Display());
    const qulonglong window = WaitForWindow(m_display.Display(), kTitle);
    ASSERT_NE(window, 0u) << m_first.readAllStandardError().toStdString();
    ASSERT_EQ(m_sandbox.LogLines(), QStringList{"Software start!"});
    EXPECT_TRUE(QFileInfo(m_sandbox.PreferenceFile()).isFile());

    Start(m_second, m_display.Display());
    ASSERT_TRUE(m_second.waitForFinished(kEventWaitMs)) << "a second copy ends at once";
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_second.exitCode(), 0);
    EXPECT_EQ(CountWindows(m_display.Display(), kTitle), 1);
    EXPECT_EQ(m_sandbox.LogLines(), QStringList{"Software start!"}) << "the second copy wrote nothing";
    EXPECT_EQ(m_first.state(), QProcess::Running);

    CloseByKeys(m_first, window);
    ASSERT_TRUE(Finished(m_first));
    EXPECT_EQ(m_first.exitCode(), 0);
    EXPECT_EQ(m_sandbox.LogLines(), (QStringList{"Software start!", "Quite software!"}));
    EXPECT_TRUE(QFileInfo(m_sandbox.PreferenceFile()).isFile());
}

// A profile file that does not parse is left out: the start names it and why in the log and in
// one message, and the program starts with the others.
TEST_F(ProgramRun, ABrokenProfileFileIsNamedAtStart)
{
    const QString broken = m_sandbox.ProgramFolder() + "/profile/avoutput/video/vcd_pal.xml";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<output_profile><format ext=\"mpg\" list_index=\"3\"/>");
    }
    Start(m_first, m_display.Display());
    // The message comes before the main window; both bear the program's name.
    const qulonglong box = WaitForWindow(m_display.Display(), kTitle);
    ASSERT_NE(box, 0u) << m_first.readAllStandardError().toStdString();
    // The other six keep their places: the broken one's list_index is no other's.
    EXPECT_EQ(m_sandbox.LogLines().join('\n').toStdString(),
              ("Output profile not loaded: " + broken + ": it is not a well-formed tag file\nSoftware start!")
                  .toStdString());
    EXPECT_EQ(CountWindows(m_display.Display(), kTitle), 1) << "one message, then the main window";
    // Return on the message (a key sent before it has the focus is lost, so it is tried again).
    qulonglong window = 0;
    for (int attempt = 0; attempt < 5 && !window; ++attempt) {
        if (WaitForWindow(m_display.Display(), kTitle, 200) == box) {
            RunXdotool(m_display.Display(), {"windowfocus", "--sync", QString::number(box)});
            RunXdotool(m_display.Display(), {"key", "--clearmodifiers", "Return"});
        }
        QElapsedTimer clock;
        clock.start();
        while (!window && clock.elapsed() < 10000) {
            const qulonglong next = WaitForWindow(m_display.Display(), kTitle, 200);
            if (next && next != box) window = next;
            if (next == box && clock.elapsed() > 2000) break; // the key was lost
        }
    }
    ASSERT_NE(window, 0u) << "the main window follows the message";
    CloseByKeys(m_first, window);
    ASSERT_TRUE(Finished(m_first));
    EXPECT_EQ(m_first.exitCode(), 0);
}

// A copy that crashed leaves its lock behind; the next start takes it over.
TEST_F(ProgramRun, ACrashedCopyDoesNotLockTheUserOut)
{
    Start(m_first, m_display.Display());
    ASSERT_NE(WaitForWindow(m_display.Display(), kTitle), 0u);
    m_first.kill();
    ASSERT_TRUE(m_first.waitForFinished(kEventWaitMs));
    // The server takes the window away once it has seen the connection close.
    ASSERT_TRUE(WaitForNoWindow(m_display.Display(), kTitle))
        << CountWindows(m_display.Display(), kTitle) << " windows left";

    Start(m_second, m_display.Display());
    const qulonglong window = WaitForWindow(m_display.Display(), kTitle);
    // The state is only brought up to date by a wait.
    const bool ended = !window && m_second.waitForFinished(1000);
    ASSERT_NE(window, 0u) << "the stale lock is taken over; the second copy "
                          << (ended ? "ended with " : "runs, ") << m_second.exitCode() << ": "
                          << m_second.readAllStandardError().toStdString();
    EXPECT_EQ(m_sandbox.LogLines(), (QStringList{"Software start!", "Software start!"}));
    CloseByKeys(m_second, window);
    EXPECT_TRUE(Finished(m_second));
}

// Where no display can be reached the program says why on the terminal and ends with status 1,
// rather than Qt aborting (status 134, "Reinstalling the application may fix this problem"); it
// writes nothing. A named display counts only when something answers there.
enum class Beside
{
    Nothing,
    XServer,     // DISPLAY names a running X server instead
    StaleSocket, // the Wayland socket is there, but no compositor listens (one that crashed)
    SilentX,     // an X server takes the connection and never answers (one that hangs)
    SilentWayland
};

struct DisplayCase
{
    const char* name;
    const char* display;  // DISPLAY
    const char* wayland;  // WAYLAND_DISPLAY, a socket in the run's runtime folder
    const char* platform; // QT_QPA_PLATFORM as a user may set it
    Beside beside;
    const char* says;
    const char* alsoSays;
};

void PrintTo(const DisplayCase& row, std::ostream* os)
{
    *os << row.name;
}

// No X server is there: Xvfb -displayfd takes the lowest free numbers.
constexpr const char* kNoXServer = ":29871";
constexpr const char* kNoXServerSays = "the X11 display \":29871\" (DISPLAY) cannot be opened";
constexpr const char* kSilentX = ":29873";
constexpr const char* kSilentXSocket = "@/tmp/.X11-unix/X29873";
constexpr const char* kNoWaylandSays =
    "the Wayland display \"wayland-missing\" (WAYLAND_DISPLAY) cannot be opened";

const DisplayCase kDisplayCases[] = {
    {"NoDisplay", "", "", "", Beside::Nothing, "DISPLAY (X11) or WAYLAND_DISPLAY is not set.", ""},
    {"NoXServer", kNoXServer, "", "", Beside::Nothing, kNoXServerSays, "WAYLAND_DISPLAY is not set"},
    {"NoWaylandSocket", "", "wayland-missing", "", Beside::Nothing, kNoWaylandSays,
     "DISPLAY (X11) is not set"},
    {"WaylandSocketLeftBehind", "", "wayland-stale", "", Beside::StaleSocket,
     "the Wayland display \"wayland-stale\" (WAYLAND_DISPLAY) cannot be opened", ""},
    {"NeitherThere", kNoXServer, "wayland-missing", "", Beside::Nothing, kNoXServerSays, kNoWaylandSays},
    // The user's choice holds: no switch to the X server that is there.
    {"UserChoseWayland", "", "wayland-missing", "wayland", Beside::XServer, kNoWaylandSays,
     "(QT_QPA_PLATFORM=wayland)."},
    {"UserChoseX", "", "", "xcb", Beside::Nothing, "DISPLAY (X11) is not set (QT_QPA_PLATFORM=xcb).", ""},
    // A display that never answers is waited for a few seconds, not for ever.
    {"XServerSilent", kSilentX, "", "", Beside::SilentX,
     "the X11 display \":29873\" (DISPLAY) did not answer within 5 seconds", ""},
    {"WaylandSilent", "", "wayland-silent", "", Beside::SilentWayland,
     "the Wayland display \"wayland-silent\" (WAYLAND_DISPLAY) did not answer within 5 seconds", ""},
};

class DisplayCheck : public testing::TestWithParam<DisplayCase>
{
protected:
    CProgramSandbox m_sandbox{QString::fromLatin1(GetParam().name)};
};

TEST_P(DisplayCheck, SaysWhyAndEnds)
{
    const DisplayCase& row = GetParam();
    ASSERT_TRUE(m_sandbox.IsCopied());
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X29871")));
    std::unique_ptr<CXvfbDisplay> server;
    if (row.beside == Beside::XServer) {
        server = std::make_unique<CXvfbDisplay>();
        if (!server->IsRunning()) GTEST_SKIP() << "needs Xvfb";
    }
    QProcessEnvironment env = m_sandbox.Environment(QString());
    if (server) env.insert("DISPLAY", server->Display());
    if (*row.display) env.insert("DISPLAY", row.display);
    if (*row.wayland) env.insert("WAYLAND_DISPLAY", row.wayland);
    if (*row.platform) env.insert("QT_QPA_PLATFORM", row.platform);
    if (row.beside == Beside::StaleSocket) {
        ASSERT_TRUE(LeaveSocketFile(m_sandbox.RuntimeFolder() + '/' + row.wayland));
    }
    std::unique_ptr<CSilentSocket> silent;
    if (row.beside == Beside::SilentX) silent = std::make_unique<CSilentSocket>(kSilentXSocket);
    if (row.beside == Beside::SilentWayland)
        silent = std::make_unique<CSilentSocket>(m_sandbox.RuntimeFolder() + '/' + row.wayland);
    if (silent) {
        ASSERT_TRUE(silent->IsListening());
    }

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(m_sandbox.Executable(), {});
    ASSERT_TRUE(program.waitForStarted(kEventWaitMs));
    ASSERT_TRUE(program.waitForFinished(kEventWaitMs));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith("Tavin Morvane needs a graphical display: ")) << said.toStdString();
    for (const char* text : {row.says, row.alsoSays})
        EXPECT_TRUE(said.contains(QString::fromUtf8(text))) << said.toStdString() << "\nlacks: " << text;
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.LogFile()));
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayCheck, testing::ValuesIn(kDisplayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
                         });

// A copy that waits for a display that never answers keeps no start out, meanwhile or after: the
// next start on a display that answers shows its window.
TEST_F(ProgramRun, ACopyWaitingForASilentDisplayKeepsNoStartOut)
{
    struct Silent
    {
        const char* name;
        const char* variable;
        const char* value;
        QString socket;
    };
    const Silent silentDisplays[] = {
        {"X", "DISPLAY", kSilentX, QString::fromLatin1(kSilentXSocket)},
        {"Wayland", "WAYLAND_DISPLAY", "wayland-silent", m_sandbox.RuntimeFolder() + "/wayland-silent"},
    };
    for (const Silent& row : silentDisplays) {
        SCOPED_TRACE(row.name);
        CSilentSocket socket(row.socket);
        ASSERT_TRUE(socket.IsListening());
        QProcessEnvironment env = m_sandbox.Environment(QString());
        env.insert(QString::fromLatin1(row.variable), QString::fromLatin1(row.value));
        QProcess waiting;
        waiting.setProcessEnvironment(env);
        waiting.start(m_sandbox.Executable(), {});
        ASSERT_TRUE(waiting.waitForStarted(10000));

        Start(m_second, m_display.Display());
        const qulonglong window = WaitForWindow(m_display.Display(), kTitle);
        EXPECT_NE(window, 0u) << m_second.readAllStandardError().toStdString();
        ASSERT_TRUE(waiting.waitForFinished(2 * kEventWaitMs)) << "the wait has a bound";
        EXPECT_EQ(waiting.exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(waiting.readAllStandardError()).contains("did not answer"));
        if (window) CloseByKeys(m_second, window);
        ASSERT_TRUE(Finished(m_second));
        m_second.close();
    }
}

// Started and ended again and again, by the window's close, by Project > Exit and by SIGTERM, the
// program leaves no working folder behind: none of those starts put anything in its own.
TEST_F(ProgramRun, StartsLeftUnusedLeaveNoWorkingFolder)
{
    const QString display = m_display.Display();
    const auto workingFolders = [&] {
        return QDir(m_sandbox.ProgramFolder())
            .entryList({"Project_*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    for (int start = 0; start < 40; ++start) {
        SCOPED_TRACE(start);
        Start(m_first, display);
        const qulonglong window = WaitForWindow(display, kTitle);
        ASSERT_NE(window, 0u) << m_first.readAllStandardError().toStdString();
        ASSERT_EQ(workingFolders().size(), 1) << "each start makes its working folder";
        switch (start % 3) {
        case 0:
            m_first.terminate();
            break;
        case 1:
            CloseByKeys(m_first, window);
            break;
        default:
            ChooseExit(window);
            break;
        }
        ASSERT_TRUE(Finished(m_first)) << "way " << start % 3;
        EXPECT_EQ(m_first.exitCode(), 0);
        EXPECT_EQ(m_sandbox.LogLines().last(), start % 3 == 1 ? "Quite software!" : "Quit software!");
        EXPECT_TRUE(workingFolders().isEmpty()) << workingFolders().join(" ").toStdString();
    }
}

// A termination signal (a session ending, Ctrl+C) while a video is being made closes the program
// as its Cancel ends the run: no partial video, no joined track, no lock or record, the log's
// closing line, no question asked.
class SignalRun : public ProgramRun, public testing::WithParamInterface<int>
{
protected:
    // The runner's standard output up to the line that starts with `prefix`; empty when it
    // ended or took longer than `milliseconds`.
    QString LineStartingWith(const QString& prefix, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            while (m_first.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_first.readLine()).trimmed();
                m_seen << line;
                if (line.startsWith(prefix)) return line;
            }
            if (m_first.state() == QProcess::NotRunning) return {};
            m_first.waitForReadyRead(int(std::max<qint64>(1, milliseconds - clock.elapsed())));
        }
        return {};
    }
    QStringList m_seen;
};

TEST_P(SignalRun, ClosesAfterStoppingTheRunAndLeavesNothing)
{
    const QString out = m_sandbox.Root() + "/out";
    QStringList args{m_sandbox.ProgramFolder(), out};
    for (int i = 0; i < 24; ++i)
        args << WriteNoisyPicture(m_sandbox.Root() + QString("/pictures/p%1.jpg").arg(i), i + 1, 640, 480);
    m_first.setProcessEnvironment(m_sandbox.Environment(m_display.Display()));
    m_first.start(TM_SIGNAL_RUN, args);
    ASSERT_TRUE(m_first.waitForStarted(kEventWaitMs));
    const QString temp = LineStartingWith("TEMP ", 60000).mid(5);
    ASSERT_FALSE(temp.isEmpty()) << m_seen.join(" | ").toStdString();
    ASSERT_FALSE(LineStartingWith("ENCODING", 120000).isEmpty())
        << "waited 120 s for a partial video with bytes; saw: " << m_seen.join(" | ").toStdString()
        << m_first.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(pid_t(m_first.processId()), GetParam()), 0);
    ASSERT_TRUE(m_first.waitForFinished(30000)) << "still running 30 s after signal " << GetParam();
    EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_first.exitCode(), 0);
    LineStartingWith("ASKED ", 0);
    for (const QString& line : std::as_const(m_seen))
        EXPECT_FALSE(line.startsWith("ASKED ")) << line.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(out).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    // The temp folder keeps the project's own files (the slideshow's cover), none of the run's.
    const QStringList runFiles =
        QDir(temp).entryList({"*.mp2", "*.part*", kRunLockName, kRunRecordName}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(runFiles.isEmpty()) << runFiles.join(' ').toStdString();
    const QStringList log = m_sandbox.LogLines();
    EXPECT_TRUE(log.contains("Begin make Video files process")) << log.join(" | ").toStdString();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), "Quit software!") << log.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRun, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

} // namespace
