#include "core/isolate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

int64_t ms_of(const timespec& t) { return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

int64_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return ms_of(t);
}

// The CPU time the child has used, in ms; -1 when it cannot be read.
int64_t child_cpu_ms(pid_t child)
{
    clockid_t clock;
    timespec t;
    if (clock_getcpuclockid(child, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    return ms_of(t);
}

// A child that waits without working (a lock never freed) is given up after
// this many deadlines of waiting.
constexpr int64_t waiting_deadlines = 6;
constexpr int check_interval_ms = 50;  // how often the child's CPU time is read

// Everything the child sends, until it closes the pipe or it is given up: the
// deadline counts the CPU time the child used, so that a busy machine, which
// only stretches the wall-clock time of sound work, never fails it, while a
// library looping on a damaged file is stopped as soon as on an idle one.
bool collect(int fd, pid_t child, int deadline_ms, std::string& bytes)
{
    const int64_t start = now_ms();
    char piece[65536];
    for (;;) {
        const int64_t waited = now_ms() - start, cpu = child_cpu_ms(child);
        if ((cpu < 0 ? waited : cpu) >= deadline_ms || waited >= waiting_deadlines * deadline_ms) return false;
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, check_interval_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready == 0) continue;
        ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(piece, size_t(n));
    }
}

bool exited_cleanly(pid_t child, bool kill_first)
{
    if (kill_first) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool write_all(int fd, const void* data, size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = write(fd, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= size_t(n);
    }
    return true;
}

bool run_in_child(bool (*work)(void* context, int fd), void* context, int deadline_ms, std::string& answer)
{
    answer.clear();
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2] = {-1, -1};
    pid_t child = -1;
    if (pipe2(fds, O_CLOEXEC) == 0) {
        child = fork();
        if (child == 0) {
            close(fds[0]);
            signal(SIGPIPE, SIG_DFL);
            _exit(work(context, fds[1]) ? 0 : 1);
        }
        close(fds[1]);
    }
    bool ok = false;
    if (child > 0) {
        const bool complete = collect(fds[0], child, deadline_ms, answer);
        ok = exited_cleanly(child, !complete) && complete;
    }
    if (fds[0] >= 0) close(fds[0]);
    return ok;
}
