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
#include "hdf5/dataset.h"
#include "hdf5/header.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"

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

// The walk, then flag, length and text on the pipe.
bool send_header(hid_t file, int fd)
{
    build_hdf5_header_text(file);
    const int64_t length = hdf5_header ? hdf5_header_length : 0;
    const int32_t flag = unsigned_as_signed;
    return write_all(fd, &flag, sizeof flag) && write_all(fd, &length, sizeof length) &&
           (length == 0 || write_all(fd, hdf5_header, size_t(length)));
}

// The dataset choice and the storage checks, quietly: the parent repeats them.
bool probe_dataset(hid_t file, int fd)
{
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    hid_t dataset = open_image_dataset(file);
    bool ok = dataset >= 0 && check_dataset_storage(dataset, 0, "", true) != storage_damaged;
    if (dataset >= 0) H5Dclose(dataset);
    const char done = 1;
    return ok && write_all(fd, &done, 1);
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

// Runs work on the open file in a forked child that answers through a pipe;
// true when it exited 0 within the deadline, its answer in bytes.
bool run_in_child(bool (*work)(hid_t, int), hid_t file, std::string& bytes)
{
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2] = {-1, -1};
    pid_t child = -1;
    if (pipe2(fds, O_CLOEXEC) == 0) {
        child = fork();
        if (child == 0) {
            close(fds[0]);
            signal(SIGPIPE, SIG_DFL);
            // No exit handlers: the parent's files, X connection and buffers stay its own.
            _exit(work(file, fds[1]) ? 0 : 1);
        }
        close(fds[1]);
    }
    bool ok = false;
    if (child > 0) {
        const bool complete = collect(fds[0], bytes);
        ok = exited_cleanly(child, !complete) && complete;
    }
    if (fds[0] >= 0) close(fds[0]);
    return ok;
}

void report_damage(const char* what, const char* path)
{
    std::snprintf(message_buffer, sizeof message_buffer, "qelm: the HDF5 %s of %s could not be read (damaged file?)",
                  what, path);
    print_message(message_buffer);
}

}  // namespace

int build_hdf5_header_isolated(hid_t file, const char* path)
{
    clear_hdf5_header();
    std::string bytes;
    if (run_in_child(send_header, file, bytes) && take_text(bytes)) return 1;
    clear_hdf5_header();
    report_damage("header", path);
    return -1;
}

int probe_image_dataset_isolated(hid_t file, const char* path)
{
    std::string bytes;
    if (run_in_child(probe_dataset, file, bytes) && bytes.size() == 1) return 1;
    report_damage("image", path);
    return -1;
}
