#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int file_exists(const char* path)
{
    // Never opened: opening a device has effects of its own (a new pty for
    // /dev/ptmx, a rewind for a tape), and a FIFO could stall. Readable by
    // the effective user, as an open for reading would find.
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0) return 0;
    return faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) == 0 ? 1 : 0;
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
