// Shared helpers of the image-reading tests: scratch directories, fixture
// scripts, byte files and the reading settings' start values.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "tests/core/resets.h"

// A fresh directory under the system's temporary directory.
inline std::string make_scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qelm_test_XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// Runs one of the fixture scripts with Debian's python on dir; true when it succeeded.
inline bool run_fixture_script(const char* script, const std::string& dir)
{
    std::string command = std::string("/usr/bin/python3 '") + QELM_SOURCE_DIR + "/tests/fixtures/" +
                          script + "' '" + dir + "'";
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a command line of the test's own making; true when it exited 0.
inline bool run_command(const std::string& command)
{
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

template <typename T>
void write_values(const std::string& path, const std::vector<T>& values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(values.size() * sizeof(T)));
}

inline std::vector<int32_t> read_int32_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int32_t> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

inline std::vector<int32_t> image_values(const image_record& record)
{
    size_t n = size_t(record.total_pixels_x) * size_t(record.total_pixels_y);
    return std::vector<int32_t>(record.Idata, record.Idata + n);
}

// Every setting the reading path consults, back at its start value.
inline void reset_read_settings()
{
    reset_core_state();
    // No geometry until a header gives one; messages to stderr only.
    standalone_mode = 1;
    detector_distance = xray_wavelength = pixelsize = detector_twotheta = 0.0;
}

// A scratch directory for a whole test suite, removed when the suite ends.
class ScratchSuite : public ::testing::Test {
protected:
    static inline std::string dir;
    static std::string at(const std::string& name) { return dir + "/" + name; }
    static void make_dir()
    {
        if (dir.empty()) dir = make_scratch_dir();
    }
    static void remove_dir()
    {
        if (!dir.empty()) std::filesystem::remove_all(dir);
        dir.clear();
    }
    void SetUp() override { reset_read_settings(); }
};
