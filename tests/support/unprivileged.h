#pragma once

#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs body as a user who is not root: in a forked child that drops to nobody (65534) when the
// test runs as root, else in this process. Gives body's text, or nothing when the child could not
// drop its rights or ended otherwise than through body. The child runs body alone: it touches no
// test state the parent reads and reports only through its text.
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body)
{
    if (geteuid() != 0) return body();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 || geteuid() == 0)
            _exit(3);
        const std::string text = body();
        for (size_t done = 0; done < text.size();) {
            const ssize_t wrote = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (wrote <= 0) _exit(4);
            done += size_t(wrote);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}
