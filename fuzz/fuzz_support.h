// Shared by the fuzz targets: the settings of a display-less run, and one
// input handed to the full read path as a file of a given suffix.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/image.h"
#include "core/options.h"
#include "core/read.h"
#include "core/window_start.h"
#include "hdf5/reader.h"

namespace fuzz_support {

inline void start_display_less()
{
    static bool started = false;
    if (started) return;
    started = true;
    set_start_values("qelm");
    standalone_mode = 1;
}

// Writes the input to a private file named *suffix; the file's path, or
// empty when it could not be written. The caller unlinks it.
inline std::string write_input(const uint8_t* data, size_t size, const char* suffix)
{
    start_display_less();
    static std::string path;
    if (path.empty()) {
        const char* dir = getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/qelm_fuzz_" + std::to_string(getpid()) + suffix;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

// Writes the input to a private file named *suffix and reads it as an image:
// recognition, the reader and the header text, as "-sa" jobs do.
inline void read_as_file(const uint8_t* data, size_t size, const char* suffix)
{
    const std::string path = write_input(data, size, suffix);
    if (path.empty()) return;
    close_hdf5_file();  // every input is a new file
    read_image(path.c_str(), main_image);
    unlink(path.c_str());
}

}  // namespace fuzz_support
