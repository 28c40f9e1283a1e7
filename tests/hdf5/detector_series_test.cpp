// Eiger series as beamlines write them (tests/fixtures/beamline_fixtures.py):
// a master file whose data links lead to bitshuffle+LZ4 data files. A frame
// reads alike through the master and from its data file, the module gaps
// (2^n - 1) become -1 and every count stays, and a master shows its first
// frame without any option; in process and through the built program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/after_load.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/series.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/hdf5/fixtures.h"

namespace {

using hdf5_test::image_values;
using hdf5_test::read_values;

constexpr int columns = 80;

std::string series_dir() { return hdf5_test::fixture_dir("eiger_series", "beamline_fixtures.py"); }

class Hdf5DetectorSeries : public ::testing::Test {
protected:
    void SetUp() override { hdf5_test::reset_reader(); }
    void TearDown() override { hdf5_test::reset_reader(); }

    // Reads file (dataset through "-hdf5dataset" when given); returns the stderr text.
    std::string read(const std::string& file, const char* dataset = "")
    {
        std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "%s", dataset);
        testing::internal::CaptureStderr();
        const int result = read_hdf5(file.c_str(), main_image);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1) << file << " " << dataset << "\n" << err;
        return err;
    }
    int32_t pixel(int row, int column) const { return main_image.Idata[row * columns + column]; }
};

TEST_F(Hdf5DetectorSeries, FrameReadsAlikeThroughTheMasterAndItsDataFile)
{
    const std::string dir = series_dir();
    for (const char* series : {"series16", "series32"})
        for (int slab = 0; slab < 3; slab++) {
            SCOPED_TRACE(std::string(series) + " slab " + std::to_string(slab + 1));
            const std::string base = dir + "/" + series;
            current_slab = slab;
            // With no option the master's first data link is the image, not its flatfield.
            std::string err = read(base + "_master.h5");
            EXPECT_NE(err.find("Trying to open dataset: /entry/data/data_000001\n"), std::string::npos) << err;
            const auto first = read_values<int32_t>(base + "_frame" + std::to_string(slab) + ".i32");
            EXPECT_EQ(image_values(main_image), first);
            EXPECT_EQ(total_slabs, 3);
            read(base + "_data_000001.h5");
            EXPECT_EQ(image_values(main_image), first);

            const auto second = read_values<int32_t>(base + "_frame" + std::to_string(slab + 3) + ".i32");
            read(base + "_master.h5", "/entry/data/data_000002");
            EXPECT_EQ(image_values(main_image), second);
            read(base + "_data_000002.h5");
            EXPECT_EQ(image_values(main_image), second);
        }
    // Spelled out for the first 16-bit frame: counts above 32767 stay, gaps are -1.
    current_slab = 0;
    read(dir + "/series16_master.h5");
    EXPECT_EQ(pixel(3, 7), 32768);
    EXPECT_EQ(pixel(8, 16), 40000);
    EXPECT_EQ(pixel(13, 25), 60000);
    EXPECT_EQ(pixel(18, 34), 65534);
    EXPECT_EQ(pixel(31, 0), -1);
    EXPECT_EQ(pixel(0, 40), -1);
    EXPECT_EQ(unsigned_as_signed, 1) << "the linked dataset's own filters decide";
}

// "-dectris_kludge" turns the gap rule on for any unsigned 16-bit data and
// "-no_dectris_kludge" off; without either the filters of the data decide.
TEST_F(Hdf5DetectorSeries, OptionsForceTheGapRuleOnOrOff)
{
    const std::string dir = series_dir();
    const auto frame = read_values<int32_t>(dir + "/series16_frame0.i32");
    std::vector<int32_t> counts = frame;  // as stored: the gaps 65535
    for (int32_t& v : counts)
        if (v == -1) v = 65535;
    read(dir + "/series16_plain.h5");
    EXPECT_EQ(image_values(main_image), counts) << "no filter: every value as stored";
    EXPECT_EQ(unsigned_as_signed, 0);
    dectris_kludge = 1;
    read(dir + "/series16_plain.h5");
    EXPECT_EQ(image_values(main_image), frame);
    dectris_kludge = 0;
    no_dectris_kludge = 1;
    read(dir + "/series16_master.h5");
    EXPECT_EQ(image_values(main_image), counts);
    read(dir + "/series16_data_000001.h5");
    EXPECT_EQ(image_values(main_image), counts);
}

// The overload count of a master's frame, from its countrate cutoff, is that
// of its counts: no gap among them.
TEST_F(Hdf5DetectorSeries, OverloadsOfTheMasterCountNoGap)
{
    const std::string dir = series_dir();
    for (const char* series : {"series16", "series32"}) {
        SCOPED_TRACE(series);
        read(dir + "/" + series + "_master.h5");
        const std::string stats = dir + "/" + series + "_frame0.stats";
        int cutoff = 0, overflows = 0;
        ASSERT_EQ(std::sscanf(hdf5_test::slurp(stats).c_str(), "%d %d", &cutoff, &overflows), 2);
        EXPECT_EQ(ovf_value, cutoff);
        testing::internal::CaptureStderr();
        process_loaded_image(main_image, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(main_image.overflow_pixels, overflows);
        EXPECT_NE(err.find(hdf5_test::load_report(stats)), std::string::npos) << err;
    }
}

// The program converts a master's first frame with no option, and a frame
// converted through the master and from its data file gives the same data.
TEST(Hdf5DetectorSeriesBinary, MasterConvertsItsFirstFrameAsItsDataFileDoes)
{
    const std::string dir = series_dir();
    char scratch[] = "/tmp/qelm_series_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string out = scratch;
    auto data_of = [](const std::string& smv) {
        const std::string bytes = hdf5_test::slurp(smv);
        const size_t at = bytes.find("HEADER_BYTES=");
        const size_t header = at == std::string::npos ? bytes.size() : std::strtoul(bytes.c_str() + at + 13, nullptr, 10);
        return header < bytes.size() ? bytes.substr(header) : std::string();
    };
    for (const char* series : {"series16", "series32"})
        for (bool wide : {true, false}) {
            SCOPED_TRACE(std::string(series) + (wide ? " to 32 bits" : " to 16 bits"));
            std::string written[2];
            const char* inputs[2] = {"_master.h5", "_data_000001.h5"};
            for (int i = 0; i < 2; i++) {
                const std::string img = out + "/" + series + inputs[i] + (wide ? ".32" : ".16") + ".img";
                const std::string command = "'" + std::string(QELM_BINARY) + "' -sa " + (wide ? "-smv32bits " : "") +
                                            "'" + dir + "/" + series + inputs[i] + "' '" + img + "' >/dev/null 2>&1";
                const int status = std::system(command.c_str());
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
                written[i] = data_of(img);
            }
            EXPECT_FALSE(written[0].empty());
            EXPECT_EQ(written[0], written[1]);
            if (!wide) continue;
            const auto frame = read_values<int32_t>(dir + "/" + series + "_frame0.i32");
            ASSERT_EQ(written[0].size(), frame.size() * 4);
            EXPECT_EQ(std::memcmp(written[0].data(), frame.data(), written[0].size()), 0);
        }
    std::system(("rm -rf '" + out + "'").c_str());
}

}  // namespace
