#include "core/beam_center_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_names.h"
#include "core/files.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"

namespace {

constexpr char beam_file_name[] = ".qelm_beam_center";
constexpr size_t beam_file_read_limit = 4096;  // bytes of the file looked at; it holds one short line

char beam_file_last_path[1024] = "";  // path of the last write
double beam_file_last_x = 0.0;        // centre of the last write, image pixels
double beam_file_last_y = 0.0;

bool plausible_coordinate(double v) { return v > 0.0 && v <= 1000000.0; }

// Opens path for reading without blocking on a FIFO or device and reads at most
// size - 1 bytes into text (terminated). Returns the byte count, -1 when the
// file does not open or is not a regular file; more is set when bytes remain.
int read_bounded(const char* path, char* text, size_t size, bool& more)
{
    more = false;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    size_t used = 0;
    while (used + 1 < size) {
        ssize_t got = read(fd, text + used, size - 1 - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        used += size_t(got);
    }
    char extra;
    if (used + 1 == size && read(fd, &extra, 1) == 1) more = true;
    close(fd);
    text[used] = '\0';
    return int(used);
}

// Reads "x y width height" as the C library's "%lf%lf%d%d" would, with checked
// conversions: a value that is not finite, does not fit an int, or may be cut
// off at the end of the bytes read ends the list. Returns how many were read;
// values not read are 0.
int parse_beam_line(const char* text, bool cut, double& x, double& y, long& width, long& height)
{
    double reals[2] = {0.0, 0.0};
    long ints[2] = {0, 0};
    const char* end_of_text = text + std::strlen(text);
    const char* p = text;
    int got = 0;
    for (; got < 4; got++) {
        char* end = nullptr;
        errno = 0;
        bool ok;
        double real = 0.0;
        long whole = 0;
        if (got < 2) {
            real = std::strtod(p, &end);
            ok = end != p && std::isfinite(real);
        } else {
            whole = std::strtol(p, &end, 10);
            ok = end != p && errno != ERANGE && whole >= INT32_MIN && whole <= INT32_MAX;
        }
        if (!ok || (cut && end == end_of_text)) break;
        if (got < 2)
            reals[got] = real;
        else
            ints[got - 2] = whole;
        p = end;
    }
    x = reals[0];
    y = reals[1];
    width = ints[0];
    height = ints[1];
    return got;
}

bool write_all(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t put = write(fd, text, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text += put;
        left -= size_t(put);
    }
    return true;
}

// Writes text into a new file beside path and renames it over path, so a
// reader never meets a half-written file and nothing at path is ever opened:
// a symbolic link there is neither followed nor replaced, and neither is any
// other entry that is not a regular file. The file gets the mode of a plain
// create (0666 less the umask): a file anyone may write would let any account
// move the centre that later conversions write into their headers.
// A directory the user may not write is no error (the file is a convenience,
// and image directories are often read-only), so a temporary file that cannot
// be made is passed over in silence; a write, close or rename that fails once
// it exists (a full disk, a file-size limit) is reported.
void write_beam_text(const char* path, const char* text)
{
    struct stat st;
    if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) return;
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    errno = 0;
    bool written = fchmod(fd, created_file_mode()) == 0 && write_all(fd, text);
    int error = written ? 0 : (errno ? errno : EIO);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path) != 0) error = errno;
    if (error == 0) return;
    unlink(temporary.c_str());
    report_warning("error: can not write %s: %s\n", path, std::strerror(error));
}

}  // namespace

void beam_center_file_path(char* out, size_t size)
{
    if (size == 0) return;
    out[0] = '\0';
    if (image_filename[0] == '\0') return;
    const char* slash = std::strrchr(image_filename, '/');
    const char* dir = ".";  // a bare file name lies in the current directory
    int dir_length = 1;
    if (slash) {
        dir = image_filename;
        dir_length = slash == image_filename ? 1 : int(slash - image_filename);  // "/" stays "/"
    }
    int n = std::snprintf(out, size, "%.*s/%s", dir_length, dir, beam_file_name);
    if (n < 0 || size_t(n) >= size) out[0] = '\0';
}

void write_beam_center_file(double x, double y)
{
    if (!use_beam_center_file) return;
    char path[sizeof beam_file_last_path];
    beam_center_file_path(path, sizeof path);
    if (x == beam_file_last_x && y == beam_file_last_y && std::strcmp(path, beam_file_last_path) == 0)
        return;
    beam_file_last_x = x;
    beam_file_last_y = y;
    std::memcpy(beam_file_last_path, path, sizeof path);
    if (path[0] == '\0') return;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", round_even_to_int(x),
                  round_even_to_int(y), image_nx, image_ny);
    write_beam_text(path, text);
}

void read_beam_center_file(double* x, double* y)
{
    if (cmdline_beam_x != -1000.0f && cmdline_beam_y != -1000.0f) {
        *x = cmdline_beam_x;
        *y = cmdline_beam_y;
        pixel_to_scan_mm(*x, *y, &beam_x_mm, &beam_y_mm);
        cmdline_beam_x = cmdline_beam_y = -1000.0f;
        return;
    }
    if (!use_beam_center_file) return;
    char path[1024];
    beam_center_file_path(path, sizeof path);
    char text[beam_file_read_limit];
    bool more = false;
    if (path[0] == '\0' || read_bounded(path, text, sizeof text, more) < 0) {
        bool usable = plausible_coordinate(*x) && plausible_coordinate(*y);
        if (!usable && !beam_center_known) *x = *y = -1.0;
        return;
    }
    double fx, fy;
    long width, height;
    int got = parse_beam_line(text, more, fx, fy, width, height);
    if (got == 4) {
        // A centre outside the image (a damaged or hand-edited file) counts
        // as none, like a file written for another image size.
        bool inside = fx >= 0.0 && fx < image_nx && fy >= 0.0 && fy < image_ny;
        if (width == image_nx && height == image_ny && inside) {
            *x = fx;
            *y = fy;
        } else if (!beam_center_known) {
            *x = *y = -1.0;
        }
        return;
    }
    bool usable = plausible_coordinate(fx) && plausible_coordinate(fy);
    if (!usable && !beam_center_known) *x = *y = -1.0;
}
