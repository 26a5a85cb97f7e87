// The built program on a Wayland desktop without X: its own process on a headless weston, with an
// empty settings store and no DISPLAY. What it did there is read from its own Wayland connection:
// with WAYLAND_DEBUG=client the client library writes every request the program sends
// ("-> object@id.request(...)") and every event it receives to its standard error.
#include "programrun.h"
#include "support/eventwait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kTitle = QStringLiteral("Tavin Morvane");

// Follows the trace to the surface of the window titled `title`. The compositor's wl_surface.enter
// says that surface is shown on its output: it is sent only once the window is mapped (configured,
// acknowledged and given a buffer). Object ids are reused once freed, so the trace is read in order.
class CWaylandTrace
{
public:
    explicit CWaylandTrace(QString title) : m_strTitle(std::move(title)) {}

    void Feed(const QString& line)
    {
        static const QRegularExpression xdgSurface(QStringLiteral(
            R"re(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))re"));
        static const QRegularExpression toplevel(
            QStringLiteral(R"re(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))re"));
        static const QRegularExpression title(
            QStringLiteral(R"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re"));
        static const QRegularExpression enter(
            QStringLiteral(R"re(^\[ *[\d.]+\] wl_surface@(\d+)\.enter\(wl_output@)re"));
        static const QRegularExpression destroy(QStringLiteral(R"re(-> wl_surface@(\d+)\.destroy\(\))re"));
        QRegularExpressionMatch m;
        if ((m = xdgSurface.match(line)).hasMatch()) {
            m_surfaceOfXdg[m.captured(1)] = m.captured(2);
        } else if ((m = toplevel.match(line)).hasMatch()) {
            m_xdgOfToplevel[m.captured(2)] = m.captured(1);
        } else if ((m = title.match(line)).hasMatch()) {
            m_titles << m.captured(2);
            if (m.captured(2) == m_strTitle && m_strSurface.isEmpty())
                m_strSurface = m_surfaceOfXdg.value(m_xdgOfToplevel.value(m.captured(1)));
        } else if ((m = enter.match(line)).hasMatch()) {
            if (!m_strSurface.isEmpty() && m.captured(1) == m_strSurface && !m_bDestroyed) m_bShown = true;
        } else if ((m = destroy.match(line)).hasMatch()) {
            if (!m_strSurface.isEmpty() && m.captured(1) == m_strSurface) m_bDestroyed = true;
        }
    }
    bool Shown() const { return m_bShown; }
    bool Destroyed() const { return m_bDestroyed; }
    // Every title a window of the program was given.
    const QStringList& Titles() const { return m_titles; }

private:
    QString m_strTitle;
    QHash<QString, QString> m_surfaceOfXdg;
    QHash<QString, QString> m_xdgOfToplevel;
    QString m_strSurface;
    QStringList m_titles;
    bool m_bShown = false;
    bool m_bDestroyed = false;
};

class WaylandRun : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.IsCopied());
        ASSERT_TRUE(QFileInfo(m_sandbox.Executable()).isExecutable());
        if (!m_compositor.IsRunning())
            GTEST_SKIP() << "needs weston (headless); its log: " << WestonLog().toStdString();
    }
    void TearDown() override
    {
        if (m_program.state() == QProcess::NotRunning) return;
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    QString WestonLog() const { return m_sandbox.Root() + QStringLiteral("/weston.log"); }
    QString TraceFile() const { return m_sandbox.Root() + QStringLiteral("/wayland-trace.txt"); }

    // The program as a Wayland session starts it: WAYLAND_DISPLAY and the session's runtime folder,
    // no DISPLAY, no platform named.
    void Start()
    {
        QProcessEnvironment env = m_sandbox.Environment(QString());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_compositor.Socket());
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        m_program.setProcessEnvironment(env);
        // A file rather than a pipe: the trace is long, and a pipe nobody drains would stop the program.
        m_program.setStandardErrorFile(TraceFile());
        m_program.start(m_sandbox.Executable(), {});
        ASSERT_TRUE(m_program.waitForStarted(kEventWaitMs));
        ASSERT_TRUE(m_trace.open(QIODevice::ReadOnly | QIODevice::Text));
    }
    // Reads the trace as the program writes it until `done` holds, the program ends or the time is up.
    template <class Done> bool FollowTraceUntil(Done done, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            ReadTrace();
            if (done()) return true;
            if (clock.elapsed() >= milliseconds) return false;
            if (m_program.state() == QProcess::NotRunning || m_program.waitForFinished(50)) {
                ReadTrace();
                return done();
            }
        }
    }
    void ReadTrace()
    {
        m_pending += m_trace.readAll();
        // A line the program is still writing is kept for the next read.
        const qsizetype end = m_pending.lastIndexOf('\n');
        if (end < 0) return;
        for (const QByteArray& line : m_pending.left(end).split('\n'))
            m_seen.Feed(QString::fromUtf8(line).trimmed());
        m_pending.remove(0, end + 1);
    }

    CProgramSandbox m_sandbox{
        QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())};
    CWestonDisplay m_compositor{m_sandbox.RuntimeFolder(), WestonLog()};
    QProcess m_program;
    QFile m_trace{TraceFile()};
    QByteArray m_pending;
    CWaylandTrace m_seen{kTitle};
};

// The main window is mapped on the compositor; SIGTERM closes it as on X: no question, the log's
// closing line, status 0.
TEST_F(WaylandRun, ShowsTheMainWindowAndClosesOnSigterm)
{
    Start();
    ASSERT_TRUE(FollowTraceUntil([&] { return m_seen.Shown(); }, 2 * kEventWaitMs))
        << "the main window was not shown on the compositor; the program "
        << (m_program.state() == QProcess::NotRunning ? "ended with " + std::to_string(m_program.exitCode())
                                                      : "runs")
        << "; titles: " << m_seen.Titles().join(" | ").toStdString() << "; see " << TraceFile().toStdString();
    EXPECT_EQ(m_sandbox.LogLines(), QStringList{"Software start!"});

    ASSERT_EQ(::kill(pid_t(m_program.processId()), SIGTERM), 0);
    ASSERT_TRUE(m_program.waitForFinished(kEventWaitMs)) << "still running after SIGTERM";
    ReadTrace();
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_TRUE(m_seen.Destroyed()) << "the main window was not closed";
    EXPECT_FALSE(m_seen.Titles().contains(QStringLiteral("Query")))
        << m_seen.Titles().join(" | ").toStdString();
    EXPECT_EQ(m_sandbox.LogLines(), (QStringList{"Software start!", "Quit software!"}));
}

} // namespace
