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

int64_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Everything the child sends, until it closes the pipe or the deadline passes.
bool collect(int fd, int deadline_ms, std::string& bytes)
{
    const int64_t deadline = now_ms() + deadline_ms;
    char piece[65536];
    for (;;) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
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
        const bool complete = collect(fds[0], deadline_ms, answer);
        ok = exited_cleanly(child, !complete) && complete;
    }
    if (fds[0] >= 0) close(fds[0]);
    return ok;
}
