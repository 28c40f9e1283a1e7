#include "core/open.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/messages.h"
#include "core/run_modes.h"
#include "core/text.h"

namespace {

// Direct I/O wants every read aligned in buffer, size and file offset, which
// stdio cannot promise. The stream therefore reads whole blocks into an
// aligned buffer of its own and hands the bytes out from there.
constexpr size_t direct_block_bytes = size_t(1) << 20;  // a multiple of every device block size

struct direct_source {
    int fd;                 // the O_DIRECT descriptor, closed with the stream
    unsigned char* block;   // page-aligned, direct_block_bytes long
    std::string path;       // the file, for the fallback warning
    size_t held = 0;        // valid bytes in block
    size_t taken = 0;       // bytes of block already handed out
    bool at_end = false;    // a short read ended the file
};

void warn_no_direct_io(const std::string& path)
{
    report_warning("Warning: %s does not allow direct I/O (O_DIRECT); reading it normally\n",
                 path.c_str());
}

// Some file systems accept O_DIRECT at open and refuse the read: the
// descriptor then goes on without it. true when the flag could be dropped.
bool drop_direct_flag(direct_source* d)
{
    int flags = fcntl(d->fd, F_GETFL);
    if (flags < 0 || !(flags & O_DIRECT) || fcntl(d->fd, F_SETFL, flags & ~O_DIRECT) != 0)
        return false;
    warn_no_direct_io(d->path);
    return true;
}

ssize_t direct_read(void* cookie, char* out, size_t size)
{
    direct_source* d = static_cast<direct_source*>(cookie);
    size_t given = 0;
    while (given < size) {
        if (d->taken == d->held) {
            if (d->at_end) break;
            ssize_t got = read(d->fd, d->block, direct_block_bytes);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EINVAL && drop_direct_flag(d)) continue;
            if (got < 0) return given > 0 ? ssize_t(given) : -1;
            // Regular files read short only at their end; the offset is then no
            // longer aligned, so no further read is tried.
            if (size_t(got) < direct_block_bytes) d->at_end = true;
            d->held = size_t(got);
            d->taken = 0;
            if (got == 0) break;
        }
        size_t n = size - given < d->held - d->taken ? size - given : d->held - d->taken;
        std::memcpy(out + given, d->block + d->taken, n);
        d->taken += n;
        given += n;
    }
    return ssize_t(given);
}

int direct_close(void* cookie)
{
    direct_source* d = static_cast<direct_source*>(cookie);
    int rc = close(d->fd);
    std::free(d->block);
    delete d;
    return rc;
}

// A regular file reads nothing at its size, unless it grew to hold what it
// read (a file still being written); a pseudo-file (/proc/self/pagemap)
// reports a size, often 0, and reads on far past it. A descriptor opened for
// direct I/O takes no one-byte read: it is a file of a disk file system.
bool reads_within_size(int fd, const struct stat& st, int flags)
{
    unsigned char byte;
    ssize_t got;
    while ((got = pread(fd, &byte, 1, st.st_size)) < 0 && errno == EINTR) {
    }
    if (got == 0) return true;
    if (got < 0) return (flags & O_DIRECT) && errno == EINVAL;
    struct stat now;
    return fstat(fd, &now) == 0 && now.st_size > st.st_size;
}

// Opens path read-only when it is a regular file. A name that is something
// else is never opened (a device may act on an open); O_NONBLOCK keeps the
// open from waiting on a FIFO put in its place meanwhile, and is dropped again
// once the descriptor is known to be a regular file. -1 (errno) when it cannot
// be opened, not_regular_file (errno EINVAL) for anything else.
int open_regular(const char* path, int flags)
{
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    int fd = -1;
    if (S_ISREG(st.st_mode)) {
        fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
        if (fd < 0) return -1;
    }
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !reads_within_size(fd, st, flags)) {
        if (fd >= 0) close(fd);
        errno = EINVAL;
        return not_regular_file;
    }
    int now = fcntl(fd, F_GETFL);
    if (now >= 0) fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

int open_plain(const char* path, image_stream& stream)
{
    int fd = open_regular(path, 0);
    if (fd < 0) return fd;
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return -1;
    }
    stream.file = file;
    stream.kind = 1;
    return 1;
}

int open_direct(const char* path, image_stream& stream)
{
    if (debug || verbose) trace("Opening %s with O_DIRECT\n", path);
    int fd = open_regular(path, O_DIRECT);
    if (fd == not_regular_file) return fd;
    // EINVAL: the file system has no direct I/O (the file itself may be fine).
    if (fd < 0 && errno == EINVAL) {
        warn_no_direct_io(path);
        return open_plain(path, stream);
    }
    if (fd < 0) return -1;
    long page = sysconf(_SC_PAGESIZE);
    void* block = nullptr;
    int rc = posix_memalign(&block, size_t(page > 0 ? page : 4096), direct_block_bytes);
    if (rc != 0) {
        close(fd);
        errno = rc;
        return -1;
    }
    direct_source* source = new direct_source{fd, static_cast<unsigned char*>(block), path};
    cookie_io_functions_t io = {direct_read, nullptr, nullptr, direct_close};
    FILE* file = fopencookie(source, "r", io);
    if (!file) {
        int e = errno;
        direct_close(source);
        errno = e;
        return -1;
    }
    stream.file = file;
    stream.fd = fd;
    stream.kind = 1;
    return 1;
}

// Waits for the child; true when it succeeded: exit status 0, or ended by
// SIGPIPE because the pipe was closed before it had written everything.
bool reap(pid_t child)
{
    int status = 0;
    pid_t got;
    while ((got = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got != child) return false;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
}

// Starts the decompressor with the path as one argument of its own, no shell in
// between, its output into a pipe that becomes the stream, its errors discarded.
int open_decompressor(const char* path, decompressor d, image_stream& stream)
{
    // A name starting with "-" would be read as an option: name the same file
    // through the current directory instead.
    std::string file_arg = path[0] == '-' ? std::string("./") + path : std::string(path);
    std::string program = d.program, option = d.option ? d.option : "";
    char* argv[4] = {program.data(), nullptr, nullptr, nullptr};
    if (d.option) {
        argv[1] = option.data();
        argv[2] = file_arg.data();
    } else {
        argv[1] = file_arg.data();
    }

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // SIGPIPE at its default, whatever this process does with it, so that a
    // decompressor whose reader stopped early ends quietly instead of failing.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    int rc = posix_spawnp(&child, d.program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        errno = rc;
        return -1;
    }
    FILE* file = fdopen(fds[0], "r");
    if (!file) {
        int e = errno;
        close(fds[0]);
        reap(child);
        errno = e;
        return -1;
    }
    stream.file = file;
    stream.child = child;
    stream.kind = 2;
    return 1;
}

}  // namespace

int opens_as_regular_file(const char* path)
{
    const int fd = path && *path ? open_regular(path, 0) : -1;
    if (fd < 0) return 0;
    close(fd);
    return 1;
}

FILE* open_regular_file(const char* path)
{
    int fd = open_regular(path, 0);
    FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) close(fd);
    return file;
}

decompressor decompressor_for(const char* path)
{
    static const struct { const char* suffix; decompressor d; } table[] = {
        {".Z", {"zcat", nullptr}},      {".gz", {"gunzip", "-c"}},   {".xz", {"xzcat", nullptr}},
        {".bz", {"bunzip2", "-c"}},     {".bz2", {"bunzip2", "-c"}}, {".lz4", {"lz4", "-dc"}},
    };
    for (const auto& row : table)
        if (ends_with(path, row.suffix)) return row.d;
    return {nullptr, nullptr};
}

int open_image_stream(const char* path, image_stream& stream)
{
    stream = image_stream{};
    stream.name = path;
    decompressor d = decompressor_for(path);
    if (d.program) {
        // The decompressor too reads only a regular file: a FIFO would hold it, and us, forever.
        const int fd = open_regular(path, 0);
        if (fd < 0) return fd;
        close(fd);
        return open_decompressor(path, d, stream);
    }
    if (o_direct) return open_direct(path, stream);
    return open_plain(path, stream);
}

void close_image_stream(const char* path, image_stream& stream)
{
    if (!stream.file) return;
    if (stream.kind != 1 && stream.kind != 2)
        report_warning("error: unknown file type: %d (%s)\n", stream.kind, path);
    // Closing the pipe first lets a decompressor still writing end on SIGPIPE.
    std::fclose(stream.file);
    if (stream.kind == 2 && stream.child > 0 && !reap(stream.child)) stream.decompressor_failed = true;
    stream.file = nullptr;
    stream.fd = -1;
    stream.child = -1;
}

namespace {

void report_pipe_limit(const image_stream& stream)
{
    report_warning("error: %s decompresses to more than %lld bytes; the rest is not read\n",
                 stream.name ? stream.name : "(unnamed)", static_cast<long long>(max_pipe_bytes));
}

// Bytes of a plain file, or -1 when it is no regular file or cannot be measured.
int64_t file_bytes(const image_stream& stream)
{
    int fd = stream.fd >= 0 ? stream.fd : (stream.file ? fileno(stream.file) : -1);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

}  // namespace

bool stream_can_hold(const char* path, const image_stream& stream, int64_t bytes)
{
    if (stream.kind == 2) {
        if (bytes <= max_pipe_bytes) return true;
        report_warning("error: %s: %lld bytes needed, more than the %lld read through a decompressor\n",
                     path, static_cast<long long>(bytes), static_cast<long long>(max_pipe_bytes));
        return false;
    }
    int64_t size = file_bytes(stream);
    if (size < 0 || bytes <= size) return true;
    report_warning("error: %s holds %lld bytes, %lld needed\n", path,
                 static_cast<long long>(size), static_cast<long long>(bytes));
    return false;
}

int64_t read_stream(image_stream& stream, void* dst, int64_t count)
{
    if (!stream.file || count <= 0) return 0;
    if (stream.kind != 2) return int64_t(std::fread(dst, 1, size_t(count), stream.file));
    const int64_t room = max_pipe_bytes - stream.piped;  // piped never exceeds the limit
    const int64_t wanted = count < room ? count : room;
    int64_t got = wanted > 0 ? int64_t(std::fread(dst, 1, size_t(wanted), stream.file)) : 0;
    stream.piped += got;
    unsigned char probe;
    if (count > room && got == wanted && !stream.pipe_limit_hit &&
        std::fread(&probe, 1, 1, stream.file) == 1) {
        stream.pipe_limit_hit = true;
        report_pipe_limit(stream);
    }
    return got;
}

int64_t read_from_start(image_stream& stream, void* dst, int64_t count)
{
    if (count <= 0) return 0;
    int64_t ahead = stream.len < count ? stream.len : count;
    std::memcpy(dst, stream.buf, size_t(ahead));
    return ahead + read_stream(stream, static_cast<unsigned char*>(dst) + ahead, count - ahead);
}

namespace {

struct from_start_view {
    image_stream* stream;  // the open image stream, positioned after its read-ahead
    int64_t delivered;     // bytes handed out so far, counted from the file's first byte
};

ssize_t read_from_start_view(void* cookie, char* dst, size_t size)
{
    auto* view = static_cast<from_start_view*>(cookie);
    image_stream& s = *view->stream;
    if (view->delivered < s.len) {
        size_t n = std::min<size_t>(size, size_t(s.len - view->delivered));
        std::memcpy(dst, s.buf + view->delivered, n);
        view->delivered += int64_t(n);
        return ssize_t(n);
    }
    int64_t n = read_stream(s, dst, int64_t(size));
    view->delivered += n;
    return ssize_t(n);
}

int close_from_start_view(void* cookie)
{
    delete static_cast<from_start_view*>(cookie);
    return 0;
}

}  // namespace

FILE* open_from_start(image_stream& stream)
{
    auto* view = new (std::nothrow) from_start_view{&stream, 0};
    if (!view) return nullptr;
    cookie_io_functions_t io = {read_from_start_view, nullptr, nullptr, close_from_start_view};
    FILE* file = fopencookie(view, "r", io);
    if (!file) delete view;
    return file;
}
