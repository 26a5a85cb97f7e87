// nopidfd PROGRAM [ARGS...]: runs the program with waitid(P_PIDFD, ...) failing with ENOSYS, so
// that QProcess takes its fork() path. ThreadSanitizer from clang 14 aborts in the pidfd spawn
// path of Qt 6.4 (CHECK failed in ForkAfter); the sanitizer follows fork() as it should.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif
#if defined(__x86_64__)
#define TM_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define TM_AUDIT_ARCH AUDIT_ARCH_AARCH64
#else
#error "nopidfd knows no audit architecture for this machine"
#endif

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nopidfd PROGRAM [ARGS...]\n");
        return 2;
    }
    // The first argument's low word is the id type (P_PIDFD); every other call passes.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TM_AUDIT_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_waitid, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, P_PIDFD, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::fprintf(stderr, "nopidfd: cannot install the filter: %s\n", std::strerror(errno));
        return 2;
    }
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "nopidfd: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
