/*
 * Lets a command-line centre, or else the file beside the current image, replace the beam centre
 * the caller has found so far. The command line returns before the file is looked at, and the
 * file's centre is taken only if its recorded size equals nx and ny. Otherwise the caller's values
 * stay or become -1, -1, depending on their plausibility and on beam_center_known.
 */
#include "core/beam_center.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "ui/image/coords.h"
#include "ui/image/state.h"

namespace {

constexpr double max_plausible = 1000000.0;  // centres beyond this (or at or below 0) are no centre

bool plausible(double v) { return v > 0.0 && v <= max_plausible; }

// "." for a bare name, "/" for a name in the root, else the part before the last "/".
std::string directory_of(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    if (!slash) return ".";
    if (slash == path) return "/";
    return std::string(path, slash);
}

}  // namespace

void beam_center_file_path(char* out, size_t size)
{
    if (size == 0) return;
    out[0] = '\0';
    if (image_filename[0] == '\0') return;
    std::string path = directory_of(image_filename) + "/.qelm_beam_center";
    // The strict comparison leaves a byte for the terminator: 1023 characters fit in 1024 bytes,
    // while a longer path leaves out empty.
    if (path.size() < size) std::memcpy(out, path.c_str(), path.size() + 1);
}

void read_beam_center_file(double* x, double* y)
{
    if (cmdline_beam_x != -1000.0f && cmdline_beam_y != -1000.0f) {
        *x = cmdline_beam_x;
        *y = cmdline_beam_y;
        pixel_to_scan_mm(*x, *y, &beam_x_mm, &beam_y_mm);
        // -1000 marks the pair as unset, so the command-line centre applies to one image only.
        cmdline_beam_x = cmdline_beam_y = -1000.0f;
        return;
    }
    if (!use_beam_center_file) return;

    char path[1024];
    beam_center_file_path(path, sizeof path);
    FILE* file = path[0] ? std::fopen(path, "r") : nullptr;
    if (!file) {
        if ((!plausible(*x) || !plausible(*y)) && !beam_center_known) *x = *y = -1.0;
        return;
    }
    double fx = 0.0, fy = 0.0;
    int width = 0, height = 0;
    int got = std::fscanf(file, "%lf%lf%d%d", &fx, &fy, &width, &height);
    std::fclose(file);
    // A complete line for another image size counts as no centre, but a line that ends after two
    // plausible numbers leaves *x and *y alone.
    if (got == 4 && width == nx && height == ny) {
        *x = fx;
        *y = fy;
    } else if (got == 4 || !plausible(fx) || !plausible(fy)) {
        if (!beam_center_known) *x = *y = -1.0;
    }
}
