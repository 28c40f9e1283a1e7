// Shared pieces of the peak tests: a working directory of the test's own
// (the peak files are written in the current one), synthetic images and the
// settings the search reads, set to known values.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/output_settings.h"
#include "core/prediction_settings.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "display/state.h"
#include "peaks/state.h"
#include "ui/load/state.h"

namespace peak_test {

// Changes into a new empty directory for the life of the object.
class scratch_dir {
public:
    scratch_dir()
    {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        std::string tmpl = testing::TempDir() + "/qelm-peaks-XXXXXX";
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        path_ = mkdtemp(name.data()) ? name.data() : "";
        EXPECT_FALSE(path_.empty());
        EXPECT_EQ(chdir(path_.c_str()), 0);
    }
    ~scratch_dir()
    {
        if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
        std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string old_;
    std::string path_;
};

inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A width x height image of one value.
struct image {
    int width;
    int height;
    std::vector<int32_t> v;
    image(int w, int h, int32_t fill) : width(w), height(h), v(size_t(w) * h, fill) {}
    int32_t& at(int x, int y) { return v[size_t(y) * width + x]; }
    // Adds a Gaussian of the given height and width centred on (cx, cy), rounded.
    void spot(double cx, double cy, double peak, double sigma)
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (r2 < 100 * sigma * sigma) at(x, y) += int32_t(std::lround(peak * std::exp(-r2 / (2 * sigma * sigma))));
            }
    }
};

// The settings the search reads, at the values of a display-less run with
// the given switches.
inline void search_settings(peak_search_switches switches)
{
    find_peaks = 0;
    window_search_switches = switches;
    minval = 0;
    ovf_value = 65000;
    show_ovf = 1;
    peaks_qel = 0;
    debug = 0;
    beam_x_px = beam_y_px = 0;
    scan_origin_px = fast_scan_px = 1;
}

// What a prediction loader meets in a quiet test: no image shown, no movie,
// nothing loaded or shown, the default pixel convention.
inline void quiet_loader_state()
{
    image_loaded = 0;
    movie_forward = movie_reverse = 0;
    loading_next_pred = 0;
    preds_shown = preds_loaded = 0;
    scan_origin_px = fast_scan_px = 1;
}

// The lines of "peaks.file" after its header, as (row, column).
struct row_column {
    double row;
    double column;
};
inline std::vector<row_column> dps_lines(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::vector<row_column> out;
    row_column p;
    while (in >> p.row >> p.column) out.push_back(p);
    return out;
}

}  // namespace peak_test
