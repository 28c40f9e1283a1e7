// The rows of tests/fixtures/resolution_reference.txt, which numpy computes
// from lab-frame vectors (make_resolution_reference.py).
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/image/geometry_settings.h"

namespace geometry_test {

// Loads reference results from a text table, one row per line: a kind, the geometry's settings,
// two arguments, then as many expected values as the line still holds. The kind tells the caller
// how to use a, b and expected.
struct reference_row {
    std::string kind;
    geometry g;
    double a = 0, b = 0;
    std::vector<double> expected;
    std::string line;
};

// A file that cannot be opened gives an empty list, so callers should check the count.
inline std::vector<reference_row> read_reference()
{
    std::ifstream in(std::string(QELM_SOURCE_DIR) + "/tests/fixtures/resolution_reference.txt");
    std::vector<reference_row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        reference_row r;
        geometry& g = r.g;
        words >> r.kind >> g.wavelength >> g.distance >> g.pixelsize >> g.twotheta >> g.axis >> g.rotate >> g.flip >>
            g.pilatus >> g.nx >> g.ny >> g.beam_x >> g.beam_y >> r.a >> r.b;
        // strtod also accepts "nan", which marks an undefined result.
        for (std::string w; words >> w;) r.expected.push_back(std::strtod(w.c_str(), nullptr));
        r.line = line;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace geometry_test
