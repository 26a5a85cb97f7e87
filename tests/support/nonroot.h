#pragma once

// Permission cases must run as a user the file modes apply to: root passes every mode check. The
// work runs in a forked child that, when the test runs as root, gives up root for good (user and
// group nobody) before it starts; what it returns comes back through a pipe.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

struct CNonRootRun
{
    bool m_bSkipped = false; // the child could not become a user without root: m_strSkip says why
    QString m_strSkip;
    bool m_bExited = false; // the work ran and the child ended normally
    QByteArray m_output;    // what the work returned
};

inline constexpr uid_t kNobodyId = 65534;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TM_NONROOT_UNDER_TSAN 1
#endif
#endif

// startsThreads: the work starts threads of its own. ThreadSanitizer cannot follow a forked child of
// a process with threads that starts more (it ends the child), so there the case is skipped; the
// other builds run it.
// A new folder every user can reach and write, for the files of a permission case: under the
// system's temporary folder, as the test's own folder may lie where only root can go (a checkout
// in a folder of mode 0700). Empty when none could be made.
inline QString NonRootTestFolder(const QString& name)
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/tm-" + name + "-XXXXXX");
    if (!::mkdtemp(pattern.data()) || ::chmod(pattern.constData(), 0777) != 0) return QString();
    return QFile::decodeName(pattern);
}

// reach: paths the work reads beside its folder (the program folder, say); where the user the
// child becomes cannot reach one, the case is skipped and says which.
inline CNonRootRun RunAsNonRoot(const std::function<QByteArray()>& work, bool startsThreads = false,
                                const QStringList& reach = {})
{
    CNonRootRun run;
#ifdef TM_NONROOT_UNDER_TSAN
    if (startsThreads) {
        run.m_bSkipped = true;
        run.m_strSkip = QStringLiteral("ThreadSanitizer cannot follow threads started in a forked child");
        return run;
    }
#else
    (void)startsThreads;
#endif
    int fds[2];
    if (::pipe(fds) != 0) {
        run.m_bSkipped = true;
        run.m_strSkip = QStringLiteral("no pipe for the child");
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        run.m_bSkipped = true;
        run.m_strSkip = QStringLiteral("cannot fork");
        return run;
    }
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyId) != 0 || ::setuid(kNobodyId) != 0)) {
            static const char refused[] = "\x01"
                                          "cannot drop root in the child";
            (void)!::write(fds[1], refused, sizeof refused - 1);
            ::_exit(2);
        }
        for (const QString& path : reach) {
            if (::access(QFile::encodeName(path).constData(), R_OK | X_OK) == 0) continue;
            const QByteArray unreachable = "\x01" + ("a user who is not root cannot reach " + path).toUtf8();
            (void)!::write(fds[1], unreachable.constData(), size_t(unreachable.size()));
            ::_exit(2);
        }
        const QByteArray out = work();
        for (qsizetype done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0) break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    char block[4096];
    for (ssize_t n; (n = ::read(fds[0], block, sizeof block)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        run.m_output.append(block, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.m_output.startsWith('\x01')) {
        run.m_bSkipped = true;
        run.m_strSkip = QString::fromUtf8(run.m_output.mid(1));
        run.m_output.clear();
        return run;
    }
    run.m_bExited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
