#include "peaks/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Creates a temporary file beside name: ".NAME.qelm-PID-N" in name's
// directory, made exclusively so that nothing planted there is written to.
int create_temporary(const char* name, std::string& temp)
{
    const char* slash = std::strrchr(name, '/');
    const std::string dir(name, slash ? size_t(slash - name + 1) : 0);
    const std::string base(slash ? slash + 1 : name);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        temp = dir + "." + base + ".qelm-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes all of text to fd; the errno of the failure, or 0.
int write_all(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        p += n;
        left -= size_t(n);
    }
    return 0;
}

}  // namespace

replace_outcome replace_file(const char* name, const std::string& text)
{
    std::string temp;
    const int fd = create_temporary(name, temp);
    if (fd < 0) return {errno, false};
    int error = write_all(fd, text);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temp.c_str(), name) != 0) error = errno;
    if (error != 0) unlink(temp.c_str());
    return {error, true};
}
