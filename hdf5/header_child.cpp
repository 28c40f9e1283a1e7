#include "hdf5/header_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "display/messages.h"
#include "hdf5/header.h"
#include "hdf5/state.h"

namespace {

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

// The child's whole work: the walk, then flag, length and text on the pipe.
[[noreturn]] void walk_in_child(hid_t file, int fd)
{
    signal(SIGPIPE, SIG_DFL);
    build_hdf5_header_text(file);
    const int64_t length = hdf5_header ? hdf5_header_length : 0;
    const int32_t flag = unsigned_as_signed;
    bool sent = write_all(fd, &flag, sizeof flag) && write_all(fd, &length, sizeof length) &&
                (length == 0 || write_all(fd, hdf5_header, size_t(length)));
    _exit(sent ? 0 : 1);  // no exit handlers: the parent's files, X connection and buffers stay its own
}

int64_t now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Everything the child sends, until it closes the pipe or the deadline passes.
bool collect(int fd, std::string& bytes)
{
    const int64_t deadline = now_ms() + hdf5_header_deadline_ms;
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

// The child's message: flag, length, then exactly that many characters.
bool take_text(const std::string& bytes)
{
    int32_t flag = 0;
    int64_t length = -1;
    if (bytes.size() < sizeof flag + sizeof length) return false;
    std::memcpy(&flag, bytes.data(), sizeof flag);
    std::memcpy(&length, bytes.data() + sizeof flag, sizeof length);
    const size_t at = sizeof flag + sizeof length;
    if (length < 0 || bytes.size() - at != uint64_t(length)) return false;
    if (!set_hdf5_header_text(bytes.data() + at, length)) return false;
    unsigned_as_signed = flag;
    return true;
}

}  // namespace

int build_hdf5_header_isolated(hid_t file, const char* path)
{
    clear_hdf5_header();
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2] = {-1, -1};
    pid_t child = -1;
    if (pipe2(fds, O_CLOEXEC) == 0) {
        child = fork();
        if (child == 0) {
            close(fds[0]);
            walk_in_child(file, fds[1]);
        }
        close(fds[1]);
    }
    bool ok = false;
    if (child > 0) {
        std::string bytes;
        const bool complete = collect(fds[0], bytes);
        ok = exited_cleanly(child, !complete) && complete && take_text(bytes);
    }
    if (fds[0] >= 0) close(fds[0]);
    if (ok) return 1;
    clear_hdf5_header();
    std::snprintf(message_buffer, sizeof message_buffer,
                  "qelm: the HDF5 header of %s could not be read (damaged file?)", path);
    print_message(message_buffer);
    return -1;
}
