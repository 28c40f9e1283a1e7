// Damaged and half-written HDF5 files: every one fails with a message naming
// the cause, and none is read past its buffers (the sanitizer tree runs these).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/image.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

class Hdf5Damaged : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }

    // Reads dataset of file; returns the reader's result and its stderr text.
    int read(const std::string& file, const char* dataset, std::string& err)
    {
        std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "%s", dataset);
        testing::internal::CaptureStderr();
        int result = read_hdf5(file.c_str(), main_image);
        err = testing::internal::GetCapturedStderr();
        return result;
    }
};

TEST_F(Hdf5Damaged, ChunksThatDecodeShortOrDataOutsideTheFileAreRefused)
{
    const std::string dir = hdf5_test::fixture_dir("damaged");
    const struct {
        const char* file;
        const char* message;
        const char* dataset = "/data";
    } cases[] = {
        {"lz4_short", "LZ4 chunk is corrupt"},
        {"bsplain_short", "bitshuffle chunk is corrupt"},
        {"deflate_short", "does not decode to its size"},
        {"unfiltered_short", "does not decode to its size"},
        {"mask_skips_deflate", "does not decode to its size"},
        {"lzf_wrong_size", "LZF chunk is corrupt"},
        {"external", "kept in other files"},
        {"unwritten_chunk", "may still be being written"},
        // Compact data of size 0 in the dataset's header: the library would copy from a null pointer.
        {"compact_short", "/entry/data/data: the data kept in its header is not of the dataset's size",
         "/entry/data/data"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(read(dir + "/" + c.file + ".h5", c.dataset, err), -1) << c.file;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.file << "\n" << err;
    }
}

TEST_F(Hdf5Damaged, WholeChunksOfEveryCheckedPipelineStillRead)
{
    const std::string dir = hdf5_test::fixture_dir("damaged");
    const auto expected = hdf5_test::read_values<int32_t>(dir + "/whole.i32");
    const struct {
        const char* file;
        const char* dataset;
    } cases[] = {{"whole", "/gzip"}, {"whole", "/lzf"}, {"whole", "/lz4"},
                 // Kept in the dataset's header at its right size; read through a virtual dataset.
                 {"compact", "/entry/data/data"}, {"virtual", "/entry/data/data"}};
    for (const auto& c : cases) {
        std::string err;
        ASSERT_EQ(read(dir + "/" + c.file + ".h5", c.dataset, err), 1) << c.file << c.dataset << "\n" << err;
        EXPECT_EQ(hdf5_test::image_values(main_image), expected) << c.file << c.dataset;
    }
}

// The library crashes on one file's header and loops on the other's: the walk's
// child ends (or is given up at the deadline) with one message, and the intact
// frame is still read, found by its name without a header text.
TEST_F(Hdf5Damaged, HeaderWalkFaultsCostOneMessageAndTheFrameStillReads)
{
    const std::string dir = hdf5_test::fixture_dir("damaged");
    const auto expected = hdf5_test::read_values<int32_t>(dir + "/whole.i32");
    hdf5_header_deadline_ms = 1000;
    for (const char* name : {"walk_crash", "walk_hang"}) {
        const std::string file = dir + "/" + name + ".h5";
        std::string err;
        ASSERT_EQ(read(file, "", err), 1) << name << "\n" << err;
        EXPECT_NE(err.find("qelm: the HDF5 header of " + file + " could not be read (damaged file?)"),
                  std::string::npos)
            << err;
        EXPECT_EQ(hdf5_header_length, 0);
        EXPECT_EQ(hdf5_test::image_values(main_image), expected) << name;
    }
    hdf5_header_deadline_ms = 5000;
}

// When the walk failed, the dataset is first opened in a child too: one whose
// object header the library cannot get through fails the read with a message.
TEST_F(Hdf5Damaged, DamagedImageDatasetFailsTheReadWithinTheDeadline)
{
    const std::string file = hdf5_test::fixture_dir("damaged") + "/object_header.h5";
    hdf5_header_deadline_ms = 1000;
    std::string err;
    EXPECT_EQ(read(file, "", err), -1);
    EXPECT_NE(err.find("qelm: the HDF5 image of " + file + " could not be read (damaged file?)"), std::string::npos)
        << err;
    hdf5_header_deadline_ms = 5000;
}

// The library keeps its error-printing switch per thread: a failed read prints
// only the reader's own message on the thread that read first (the first
// image is read on a thread of its own), on the main thread after it, and on
// a thread after that. The file is cut short, which the library itself refuses.
TEST_F(Hdf5Damaged, NoThreadPrintsTheLibrarysErrorStack)
{
    const std::string whole = hdf5_test::fixture_dir("damaged") + "/whole.h5";
    const std::string file = testing::TempDir() + "qelm_cut_" + std::to_string(getpid()) + ".h5";
    std::string bytes;
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(bytes.size(), 4096u);
    std::ofstream(file, std::ios::binary).write(bytes.data(), 4096);
    for (bool on_thread : {true, false, true}) {
        std::string err;
        int result = 0;
        if (on_thread)
            std::thread([&] { result = read(file, "/gzip", err); }).join();
        else
            result = read(file, "/gzip", err);
        EXPECT_EQ(result, -1) << err;
        EXPECT_EQ(err.find("HDF5-DIAG"), std::string::npos) << (on_thread ? "on a thread:\n" : "on main:\n") << err;
    }
    std::remove(file.c_str());
}

}  // namespace
