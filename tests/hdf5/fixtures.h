// Helpers of the HDF5 tests: fixture files made by tests/fixtures/hdf5_fixtures.py
// (h5py, hdf5plugin, numpy), expected images, and a clean reader state per test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/pixel_mask.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/core/resets.h"

namespace hdf5_test {

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directory holding fixture set `set` of a script of tests/fixtures/,
// generated once per version of the script and shared by the test processes
// (made in a private directory, then renamed into place, so a half-written
// set is never seen).
inline std::string fixture_dir(const std::string& set, const std::string& script_name = "hdf5_fixtures.py")
{
    const std::string script = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/" + script_name;
    const std::string binary = QELM_BINARY;
    const std::string root = binary.substr(0, binary.rfind('/')) + "/test-fixtures";
    const std::string dir =
        root + "/" + set + "-" + std::to_string(std::hash<std::string>()(slurp(script)));
    if (access((dir + "/.done").c_str(), F_OK) == 0) return dir;
    std::system(("mkdir -p '" + root + "'").c_str());
    std::string scratch = root + "/tmp-" + set + "-XXXXXX";
    if (!mkdtemp(&scratch[0])) return dir;
    const std::string command = "/usr/bin/python3 '" + script + "' " + set + " '" + scratch + "' && touch '" +
                                scratch + "/.done'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "fixture script failed: " << command;
    if (std::rename(scratch.c_str(), dir.c_str()) != 0) std::system(("rm -rf '" + scratch + "'").c_str());
    // Sets made by earlier versions of the script are of no further use.
    const std::string stale = "find '" + root + "' -maxdepth 1 -name '" + set + "-*' ! -path '" + dir +
                              "' -exec rm -rf {} +";
    std::system(stale.c_str());
    return dir;
}

template <typename T>
std::vector<T> read_values(const std::string& path)
{
    std::string bytes = slurp(path);
    std::vector<T> values(bytes.size() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The start of the after-load report of the image a beamline_fixtures.py
// stats file ("cutoff overflows max mean") describes: "MaxI: max, AvgI:
// mean\n" and "N Overflow" (or "0 Overflows").
inline std::string load_report(const std::string& stats_path)
{
    int cutoff = 0, overflows = 0, max = 0, mean = 0;
    const std::string text = slurp(stats_path);
    if (std::sscanf(text.c_str(), "%d %d %d %d", &cutoff, &overflows, &max, &mean) != 4)
        return "(no stats in " + stats_path + ")";
    return "MaxI: " + std::to_string(max) + ", AvgI: " + std::to_string(mean) + "\n" +
           (overflows ? std::to_string(overflows) + " Overflow" : std::string("0 Overflows"));
}

inline std::vector<int32_t> image_values(const image_record& record)
{
    int64_t n = int64_t(record.total_pixels_x) * record.total_pixels_y;
    return std::vector<int32_t>(record.Idata, record.Idata + n);
}

// Settings and reader state as a fresh display-less run has them.
inline void reset_reader()
{
    reset_hdf5_state();
    reset_core_state();
    standalone_mode = 1;
    pixelsize = 0;
    main_image.total_pixels_x = main_image.total_pixels_y = 0;
}

}  // namespace hdf5_test
