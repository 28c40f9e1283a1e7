// Test files for the CBF readers: CBF images written by CBFlib itself (an
// independent writer) and small helpers around them.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cbflib/cbf.h>

namespace cbf_test {

using rows = std::vector<std::vector<std::string>>;

// A category of string values: columns[i] holds values[r][i] in row r.
inline void add_table(cbf_handle h, const char* category, const std::vector<std::string>& columns,
                      const rows& values)
{
    cbf_new_category(h, category);
    for (size_t c = 0; c < columns.size(); c++) {
        if (c == 0) {
            cbf_new_column(h, columns[0].c_str());
            for (size_t r = 0; r < values.size(); r++) {
                if (r > 0) cbf_new_row(h);
                cbf_set_value(h, values[r][0].c_str());
            }
            continue;
        }
        cbf_new_column(h, columns[c].c_str());
        cbf_rewind_row(h);
        for (size_t r = 0; r < values.size(); r++) {
            if (r > 0) cbf_next_row(h);
            cbf_set_value(h, values[r][c].c_str());
        }
    }
}

struct image_spec {
    unsigned int compression = CBF_BYTE_OFFSET;
    size_t elsize = 4;
    int elsign = 1;
    const void* data = nullptr;
    size_t width = 0, height = 0;
    bool structure_list = true;  // diffrn_data_frame and array_structure_list with the size
    bool geometry = false;       // wavelength, distance, scan axis, pixel size, overload
    std::string convention;      // array_data.header_convention, when not empty
    std::string comments;        // array_data.header_contents, when not empty
};

// Writes the image s describes as a CBF file at path with CBFlib. true on success.
inline bool write_image(const std::string& path, const image_spec& s)
{
    // CBFlib keeps the compressed array in memory instead of a file under
    // ${HOME}/.cbf (whose name it builds reading one byte past HOME's value).
    setenv("CBF_DEFER_TMP", "yes", 1);
    cbf_handle h = nullptr;
    if (cbf_make_handle(&h)) return false;
    cbf_new_datablock(h, "image_1");
    std::string w = std::to_string(s.width), hh = std::to_string(s.height);
    if (s.structure_list) {
        add_table(h, "diffrn_data_frame", {"id", "array_id"}, {{"frame_1", "array_1"}});
        add_table(h, "array_structure_list",
                  {"array_id", "index", "dimension", "precedence", "direction"},
                  {{"array_1", "1", w, "1", "increasing"}, {"array_1", "2", hh, "2", "increasing"}});
    }
    if (s.geometry) {
        add_table(h, "diffrn_radiation_wavelength", {"id", "wavelength"}, {{"WL1", "1.2345"}});
        add_table(h, "diffrn_measurement", {"id", "sample_detector_distance"}, {{"GON", "0.2"}});
        add_table(h, "diffrn_scan_axis",
                  {"scan_id", "axis_id", "angle_start", "angle_range", "angle_increment"},
                  {{"SCAN1", "phi", "5.0", "0.5", "0.25"}});
        // Rows listed with index 2 first: the first row is still x.
        add_table(h, "array_element_size", {"array_id", "index", "size"},
                  {{"array_1", "2", "172e-6"}, {"array_1", "1", "100e-6"}});
        add_table(h, "array_intensities", {"array_id", "gain", "overload"},
                  {{"array_1", "1.0", "123456"}});
    }
    cbf_new_category(h, "array_data");
    cbf_new_column(h, "array_id");
    cbf_set_value(h, "array_1");
    if (!s.convention.empty()) {
        cbf_new_column(h, "header_convention");
        cbf_set_value(h, s.convention.c_str());
    }
    if (!s.comments.empty()) {
        cbf_new_column(h, "header_contents");
        cbf_set_value(h, s.comments.c_str());
    }
    cbf_new_column(h, "binary_id");
    cbf_set_integervalue(h, 1);
    cbf_new_column(h, "data");
    int code = cbf_set_integerarray_wdims(h, s.compression, 1, const_cast<void*>(s.data), s.elsize,
                                          s.elsign, s.width * s.height, "little_endian", s.width,
                                          s.height, 0, 0);
    FILE* f = code ? nullptr : std::fopen(path.c_str(), "wb");
    if (f) code = cbf_write_file(h, f, 1, CBF, MSG_DIGEST | MIME_HEADERS, 0);  // closes f
    cbf_free_handle(h);
    return f && code == 0;
}

inline std::vector<char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fresh directory for one test's files.
inline std::string temp_dir()
{
    char name[] = "/tmp/qelm_cbf_XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string("/tmp");
}

}  // namespace cbf_test
