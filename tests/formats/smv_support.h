// Helpers shared by the SMV and pack codec tests: a scratch directory, the
// fabio fixture script, whole-file reads and the reader settings reset.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/output_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "display/state.h"
#include "formats/smv.h"
#include "formats/state.h"
#include "output/state.h"
#include "tests/core/resets.h"
#include "ui/properties/state.h"

namespace smv_test {

// A fresh directory under the system's temporary directory.
inline std::string scratch_dir()
{
    std::string pattern = testing::TempDir() + "qelm_smv_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return "";
    return name.data();
}

inline void remove_dir(const std::string& dir)
{
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

// Runs the fabio fixture script with the given arguments; true on success.
inline bool run_fixture_script(const std::string& args)
{
    std::string command = std::string("/usr/bin/python3 ") + QELM_SOURCE_DIR +
                          "/tests/fixtures/smv_fixtures.py " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::vector<unsigned char> read_bytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(f);
    return bytes;
}

inline void write_bytes(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(data, 1, size, f), size);
    std::fclose(f);
}

inline void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, text.data(), text.size());
}

// Little-endian int32 values of a file.
inline std::vector<int32_t> read_int32(const std::string& path)
{
    std::vector<unsigned char> bytes = read_bytes(path);
    std::vector<int32_t> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); i++) {
        uint32_t u = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                     uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
        values[i] = int32_t(u);
    }
    return values;
}

// Every setting the SMV reader and writer consult, back at its start value;
// then no geometry and no beam centre file until a header gives them, and
// messages to stderr only.
inline void reset_settings()
{
    reset_core_state();
    standalone_mode = 1;
    detector_distance = xray_wavelength = pixelsize = 0.0;
    use_beam_center_file = 0;
    beam_x_px = beam_y_px = -1.0;
    fast_stats = 0;
}

// Opens path as the loader does: the first ahead bytes (at most 512) are
// read before the reader runs, and handed to it.
inline int read_smv_file(const std::string& path, image_record& record, int ahead = 512)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -2;
    char buf[516] = {};
    int got = int(std::fread(buf, 1, size_t(ahead), f));
    int result = read_smv(path.c_str(), record, f, buf, got);
    std::fclose(f);
    return result;
}

inline std::vector<int32_t> pixels_of(const image_record& record)
{
    int64_t n = int64_t(record.total_pixels_x) * record.total_pixels_y;
    return std::vector<int32_t>(record.Idata, record.Idata + n);
}

}  // namespace smv_test
