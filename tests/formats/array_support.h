// Helpers for the tests of the EDF, NumPy, MRC and TIFF readers: fixtures
// made by tests/fixtures/make_array_fixtures.py, calling a reader the way the
// loader does (512 bytes read ahead for recognition), and clean settings.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/window_start.h"
#include "tests/core/resets.h"

namespace array_test {

inline std::string fixture(const std::string& name)
{
    return std::string(QELM_SOURCE_DIR) + "/tests/fixtures/arrays/" + name;
}

inline std::vector<unsigned char> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<int32_t> expected_values(const std::string& name)
{
    std::vector<unsigned char> bytes = read_bytes(fixture(name));
    std::vector<int32_t> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int32_t(uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                            uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24);
    return values;
}

// One image of the fixture manifest.
struct fixture_image {
    std::string file;      // fixture file name
    int width, height;     // image size the reader must report
    int slab, slabs;       // first slab (0-based) and slab count to ask for
    std::string expected;  // little-endian int32 values, row after row
};

inline std::vector<fixture_image> manifest(const std::string& reader)
{
    std::ifstream in(fixture("manifest.txt"));
    std::vector<fixture_image> images;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind;
        fixture_image image;
        fields >> kind >> image.file >> image.width >> image.height >> image.slab >> image.slabs >>
            image.expected;
        if (kind == reader) images.push_back(image);
    }
    return images;
}

using stream_reader = int (*)(const char*, image_record&, FILE*, const unsigned char*, int);

// Reads the first 512 bytes (fewer for a short file) as format recognition
// does, then hands the stream on to the reader.
inline int read_from(stream_reader reader, const std::string& path, FILE* file,
                     image_record& record)
{
    unsigned char ahead[512];
    int got = int(std::fread(ahead, 1, sizeof ahead, file));
    return reader(path.c_str(), record, file, ahead, got);
}

inline int read_file(stream_reader reader, const std::string& path,
                     image_record& record = main_image)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -2;
    int result = read_from(reader, path, file, record);
    std::fclose(file);
    return result;
}

// The same through a pipe, which cannot seek (as from a decompressor).
inline int read_piped(stream_reader reader, const std::string& path,
                      image_record& record = main_image)
{
    FILE* file = popen(("cat '" + path + "'").c_str(), "r");
    if (!file) return -2;
    int result = read_from(reader, path, file, record);
    while (std::fgetc(file) != EOF) {}
    pclose(file);
    return result;
}

inline std::vector<int32_t> pixels(const image_record& record)
{
    int64_t n = int64_t(record.total_pixels_x) * record.total_pixels_y;
    return std::vector<int32_t>(record.Idata, record.Idata + n);
}

// Runs body with the standard error stream captured; returns what was said.
inline std::string said_while(const std::function<void()>& body)
{
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// Settings the readers read, at their start values; a private directory for
// files made by a test.
class ArrayReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_core_state();
        standalone_mode = 1;
        std::strcpy(header_text, "path\n\n");
        char pattern[] = "/tmp/qelm_arrays_XXXXXX";
        directory = mkdtemp(pattern) ? pattern : "/tmp";
    }
    void TearDown() override
    {
        for (const std::string& made : made_files) std::remove(made.c_str());
        rmdir(directory.c_str());
        reset_core_state();
    }
    // A file of the test's own, removed afterwards.
    std::string made(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::string path = directory + "/" + name;
        write_bytes(path, bytes);
        made_files.push_back(path);
        return path;
    }
    std::string directory;
    std::vector<std::string> made_files;
};

// Every shorter prefix of the file at the sizes that cut headers and data.
inline std::vector<size_t> cut_points(size_t size)
{
    std::vector<size_t> cuts = {0, 1, 9, 10, 100, 511, 512, 513, 1023, 1024, 1025};
    for (size_t back : {size_t(1), size_t(2), size_t(7), size_t(64)})
        if (size > back) cuts.push_back(size - back);
    std::vector<size_t> inside;
    for (size_t c : cuts)
        if (c < size) inside.push_back(c);
    return inside;
}

}  // namespace array_test
