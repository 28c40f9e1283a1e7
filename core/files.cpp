#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int file_exists(const char* path)
{
    if (!path || !*path) return 0;
    // Non-blocking: opening a FIFO without a writer would otherwise wait for one.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    close(fd);
    return 1;
}

int is_regular_file(const char* path)
{
    struct stat status;
    return path && *path && stat(path, &status) == 0 && S_ISREG(status.st_mode) ? 1 : 0;
}

mode_t created_file_mode()
{
    // The umask is read by setting it, and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int32_t is_directory(const char* path)
{
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0) return 0;
    return S_ISDIR(status.st_mode) ? 1 : 0;
}
