// Run under nopidfd: pidfd waits fail, and QProcess still starts and reaps its children.
#include <QCoreApplication>
#include <QProcess>
#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

TEST(NoPidfd, PidfdWaitsFailAndOtherWaitsPass)
{
    errno = 0;
    // INT_MAX names no open descriptor, so the kernel would fail this call with another errno;
    // ENOSYS shows that the filter answered.
    EXPECT_EQ(syscall(SYS_waitid, P_PIDFD, INT_MAX, nullptr, WEXITED | WNOHANG, nullptr), -1);
    EXPECT_EQ(errno, ENOSYS);
    siginfo_t info{};
    errno = 0;
    // The test has started no child, so ECHILD is the kernel's own answer; a filter refusing all
    // waitid calls would give ENOSYS.
    EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "other waits reach the kernel";
}

TEST(NoPidfd, QProcessRunsAProgram)
{
    int argc = 1;
    char name[] = "nopidfd_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        // The exit code follows the loop, so 0, 1 and 2 must come back in turn and a stale status
        // shows.
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("echo hi; exit %1").arg(run)});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), run);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray("hi\n"));
    }
}
