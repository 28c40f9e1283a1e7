// Each HDF5 image read shows its own file's geometry, however many images of
// other detectors were read before it, while slab stepping keeps the file
// open; a file rewritten under its name is read again; a master whose data
// file is not there yet fails naming it, and never shows its flatfield.
// Fixtures: tests/fixtures/hdf5_geometry_fixtures.py (h5py, hdf5plugin,
// fabio) and the marccd frame of tests/fixtures/make_plate_frames.py.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/read.h"
#include "core/series.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"
#include "tests/core/read_support.h"
#include "tests/hdf5/fixtures.h"
#include "tests/run_qelm.h"

namespace {

const std::string fixture_script = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/hdf5_geometry_fixtures.py";

// Runs the fixture script with arguments (words, none quoted) on dir.
void make(const std::string& dir, const std::string& arguments)
{
    const std::string kind = arguments.substr(0, arguments.find(' '));
    const std::string rest = arguments.size() > kind.size() ? arguments.substr(kind.size()) : "";
    ASSERT_TRUE(run_command("/usr/bin/python3 '" + fixture_script + "' " + kind + " '" + dir + "'" + rest))
        << arguments;
}

class Hdf5OwnGeometry : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        hdf5_test::reset_reader();
        dir = make_scratch_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        hdf5_test::reset_reader();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Reads path through the reader table, as every load does; returns stderr.
    std::string read(const std::string& path, int expected = 1)
    {
        testing::internal::CaptureStderr();
        const int result = read_image(path.c_str(), main_image);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, expected) << path << "\n" << err;
        return err;
    }
};

TEST_F(Hdf5OwnGeometry, EveryReadShowsItsOwnFilesGeometryWhateverCameBefore)
{
    make(dir, "centre");
    ASSERT_TRUE(run_command("/usr/bin/python3 '" + std::string(QELM_SOURCE_DIR) +
                            "/tests/fixtures/make_plate_frames.py' '" + dir + "' marccd >/dev/null"));
    const std::string h5 = dir + "/centre.h5", smv = dir + "/other.img", mccd = dir + "/frame.mccd";
    struct step {
        std::string path;
        float distance, lambda;
    };
    // The file the reader holds open comes round again between other detectors' frames.
    const step steps[] = {
        {smv, 250.0f, 1.1f},   {dir + "/no_distance.h5", 100.0f, 1.0f},
        {h5, 200.0f, 1.0f},    {smv, 250.0f, 1.1f},
        {h5, 200.0f, 1.0f},    {mccd, 150.0f, 0.9795f},
        {h5, 200.0f, 1.0f},
    };
    hid_t opened = -1;
    for (const step& s : steps) {
        SCOPED_TRACE(s.path);
        beam_center_known = 0;
        read(s.path);
        EXPECT_FLOAT_EQ(main_image.distance, s.distance);
        EXPECT_FLOAT_EQ(main_image.lambda, s.lambda);
        if (s.path != h5) continue;
        EXPECT_DOUBLE_EQ(beam_x_px, 30.0);
        EXPECT_DOUBLE_EQ(beam_y_px, 20.0);
        EXPECT_EQ(beam_center_known, 1);
        EXPECT_NEAR(pixelsize, 0.075, 1e-6);
        EXPECT_NEAR(main_image.p_x, 0.075f, 1e-6f);
        if (opened < 0) opened = hdf5_file;
        EXPECT_EQ(hdf5_file, opened) << "the cached file was opened again";
    }
    // A centre the user fixed is the user's: the file's is not known then.
    fix_beam_center = 1;
    beam_x_px = 5;
    beam_center_known = 0;
    read(dir + "/centre_zero.h5");
    EXPECT_EQ(beam_center_known, 0);
    EXPECT_DOUBLE_EQ(beam_x_px, 5.0);
    fix_beam_center = 0;
    read(h5);
    EXPECT_EQ(beam_center_known, 1);
    read(dir + "/centre_zero.h5");
    EXPECT_EQ(beam_center_known, 1);
    EXPECT_DOUBLE_EQ(beam_x_px, 0.0) << "a header coordinate of 0 is a centre";
}

TEST_F(Hdf5OwnGeometry, SteppingTheSlabsOfAStackOpensItOnceAndKeepsAUsersValues)
{
    make(dir, "centre");
    const std::string stack = dir + "/stack.h5";
    hid_t opened = -1;
    for (int slab = 0; slab < 10; slab++) {
        SCOPED_TRACE(slab);
        current_slab = slab;
        beam_center_known = 0;
        read(stack);
        EXPECT_EQ(total_slabs, 10);
        EXPECT_EQ(main_image.Idata[0], 100 * (slab + 1));
        EXPECT_FLOAT_EQ(main_image.distance, 200.0f);
        EXPECT_EQ(beam_center_known, 1) << "the centre is still the file's";
        if (slab == 0) {
            opened = hdf5_file;
            // Values the user changed without fixing them stay while the slabs are stepped.
            pixelsize = 0.2;
            beam_x_px = 12;
        } else {
            EXPECT_EQ(hdf5_file, opened) << "the stack was opened again";
            EXPECT_DOUBLE_EQ(pixelsize, 0.2);
            EXPECT_DOUBLE_EQ(beam_x_px, 12.0);
        }
    }
}

TEST_F(Hdf5OwnGeometry, AMasterRewrittenUnderItsNameIsReadAgain)
{
    make(dir, "data s 1000");
    make(dir, "master s 200 0.979 rename");
    const std::string master = dir + "/s_master.h5";
    read(master);
    EXPECT_FLOAT_EQ(main_image.distance, 200.0f);
    EXPECT_EQ(main_image.Idata[0], 1000);
    const hid_t first = hdf5_file;
    struct rewrite {
        const char* data;
        const char* master;
        float distance, lambda;
        int pixel;
    };
    // A new series written to a temporary name and renamed into place, then
    // one written over the file in place (the same inode).
    const rewrite rewrites[] = {
        {"data s 2000", "master s 350 1.2 rename", 350.0f, 1.2f, 2000},
        {"data s 3000", "master s 450 1.3 inplace", 450.0f, 1.3f, 3000},
    };
    for (const rewrite& r : rewrites) {
        SCOPED_TRACE(r.master);
        make(dir, r.data);
        make(dir, r.master);
        read(master);
        EXPECT_NE(hdf5_file, first);
        EXPECT_FLOAT_EQ(main_image.distance, r.distance);
        EXPECT_FLOAT_EQ(main_image.lambda, r.lambda);
        EXPECT_EQ(main_image.Idata[0], r.pixel);
        const std::string title = "/entry/title = s at " + std::to_string(int(r.distance)) + " mm";
        EXPECT_NE(std::string(hdf5_header_text()).find(title), std::string::npos) << hdf5_header_text();
    }
}

TEST_F(Hdf5OwnGeometry, AMasterWhoseDataFileIsNotThereFailsNamingItAndNeverShowsItsFlatfield)
{
    make(dir, "master s 200 0.979 rename");
    const std::string master = dir + "/s_master.h5";
    const std::string err = read(master, -1);
    EXPECT_NE(err.find("Qelm: " + master + ": /entry/data/data_000001 -> s_data_000001.h5: the data file is missing\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("flatfield"), std::string::npos) << err;
    EXPECT_EQ(hdf5_file, -1);
    // Named, the flatfield is still shown.
    std::snprintf(hdf5_dataset_names[1], hdf5_dataset_name_size, "%s",
                  "/entry/instrument/detector/detectorSpecific/flatfield");
    read(master);
    EXPECT_EQ(main_image.total_pixels_x, 80);
    hdf5_dataset_names[1][0] = '\0';
    // The data file arrives: the same master shows its first frame.
    make(dir, "data s 1000");
    const std::string found = read(master);
    EXPECT_NE(found.find("Trying to open dataset: /entry/data/data_000001\n"), std::string::npos) << found;
    EXPECT_EQ(main_image.Idata[0], 1000);
    EXPECT_EQ(total_slabs, 3);
}

TEST_F(Hdf5OwnGeometry, AVirtualDatasetWithAMissingSourceFileReadsAndSaysSoOnce)
{
    make(dir, "vds");
    const std::string vds = dir + "/vds.h5";
    const std::string warning = "Qelm: " + vds + ": the source file src_1.h5 of the virtual dataset /entry/data/data "
                                "is missing; its part of the image reads as the fill value.\n";
    std::string err;
    for (int slab = 0; slab < 4; slab++) {
        current_slab = slab;
        err += read(vds);
        EXPECT_EQ(main_image.Idata[0], slab < 2 ? 10 * (slab + 1) : 0) << slab;
    }
    size_t at = err.find(warning);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(warning, at + 1), std::string::npos) << "said more than once:\n" << err;
    // Opened again once the file is there: nothing to say.
    ASSERT_TRUE(run_command("cp '" + dir + "/src_0.h5' '" + dir + "/src_1.h5'"));
    close_hdf5_file();
    err = read(vds);
    EXPECT_EQ(err.find("src_1.h5"), std::string::npos) << err;
    EXPECT_EQ(main_image.Idata[0], 20) << "slab 4 is the copy's second slab";
}

// The program's conversion writes the header's centre whatever the folder's
// beam-centre file says of other images, and fails on a master whose data
// file is missing.
class Hdf5OwnGeometryBinary : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        dir = make_scratch_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    // The SMV header's value of key in the file the conversion of input wrote.
    std::string converted(const std::string& input, const std::string& key)
    {
        const std::string out = dir + "/out.img";
        std::remove(out.c_str());
        const qelm_run::run_result r = qelm_run::run_qelm({"-sa", input, out});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string header = hdf5_test::slurp(out);
        const size_t at = header.find(key + "=");
        return at == std::string::npos ? ""
                                       : header.substr(at + key.size() + 1, header.find(';', at) - at - key.size() - 1);
    }
};

TEST_F(Hdf5OwnGeometryBinary, TheHeadersBeamCentreIsWrittenBesideAnotherDetectorsBeamCentreFile)
{
    make(dir, "centre");
    // 0.075 mm pixels, millimetres from the lower left: x (30 + 0.5) 0.075, y (64 - 20 - 0.5) 0.075.
    std::ofstream(dir + "/.qelm_beam_center") << "100 100 2048 2048";
    EXPECT_EQ(converted(dir + "/centre.h5", "BEAM_CENTER_X"), "2.29");
    EXPECT_EQ(converted(dir + "/centre.h5", "BEAM_CENTER_Y"), "3.26");
    std::remove((dir + "/.qelm_beam_center").c_str());
    EXPECT_EQ(converted(dir + "/centre_zero.h5", "BEAM_CENTER_X"), "0.04");
    EXPECT_EQ(converted(dir + "/centre_zero.h5", "BEAM_CENTER_Y"), "3.26");
    EXPECT_EQ(converted(dir + "/no_distance.h5", "DISTANCE"), "100.000");
}

TEST_F(Hdf5OwnGeometryBinary, AMasterWithoutItsDataFileIsAFailedConversion)
{
    make(dir, "master s 200 0.979 rename");
    const std::string master = dir + "/s_master.h5", out = dir + "/out.tif";
    qelm_run::run_result r = qelm_run::run_qelm({"-sa", master, out});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(master + ": /entry/data/data_000001 -> s_data_000001.h5: the data file is missing"),
              std::string::npos)
        << r.err;
    struct stat st;
    EXPECT_NE(stat(out.c_str(), &st), 0) << "nothing is written";
    r = qelm_run::run_qelm(
        {"-sa", "-hdf5dataset", "/entry/instrument/detector/detectorSpecific/flatfield", master, out});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
