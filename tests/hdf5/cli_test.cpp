// End-to-end: the qelm binary reading HDF5 files in its display-less jobs.
// Skipped while the binary's format dispatch does not route HDF5 files to the
// reader yet.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/hdf5/fixtures.h"

namespace {

// Runs a command; returns its standard output and error together.
std::string run(const std::string& command, int* status = nullptr)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int rc = pipe ? pclose(pipe) : -1;
    if (status) *status = rc;
    return out;
}

std::string qelm() { return std::string("'") + QELM_BINARY + "'"; }

bool binary_reads_hdf5(const std::string& file)
{
    return run(qelm() + " -sa -printheader '" + file + "'").find("/entry/data/data = ") != std::string::npos;
}

// The 32-bit pixels of an SMV file written by "-smv32bits".
std::vector<int32_t> smv_pixels(const std::string& path)
{
    std::string bytes = hdf5_test::slurp(path);
    size_t at = bytes.find("HEADER_BYTES=");
    if (at == std::string::npos) return {};
    size_t header = std::strtoul(bytes.c_str() + at + 13, nullptr, 10);
    if (header > bytes.size()) return {};
    std::vector<int32_t> values((bytes.size() - header) / 4);
    std::memcpy(values.data(), bytes.data() + header, values.size() * 4);
    return values;
}

class Hdf5Binary : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = hdf5_test::fixture_dir("stacks");
        if (!binary_reads_hdf5(dir + "/s_uint16_bslz4.h5")) GTEST_SKIP() << "qelm does not read HDF5 files yet";
        char scratch[] = "/tmp/qelm_h5cli_XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        out = scratch;
    }
    void TearDown() override
    {
        if (!out.empty()) std::system(("rm -rf '" + out + "'").c_str());
    }
    std::string dir, out;
};

TEST_F(Hdf5Binary, ConvertsSlabSumsAndAveragesToSmv)
{
    for (const char* dtype : {"uint16", "uint32", "int32", "float32"})
        for (const char* comp : {"gzip", "lzf", "bslz4", "lz4"})
            for (const char* combine : {"Sum", "Avg"}) {
                const std::string base = dir + "/s_" + dtype + "_" + comp;
                const std::string img = out + "/" + dtype + comp + combine + ".img";
                int status = 0;
                std::string log = run(qelm() + " -sa -smv32bits -slab 3 -slabs 2 -slab_combine " + combine + " '" +
                                          base + ".h5' '" + img + "'",
                                      &status);
                EXPECT_EQ(status, 0) << log;
                const auto expected =
                    hdf5_test::read_values<int32_t>(base + (combine[0] == 'S' ? ".sum2.i32" : ".avg2.i32"));
                EXPECT_EQ(smv_pixels(img), expected) << base << " " << combine << "\n" << log;
            }
}

TEST_F(Hdf5Binary, GzippedFileReadsTheSame)
{
    const std::string base = dir + "/s_uint16_bslz4";
    const std::string gz = out + "/s.h5.gz", img = out + "/s.img";
    ASSERT_EQ(std::system(("gzip -c '" + base + ".h5' > '" + gz + "'").c_str()), 0);
    std::string log = run(qelm() + " -sa -smv32bits -slab 3 -slabs 2 '" + gz + "' '" + img + "'");
    EXPECT_EQ(smv_pixels(img), hdf5_test::read_values<int32_t>(base + ".sum2.i32")) << log;
}

TEST_F(Hdf5Binary, PrintsTheHeaderText)
{
    const std::string header = hdf5_test::fixture_dir("header") + "/header.h5";
    std::string log = run(qelm() + " -sa -printheader '" + header + "'");
    const std::string golden = hdf5_test::slurp(std::string(QELM_SOURCE_DIR) + "/tests/hdf5/header_golden.txt");
    EXPECT_NE(log.find(golden), std::string::npos) << log;
    EXPECT_NE(log.find("/entry/data/data = 10 x 64 x 48, H5T_STD_U16LE, H5Z_FILTER_BITSHUFFLE\n"), std::string::npos);
}

TEST_F(Hdf5Binary, NoDatasetIsReported)
{
    const std::string none = hdf5_test::fixture_dir("choice") + "/choice_none.h5";
    std::string log = run(qelm() + " -sa -printheader '" + none + "'");
    EXPECT_NE(log.find("Qelm: can not open HDF5 dataset.\n"), std::string::npos) << log;
}

// Both display-less jobs end within the deadline on a file whose header walk
// crashes or hangs the library, and the conversion holds the intact frame.
TEST_F(Hdf5Binary, DamagedHeaderCostsOneMessageAndTheFrameConverts)
{
    const std::string damaged = hdf5_test::fixture_dir("damaged");
    const auto expected = hdf5_test::read_values<int32_t>(damaged + "/whole.i32");
    for (const char* name : {"walk_crash", "walk_hang"}) {
        const std::string file = damaged + "/" + name + ".h5", img = out + "/" + name + ".img";
        const std::string message = "the HDF5 header of " + file + " could not be read (damaged file?)";
        int status = 0;
        std::string log = run(qelm() + " -sa -printheader '" + file + "'", &status);
        EXPECT_TRUE(WIFEXITED(status)) << log;
        EXPECT_NE(log.find(message), std::string::npos) << log;
        log = run(qelm() + " -sa -smv32bits '" + file + "' '" + img + "'", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_NE(log.find(message), std::string::npos) << log;
        EXPECT_EQ(smv_pixels(img), expected) << name;
    }
}

// Compact data (kept in the dataset's header) whose stored size is not the
// dataset's: the library would copy it from a null pointer. Every read of it
// (the image, a header item's values, a pixel map, a pixel mask) is refused
// with a message naming the dataset; the frame kept compact at its right
// size still converts.
TEST_F(Hdf5Binary, CompactDataOfTheWrongSizeIsRefusedWhereverItIsRead)
{
    const std::string damaged = hdf5_test::fixture_dir("damaged");
    const std::string good = damaged + "/compact.h5", bad = damaged + "/compact_short.h5", img = out + "/c.img";
    const std::string said = ": the data kept in its header is not of the dataset's size";
    const struct {
        std::string args;
        bool succeeds;
        std::string message;
    } cases[] = {
        {"-sa -smv32bits '" + bad + "' '" + img + "'", false, "/entry/data/data" + said},
        {"-sa -printheader '" + bad + "'", false, "/entry/data/data" + said},
        // The header text is whole but for the item's values; the frame beside it reads.
        {"-sa -printheader '" + damaged + "/compact_item.h5'", true, "/entry/instrument/detector/distance" + said},
        {"-sa -smv32bits -pixelmap '" + damaged + "/compact_map.h5' '" + good + "' '" + img + "'", false, "/x" + said},
        {"-sa -smv32bits -pixel_mask_file '" + bad + "' -pixel_mask_dataset /entry/data/data '" + good + "' '" + img +
             "'",
         true, "Error reading pixel mask file " + bad},
    };
    for (const auto& c : cases) {
        std::remove(img.c_str());
        int status = 0;
        const std::string log = run(qelm() + " " + c.args, &status);
        EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0) == c.succeeds) << c.args << "\n" << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.args << "\n" << log;
        EXPECT_EQ(log.find("could not be read (damaged file?)"), std::string::npos) << c.args << "\n" << log;
    }
    std::remove(img.c_str());
    int status = 0;
    const std::string log = run(qelm() + " -sa -smv32bits '" + good + "' '" + img + "'", &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    EXPECT_EQ(smv_pixels(img), hdf5_test::read_values<int32_t>(damaged + "/whole.i32"));
}

TEST_F(Hdf5Binary, PixelMapThatCannotBeHadFailsTheRunWithoutOutput)
{
    const std::string text_map = out + "/map.geom";
    ASSERT_EQ(std::system(("echo '; CrystFEL geometry' > '" + text_map + "'").c_str()), 0);
    for (const std::string& map : {out + "/missing.h5", text_map}) {
        const std::string img = out + "/mapped.img";
        int status = 0;
        std::string log = run(qelm() + " -sa -smv32bits -pixelmap '" + map + "' '" + dir + "/s_uint16_bslz4.h5' '" +
                                  img + "'",
                              &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << map << "\n" << log;
        EXPECT_NE(access(img.c_str(), F_OK), 0) << map;
    }
}

// The library decodes a whole chunk to read any part of it. A chunk far
// larger than the frame it serves (more than four frames and over 64 MiB)
// is refused before any data is read, by the conversion and the header
// printout alike; chunks of a frame, of several small frames and of a few
// large ones read (tests/fixtures/chunk_size_fixtures.py).
TEST_F(Hdf5Binary, AChunkFarLargerThanItsFrameIsRefusedUnread)
{
    const std::string chunks = hdf5_test::fixture_dir("chunks", "chunk_size_fixtures.py");
    const std::string refusal = "the chunks of /entry/data/data are ";
    const std::string why = " MiB each, far larger than the image; it is not read\n";
    const std::string img = out + "/c.img";
    const struct {
        std::string file;
        bool print_header;
        bool reads;
        std::string message;  // for a refused file
    } cases[] = {
        {"huge_chunk", false, false, refusal + "1024" + why},
        {"huge_chunk", true, false, refusal + "1024" + why},
        {"wide_chunk", false, false, refusal + "68" + why},
        {"frame_chunks", false, true, ""},
        {"stack_chunks", false, true, ""},
        {"big_frames", false, true, ""},
    };
    for (const auto& c : cases) {
        std::remove(img.c_str());
        const std::string file = chunks + "/" + c.file + ".h5";
        int status = 0;
        const std::string log = run(qelm() + (c.print_header ? " -sa -printheader '" + file + "'"
                                                              : " -sa -smv32bits -slab 2 '" + file + "' '" + img + "'"),
                                    &status);
        const std::string label = c.file + (c.print_header ? " -printheader\n" : "\n") + log;
        if (!c.reads) {
            EXPECT_NE(log.find(c.message), std::string::npos) << label;
            if (!c.print_header) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << label;
            }
            EXPECT_NE(access(img.c_str(), F_OK), 0) << label;
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label;
        EXPECT_EQ(log.find(refusal), std::string::npos) << label;
        const std::vector<int32_t> pixels = smv_pixels(img);
        if (c.file != "big_frames") {
            EXPECT_EQ(pixels, hdf5_test::read_values<int32_t>(chunks + "/" + c.file + ".slab1.i32")) << label;
            continue;
        }
        // Frame 1 of the fixture's pattern, 4096 x 4096.
        ASSERT_EQ(pixels.size(), size_t(4096) * 4096) << label;
        size_t wrong = 0;
        for (int64_t y = 0; y < 4096; y++)
            for (int64_t x = 0; x < 4096; x++)
                wrong += pixels[size_t(y * 4096 + x)] != int32_t((x * 7 + y * 3 + 101) % 4000 + 1);
        EXPECT_EQ(wrong, 0u) << label;
    }
}

}  // namespace
