/*
 * Tests the HDF5 reader from file to pixel values: slab sums, element types, dataset shapes, the
 * cached open file, and input it must refuse. Requests go in through globals such as current_slab,
 * slab_thickness and hdf5_dataset_names, and results come back in an image record and further
 * globals, so each test sets its request before the read and checks both afterwards. Expected
 * pixels come from value files beside the fixtures or from short lists in the tests. Standard
 * error is captured around the reads because several tests check its messages.
 */
#include "hdf5/reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

using hdf5_test::fixture_dir;
using hdf5_test::image_values;
using hdf5_test::read_values;

// The reader is reset on both sides of a test, since its request settings and its open file are
// globals that would otherwise carry over into the next one.
class Hdf5Reader : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }

    // Reads dataset of file (through "-hdf5dataset") and returns the stderr text.
    std::string read_dataset(const std::string& file, const char* dataset, int expected_result = 1,
                             image_record& record = main_image)
    {
        // The name goes into entry 1 and stays there for later reads in the same test, until
        // another call replaces it.
        std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "%s", dataset);
        testing::internal::CaptureStderr();
        int result = read_hdf5(file.c_str(), record);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, expected_result) << file << " " << dataset << "\n" << err;
        return err;
    }
};

// With the filters below, two thicknesses, sum or average, and serial or parallel, this makes 4 x
// 8 x 2 x 2 x 2 = 256 reads.
const char* const dtypes[] = {"uint16", "uint32", "int32", "float32"};
const char* const compressions[] = {"none", "gzip", "lzf", "bslz4", "bsplain", "lz4", "bslz4frames", "bsplainframes"};

// "-slab 3 -slabs 2" (and 3 slabs), Sum and Avg, serial and parallel, against numpy.
TEST_F(Hdf5Reader, SlabSumsAndAveragesMatchNumpyForEveryTypeAndFilter)
{
    const std::string dir = fixture_dir("stacks");
    for (const char* dtype : dtypes)
        for (const char* comp : compressions)
            for (int count : {2, 3})
                for (int sum : {1, 0})
                    for (int par : {0, 1}) {
                        const std::string base = dir + "/s_" + dtype + "_" + comp;
                        // current_slab counts from 0 while the option and the messages count from
                        // 1: 2 is slab 3, and with a count of 3 the message says "Reading slabs
                        // 3-5 of 10".
                        current_slab = 2;
                        slab_thickness = count;
                        slab_sum = sum;
                        parallel = par;
                        testing::internal::CaptureStderr();
                        ASSERT_EQ(read_hdf5((base + ".h5").c_str(), main_image), 1) << base;
                        std::string err = testing::internal::GetCapturedStderr();
                        EXPECT_EQ(main_image.total_pixels_x, 48);
                        EXPECT_EQ(main_image.total_pixels_y, 64);
                        EXPECT_EQ(total_slabs, 10);
                        std::string name = base + (sum ? ".sum" : ".avg") + std::to_string(count) + ".i32";
                        // The expected file does not depend on parallel, so the serial and the
                        // parallel read must give identical pixels, rounding of averages included.
                        EXPECT_EQ(image_values(main_image), read_values<int32_t>(name)) << name << " parallel=" << par;
                        EXPECT_NE(err.find("Reading slabs 3-" + std::to_string(2 + count) + " of 10"),
                                  std::string::npos)
                            << err;
                    }
}

// Carries the pipe through the untyped context pointer that the reader passes back to read_pipe.
struct pipe_reader {
    FILE* pipe;
};

// Returns the number of bytes delivered. fread waits until the buffer is full or the stream ends,
// so a count below capacity means the end of the data or an error, and 0 means nothing is left.
int64_t read_pipe(void* context, void* buffer, int64_t capacity)
{
    return int64_t(std::fread(buffer, 1, size_t(capacity), static_cast<pipe_reader*>(context)->pipe));
}

// A gzip-compressed file through gunzip, as the opener hands it over: the
// first bytes already read for recognition, the rest from the pipe.
TEST_F(Hdf5Reader, PipedAndInMemoryFilesReadTheSame)
{
    const std::string dir = fixture_dir("stacks");
    const std::string base = dir + "/s_uint16_bslz4";
    char gz_template[] = "/tmp/qelm_h5gz_XXXXXX";
    ASSERT_NE(mkdtemp(gz_template), nullptr);
    const std::string gz = std::string(gz_template) + "/s.h5.gz";
    ASSERT_EQ(std::system(("gzip -c '" + base + ".h5' > '" + gz + "'").c_str()), 0);
    current_slab = 2;
    slab_thickness = 2;
    const auto expected = read_values<int32_t>(base + ".sum2.i32");

    pipe_reader reader{popen(("gunzip -c '" + gz + "'").c_str(), "r")};
    ASSERT_NE(reader.pipe, nullptr);
    unsigned char head[512];
    // These bytes are gone from the pipe once read, so they must be handed to read_hdf5_piped
    // together with their count, or the file would lack its start.
    size_t got = std::fread(head, 1, sizeof head, reader.pipe);
    ASSERT_EQ(got, sizeof head);
    EXPECT_EQ(check_hdf5_signature(head, int64_t(got)), 1);
    testing::internal::CaptureStderr();
    int result = read_hdf5_piped(gz.c_str(), main_image, head, int64_t(got), read_pipe, &reader);
    testing::internal::GetCapturedStderr();
    // The pipe is closed before the result is asserted, so a failed read does not leave the gunzip
    // process behind.
    pclose(reader.pipe);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(image_values(main_image), expected);
    EXPECT_GT(hdf5_file_image_size, 512) << "the whole file, not just the recognition bytes";

    // The next slab of the cached piped file needs no pipe at all.
    current_slab = 3;
    testing::internal::CaptureStderr();
    // With no first bytes and no callback, this can succeed only from the copy kept under the same
    // path by the previous read.
    EXPECT_EQ(read_hdf5_piped(gz.c_str(), main_image, nullptr, 0, nullptr, nullptr), 1);
    testing::internal::GetCapturedStderr();

    const std::string bytes = hdf5_test::slurp(base + ".h5");
    // Back to the slab that expected was computed for; the cached read above had moved on to the
    // next one.
    current_slab = 2;
    testing::internal::CaptureStderr();
    ASSERT_EQ(read_hdf5_memory("memory.h5", main_image, bytes.data(), int64_t(bytes.size())), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(image_values(main_image), expected);
    std::system(("rm -rf '" + std::string(gz_template) + "'").c_str());
}

TEST_F(Hdf5Reader, OpenFileIsKeptForTheSamePathOnly)
{
    const std::string dir = fixture_dir("stacks");
    const std::string a = dir + "/s_uint16_bslz4.h5", b = dir + "/s_int32_none.h5";
    testing::internal::CaptureStderr();
    ASSERT_EQ(read_hdf5(a.c_str(), main_image), 1);
    const hid_t first = hdf5_file;
    EXPECT_EQ(unsigned_as_signed, 1);
    unsigned_as_signed = 7;  // a reread of the cached file decides again from the dataset read
    current_slab = 5;
    ASSERT_EQ(read_hdf5(a.c_str(), main_image), 1);
    // Another slab of the same path must come through the same handle, while the changed
    // unsigned_as_signed shows that the data type rule is still applied on each read.
    EXPECT_EQ(hdf5_file, first);
    EXPECT_EQ(unsigned_as_signed, 1);
    ASSERT_EQ(read_hdf5(b.c_str(), main_image), 1);
    EXPECT_STREQ(hdf5_file_path, b.c_str());
    // The first file holds bitshuffle-LZ4 data and set the flag to 1; this one holds uncompressed
    // signed integers, so the flag must not stay set from the earlier file.
    EXPECT_EQ(unsigned_as_signed, 0);
    testing::internal::GetCapturedStderr();
    const std::string missing = dir + "/no_such_file.h5";
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_hdf5(missing.c_str(), main_image), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Qelm: can not open HDF5 file " + missing + "."), std::string::npos) << err;
    // A failed open also gives up the file that was cached before it: neither the handle nor the
    // path of the second file remains.
    EXPECT_EQ(hdf5_file, -1);
    EXPECT_STREQ(hdf5_file_path, "");
}

TEST_F(Hdf5Reader, ShapesOfEachRank)
{
    const std::string file = fixture_dir("shapes") + "/shapes.h5";
    // Slab 3 with thickness 4 does not exist in a dataset of a single slab. The reader is expected
    // to set the request back to slab 0 and thickness 1 instead of failing.
    current_slab = 3;
    slab_thickness = 4;
    read_dataset(file, "/one_slab");
    EXPECT_EQ(current_slab, 0);
    EXPECT_EQ(slab_thickness, 1);
    EXPECT_EQ(main_image.total_pixels_x, 5);
    EXPECT_EQ(main_image.total_pixels_y, 6);
    // The elements are numbered in storage order, so the last of 5 x 6 = 30 pixels holds 29.
    EXPECT_EQ(main_image.Idata[29], 29);

    read_dataset(file, "/column");
    EXPECT_EQ(main_image.total_pixels_x, 3);
    EXPECT_EQ(main_image.total_pixels_y, 7);
    EXPECT_EQ(total_slabs, 1);
    EXPECT_EQ(main_image.Idata[20], 20);

    current_slab = 4;
    std::string err = read_dataset(file, "/four");
    EXPECT_NE(err.find("Dimensions: 1 x 5 x 4 x 3\n"), std::string::npos) << err;
    // The second of the four dimensions, 5, is what gets stepped as slabs; the last two give 4
    // rows of 3 pixels.
    EXPECT_EQ(total_slabs, 5);
    EXPECT_EQ(main_image.total_pixels_x, 3);
    EXPECT_EQ(main_image.total_pixels_y, 4);
    EXPECT_EQ(main_image.Idata[0], 48);  // slab 4 starts at element 4 x 12
    current_slab = 0;
}

TEST_F(Hdf5Reader, ElementTypesAndTheUnsignedRule)
{
    const std::string file = fixture_dir("shapes") + "/shapes.h5";
    struct type_case { const char* dataset; std::vector<int32_t> expected; };
    const type_case cases[] = {
        {"/i8", {-128, 127, -1, 0}},
        {"/u64", {5, 0, 7, 1}},
        {"/f64", {2, -2, 3, INT32_MIN}},
        {"/u32max", {-1, 1}},
        {"/saturated_bs", std::vector<int32_t>(6, -1)},
    };
    for (const type_case& c : cases) {
        read_dataset(file, c.dataset);
        EXPECT_EQ(image_values(main_image), c.expected) << c.dataset;
    }
    // The same dataset read both ways: 65535 becomes -1 under the signed rule, and stays 65535
    // once this flag turns the rule off.
    no_dectris_kludge = 1;
    read_dataset(file, "/saturated_bs");
    EXPECT_EQ(image_values(main_image), std::vector<int32_t>(6, 65535));
    no_dectris_kludge = 0;
    // No LZ4 or bitshuffle data in this file: unsigned unless "-dectris_kludge".
    const std::string plain = fixture_dir("shapes") + "/saturated.h5";
    read_dataset(plain, "");
    EXPECT_EQ(image_values(main_image), std::vector<int32_t>(6, 65535));
    dectris_kludge = 1;
    read_dataset(plain, "");
    EXPECT_EQ(image_values(main_image), std::vector<int32_t>(6, -1));
}

// One bitshuffle chunk holding a whole 2-D frame of 32-bit integers: read
// chunk by chunk and decoded straight into the image.
TEST_F(Hdf5Reader, FrameChunksAreReadWithoutTheFilterPipeline)
{
    const std::string dir = fixture_dir("shapes");
    const auto raw = read_values<int32_t>(dir + "/frame2d.raw");
    // Starts from an empty buffer, so that a size above 0 after the read proves that this read
    // filled it. The pointer and the size are cleared together, because a stale pointer would be
    // used or freed again.
    std::free(chunk_read_buffer);
    chunk_read_buffer = nullptr;
    chunk_read_buffer_size = 0;
    read_dataset(dir + "/frame2d.h5", "");
    EXPECT_EQ(image_values(main_image), raw);
    EXPECT_GT(chunk_read_buffer_size, 0) << "the chunk was read as stored";
    iscale = 0.5;  // the same data through the converter
    read_dataset(dir + "/frame2d.h5", "");
    // The conversion to int32_t cuts the fraction off towards zero, so a raw value of 7 would give
    // 3, not 4.
    EXPECT_EQ(main_image.Idata[0], int32_t(raw[0] * 0.5));
    EXPECT_EQ(main_image.Idata[3071], int32_t(raw[3071] * 0.5));
}

TEST_F(Hdf5Reader, DatasetsThatAreNoImageAreRefused)
{
    const std::string file = fixture_dir("shapes") + "/shapes.h5";
    struct refusal { const char* dataset; const char* message; };
    const refusal cases[] = {
        {"/flat", "Dataset is not two-dimensional\nQelm: HDF5 dataset is 1 dimensional.\n"},
        {"/note", "Warning: Qelm can not read H5T_STRING data.\n"},
        {"/text2d", "Warning: Qelm can not read H5T_STRING data.\n"},
        {"/wide_float", "Warning: Unknown type.\n"},
        {"/opaque2d", "Qelm: opaque HDF5 data of 2 dimensions can not be read.\n"},
    };
    for (const refusal& c : cases) {
        std::string err = read_dataset(file, c.dataset, -1);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.dataset << ": " << err;
        // Checked after each refusal, because a file left open under its path could be taken for a
        // good one by the next read of the same name.
        EXPECT_EQ(hdf5_file, -1) << "a failed read leaves no file cached";
        EXPECT_STREQ(hdf5_file_path, "");
    }
}

TEST_F(Hdf5Reader, SlabRangeIsChecked)
{
    const std::string file = fixture_dir("stacks") + "/s_int32_none.h5";
    // Slabs count from 0 here, so 0 to 9 are valid for the ten slabs while the messages print 1 -
    // 10. The first case starts at a valid slab but runs over the end: 9 + 2 = 11.
    struct range_case { int slab, thickness; const char* message; };
    const range_case cases[] = {
        {9, 2, "WARNING: current_slab + slab_thickness > total_slabs\n"},
        {-1, 1, "WARNING: Bad slab value. Range is 1 - 10\n"},
        {10, 1, "WARNING: Bad slab value. Range is 1 - 10\n"},
        {0, 0, "WARNING: Bad slab thickness. Range is 1 - 10\n"},
        {0, 11, "WARNING: Bad slab thickness. Range is 1 - 10\n"},
    };
    for (const range_case& c : cases) {
        current_slab = c.slab;
        slab_thickness = c.thickness;
        std::string err = read_dataset(file, "/entry/data/data", -1);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.slab << "," << c.thickness << ": " << err;
        EXPECT_EQ(hdf5_file, -1);
    }
}

TEST_F(Hdf5Reader, FurtherFramesMustMatchTheFirst)
{
    const std::string dir = fixture_dir("stacks");
    const std::string file = dir + "/s_int32_none.h5";
    testing::internal::CaptureStderr();
    // This first frame fixes the size in main_image that frames read into another record are
    // compared with.
    ASSERT_EQ(read_hdf5(file.c_str(), main_image), 1);
    ASSERT_EQ(alloc_tmp_idata(48 * 64), 1);
    current_slab = 1;
    EXPECT_EQ(read_hdf5(file.c_str(), mar2), 1);
    testing::internal::GetCapturedStderr();
    const auto raw = read_values<int32_t>(dir + "/s_int32_none.raw");
    // Slab 1 is the second frame, so its pixels are raw elements 3072 to 6143, with 48 x 64 = 3072
    // pixels in a frame.
    EXPECT_EQ(std::vector<int32_t>(mar2.Idata, mar2.Idata + 48 * 64),
              std::vector<int32_t>(raw.begin() + 48 * 64, raw.begin() + 2 * 48 * 64));

    // Altering the record is enough to force a mismatch, since the check compares the new dataset
    // with the size in main_image: "file1" in the message is that record, "file2" the frame being
    // read.
    main_image.total_pixels_y = 63;  // a first frame of another height
    std::string err = read_dataset(file, "/entry/data/data", -1, mar2);
    EXPECT_NE(err.find("Qelm: error: file1: 48 x 63, file2: 48 x 64"), std::string::npos) << err;
}

}  // namespace
