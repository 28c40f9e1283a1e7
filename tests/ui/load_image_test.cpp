#include "core/load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/pixel_mask.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/user_values.h"
#include "display/state.h"
#include "peaks/state.h"
#include "tests/core/read_support.h"
#include "tests/hdf5/fixtures.h"

namespace {

// The load settings back at their start values, on top of the reading ones.
void reset_load_settings()
{
    reset_read_settings();
    reset_geometry_rules();
    reset_file_names();
    reset_series();
    reset_pixel_mask();
    reset_display_settings();
    // No beam-centre file in the scratch directory, no centre yet.
    use_beam_center_file = 0;
    beam_x_px = beam_y_px = -1.0;
}

// Runs load, returning its result and what it printed.
template <typename Load>
int quietly(Load load, std::string& said)
{
    testing::internal::CaptureStderr();
    int rc = load();
    said = testing::internal::GetCapturedStderr();
    return rc;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Frame series and a geometry image written by fabio (tests/fixtures/load_fixtures.py).
class Loading : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        ASSERT_TRUE(run_fixture_script("load_fixtures.py", dir));
    }
    static void TearDownTestSuite() { remove_dir(); }
    void SetUp() override { reset_load_settings(); }
    void TearDown() override { reset_load_settings(); }
};

TEST_F(Loading, GroupOfThreeSumsForwardThenBackFromTheFirstFrame)
{
    struct Case {
        const char* scenario;
        int frames;
        std::vector<std::string> said;  // lines the load prints
    };
    const Case cases[] = {
        {"all", 3, {"Loading DIR/frame_0005.img\n", "Loading DIR/frame_0006.img\n"}},
        // Frame 6 is missing: the backward pass starts again from frame 4.
        {"no6", 3, {"error: reading file: DIR/frame_0006.img\n", "Loading DIR/frame_0003.img\n"}},
        {"gap", 1, {"error: reading file: DIR/frame_0005.img\n", "error: reading file: DIR/frame_0003.img\n"}},
        // A frame of another size is refused and leaves the sum alone.
        {"other", 2, {"qelm: error: file1: 4 x 3, file2: 3 x 4\n", "error: reading file: DIR/frame_0005.img\n"}},
    };
    group_size = 3;
    for (const Case& c : cases) {
        const std::string scenario_dir = at(c.scenario);
        std::string said;
        ASSERT_EQ(quietly([&] { return load_image_group((scenario_dir + "/frame_0004.img").c_str(), main_image); },
                          said),
                  1)
            << c.scenario << ": " << said;
        EXPECT_EQ(frames_summed, c.frames) << c.scenario;
        EXPECT_EQ(image_values(main_image), read_int32_file(at(std::string(c.scenario) + ".expected")))
            << c.scenario;
        for (std::string line : c.said) {
            if (line.find("DIR") != std::string::npos) line.replace(line.find("DIR"), 3, scenario_dir);
            EXPECT_TRUE(holds(said, line)) << c.scenario << ": " << line << " in\n" << said;
        }
    }
    // The header values are the first frame's; the last frame read leaves its text.
    EXPECT_EQ(main_image.total_pixels_x, 4);
    EXPECT_EQ(main_image.total_pixels_y, 3);
}

TEST_F(Loading, GroupAddsFramesAsTheFilesLayThemOutThenTurnsTheSum)
{
    // Two raw 3 x 2 frames turned a quarter: each further frame is read with
    // the file's layout and compared with the first frame unturned.
    write_values<int32_t>(at("quarter_001.raw"), {1, 2, 3, 4, 5, 6});
    write_values<int32_t>(at("quarter_002.raw"), {10, 20, 30, 40, 50, 60});
    force_int = 1;
    image_nx = 3;
    image_ny = 2;
    rotate_degrees = 90;
    group_size = 2;
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image_group(at("quarter_001.raw").c_str(), main_image); }, said), 1)
        << said;
    EXPECT_EQ(frames_summed, 2) << said;
    EXPECT_EQ(main_image.total_pixels_x, 2);
    EXPECT_EQ(main_image.total_pixels_y, 3);
    EXPECT_EQ(image_nx, 2);
    EXPECT_EQ(image_ny, 3);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{44, 11, 55, 22, 66, 33}));
}

TEST_F(Loading, NoFrameIsSummedTwice)
{
    force_int = 1;
    image_nx = 2;
    image_ny = 1;
    group_size = 3;
    std::string said;
    // No frame number: the one file, once. (Named from its directory, whose
    // own name may hold digits that the frame stepping would change.)
    write_values<int32_t>(at("single.raw"), {5, 7});
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    int rc = quietly([&] { return load_image_group("single.raw", main_image); }, said);
    std::filesystem::current_path(here);
    ASSERT_EQ(rc, 1) << said;
    EXPECT_EQ(frames_summed, 1);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{5, 7}));
    EXPECT_TRUE(holds(said, "error: no next frame name for single.raw\n")) << said;
    EXPECT_TRUE(holds(said, "error: no previous frame name for single.raw\n")) << said;
    // Frame 0 has no frame before it; 0 - 1 must not read frame 0 again.
    write_values<int32_t>(at("run_0000.raw"), {1, 1});
    write_values<int32_t>(at("run_0001.raw"), {10, 10});
    ASSERT_EQ(quietly([&] { return load_image_group(at("run_0000.raw").c_str(), main_image); }, said), 1);
    EXPECT_EQ(frames_summed, 2);
    EXPECT_EQ(image_values(main_image), (std::vector<int32_t>{11, 11}));
}

TEST(SumImages, AddsElementwiseWithWrapAround)
{
    std::vector<int32_t> sum = {1, INT32_MAX, INT32_MIN, -5};
    const std::vector<int32_t> more = {2, 1, -1, 5};
    sum_images(sum.data(), more.data(), 4);
    EXPECT_EQ(sum, (std::vector<int32_t>{3, INT32_MIN, INT32_MAX, 0}));
}

TEST_F(Loading, ShownImageTakesTheFilesGeometryAndNames)
{
    const std::string path = at("geometry.img");
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(path.c_str(), main_image); }, said), 1) << said;
    EXPECT_EQ(image_nx, 10);
    EXPECT_EQ(image_ny, 5);
    EXPECT_DOUBLE_EQ(detector_distance, 250.0);
    EXPECT_DOUBLE_EQ(xray_wavelength, double(0.9795f));
    EXPECT_DOUBLE_EQ(pixelsize, double(0.1f));
    EXPECT_STREQ(image_filename, path.c_str());
    EXPECT_EQ(first_load_done, 1);
    EXPECT_EQ(current_idata, main_image.Idata);
    EXPECT_EQ(tile_sigma[tile_stale_index], 0.0f);  // the weak-data statistics are stale
    EXPECT_TRUE(holds(said, "Loading " + path + "\n")) << said;
    EXPECT_TRUE(holds(said, "10 x 5 pixels\nDistance: 250 mm, Lambda: 0.979 A\n")) << said;
    EXPECT_TRUE(holds(said, "MaxI: 50, AvgI: 25\n")) << said;  // the after-load pass ran
    EXPECT_TRUE(holds(std::string(image_header), "BEAM_CENTER_X")) << image_header;
    // The header's centre: 0.35, 0.15 mm from the lower left is pixel (3, 3).
    EXPECT_EQ(beam_x_px, 3.0);
    EXPECT_EQ(beam_y_px, 3.0);
    EXPECT_NEAR(beam_x_mm, 0.35, 1e-6);
    EXPECT_NEAR(beam_y_mm, 0.15, 1e-6);
}

TEST_F(Loading, GeometryTheUserFixedIsNeverReplaced)
{
    fix_distance = fix_wavelength = fix_pixelsize = fix_beam_center = 1;
    detector_distance = 300.0;
    xray_wavelength = 1.1;
    pixelsize = 172.0;  // micrometres, even when fixed
    beam_x_px = 7.0;
    beam_y_px = 1.0;
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(at("geometry.img").c_str(), main_image); }, said), 1) << said;
    EXPECT_EQ(detector_distance, 300.0);
    EXPECT_EQ(xray_wavelength, 1.1);
    EXPECT_DOUBLE_EQ(pixelsize, 0.172);
    EXPECT_EQ(beam_x_px, 7.0);
    EXPECT_EQ(beam_y_px, 1.0);
    EXPECT_TRUE(holds(said, "Distance: 300 mm, Lambda: 1.100 A\n")) << said;

    // A fixed centre given in millimetres is taken back into pixels.
    beam_in_pixels = 0;
    beam_x_mm = 0.35 * 0.172 / 0.1;
    beam_y_mm = 0.15 * 0.172 / 0.1;
    ASSERT_EQ(quietly([&] { return load_image(at("geometry.img").c_str(), main_image); }, said), 1) << said;
    EXPECT_NEAR(beam_x_px, 3.0, 1e-9);
    EXPECT_NEAR(beam_y_px, 3.0, 1e-9);
}

TEST_F(Loading, PixelSizeInMicrometresBecomesMillimetres)
{
    write_values<uint8_t>(at("px.raw"), {1, 2, 3, 4});
    force_uchar = 1;
    image_nx = image_ny = 2;
    pixelsize = 172.0;  // typed into the field: the raw reader's record gets the setting
    user_sets(header_value::pixel_size);
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(at("px.raw").c_str(), main_image); }, said), 1) << said;
    EXPECT_DOUBLE_EQ(pixelsize, double(172.0f) / 1000.0);
}

TEST_F(Loading, BeamCentreFollowsRotationAndFlipsOrBecomesTheMiddle)
{
    struct Case { const char* file; int angle, flips; double x, y; };
    // geometry.img (10 x 5) has its centre at (3, 3) in the header; the
    // frames have none, so theirs is the middle of the shown image.
    const Case cases[] = {
        {"geometry.img", 0, 0, 3, 3},    {"geometry.img", 90, 0, 1, 3}, {"geometry.img", -90, 0, 3, 6},
        {"geometry.img", 180, 0, 6, 1},  {"geometry.img", 0, 1, 3, 1},  {"geometry.img", 0, 2, 6, 3},
        {"all/frame_0004.img", 0, 0, 2, 1},                             // 4 x 3: (4 / 2, 3 / 2)
        {"all/frame_0004.img", 90, 0, 1, 2},                            // 3 x 4 once turned
    };
    for (const Case& c : cases) {
        reset_load_settings();
        rotate_degrees = c.angle;
        flip_flags = c.flips;
        std::string said;
        ASSERT_EQ(quietly([&] { return load_image(at(c.file).c_str(), main_image); }, said), 1) << said;
        EXPECT_EQ(beam_x_px, c.x) << c.file << " " << c.angle << "/" << c.flips;
        EXPECT_EQ(beam_y_px, c.y) << c.file << " " << c.angle << "/" << c.flips;
    }

    // Unturned images take the directory's beam-centre file when it fits them.
    reset_load_settings();
    use_beam_center_file = 1;
    {
        std::ofstream(at(".qelm_beam_center")) << "7 1 10 5";
    }
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(at("geometry.img").c_str(), main_image); }, said), 1) << said;
    EXPECT_EQ(beam_x_px, 7.0);
    EXPECT_EQ(beam_y_px, 1.0);
    std::remove(at(".qelm_beam_center").c_str());
}

TEST_F(Loading, FailedLoadLeavesThePreviousImage)
{
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(at("geometry.img").c_str(), main_image); }, said), 1);
    printheader = 1;
    const std::string missing = at("missing_001.img");
    EXPECT_EQ(quietly([&] { return load_image(missing.c_str(), main_image); }, said), -1);
    EXPECT_STREQ(image_filename, at("geometry.img").c_str());
    // The header shown is still the image's own (its key, not the failed path).
    EXPECT_TRUE(holds(std::string(image_header), "BEAM_CENTER_X")) << image_header;
    EXPECT_FALSE(holds(std::string(image_header), missing)) << image_header;
    EXPECT_EQ(first_load_done, 1);
    // The header printout names the failed file and shows what was gathered.
    EXPECT_TRUE(holds(said, "Begin Header for " + missing + "\n" + missing + "\n")) << said;
    EXPECT_TRUE(holds(said, "End Header for " + missing + "\n")) << said;

    // Nothing named: nothing read, the first load is done all the same.
    first_load_done = 0;
    EXPECT_EQ(load_image(nullptr, main_image), -1);
    EXPECT_EQ(load_image("", main_image), -1);
    EXPECT_EQ(first_load_done, 1);
}

// A stack its reader refuses for the slabs asked gets the slabs of the image
// shown back (slab 1 before any), in the fields too, so that the next load
// reads; the display-less jobs leave them, as nothing loads after.
TEST_F(Loading, SlabsTheStackRefusesAreTakenBack)
{
    const std::string stack = hdf5_test::fixture_dir("stacks") + "/s_int32_none.h5";
    static int fields_shown = 0;
    const auto installed = hooks.show_slabs;
    hooks.show_slabs = [] { fields_shown++; };
    standalone_mode = 0;
    std::string said;
    current_slab = 98;
    EXPECT_EQ(quietly([&] { return load_image(stack.c_str(), main_image); }, said), -1);
    EXPECT_TRUE(holds(said, "WARNING: Bad slab value. Range is 1 - 10\n")) << said;
    EXPECT_TRUE(holds(said, "Slab 99 refused: the stack has 10 slabs. Back to slab 1.\n")) << said;
    EXPECT_EQ(current_slab, 0);
    current_slab = 3;
    slab_thickness = 2;
    ASSERT_EQ(quietly([&] { return load_image(stack.c_str(), main_image); }, said), 1) << said;
    const struct {
        int slab, thickness;
        const char* refused;
    } cases[] = {
        {10, 2, "Slabs 11-12 refused: the stack has 10 slabs. Back to slabs 4-5.\n"},
        {-1, 2, "Slabs 0-1 refused"},
        {3, 11, "Slabs 4-14 refused"},
        {9, 2, "Slabs 10-11 refused"},
        {3, 0, "Slab 4 with 0 slabs refused"},
    };
    for (const auto& c : cases) {
        current_slab = c.slab;
        slab_thickness = c.thickness;
        fields_shown = 0;
        EXPECT_EQ(quietly([&] { return load_image(stack.c_str(), main_image); }, said), -1);
        EXPECT_TRUE(holds(said, c.refused)) << said;
        EXPECT_EQ(current_slab, 3) << c.refused;
        EXPECT_EQ(slab_thickness, 2) << c.refused;
        EXPECT_EQ(fields_shown, 1) << c.refused;
    }
    EXPECT_EQ(quietly([&] { return load_image(stack.c_str(), main_image); }, said), 1) << said;
    // A shorter stack that holds neither the slabs asked nor those shown
    // (slabs 4-5 of 4) goes back to its first slab, which it then reads.
    const std::string short_stack = hdf5_test::fixture_dir("stacks") + "/bs_blocks.h5";
    EXPECT_EQ(quietly([&] { return load_image(short_stack.c_str(), main_image); }, said), -1);
    EXPECT_TRUE(holds(said, "Slabs 4-5 refused: the stack has 4 slabs. Back to slab 1.\n")) << said;
    EXPECT_EQ(current_slab, 0);
    EXPECT_EQ(slab_thickness, 1);
    EXPECT_EQ(quietly([&] { return load_image(short_stack.c_str(), main_image); }, said), 1) << said;
    // A file that is missing refuses no slabs: they stay for the next file.
    current_slab = 40;
    EXPECT_EQ(quietly([&] { return load_image(at("missing.h5").c_str(), main_image); }, said), -1);
    EXPECT_EQ(current_slab, 40);
    standalone_mode = 1;
    EXPECT_EQ(quietly([&] { return load_image(stack.c_str(), main_image); }, said), -1);
    EXPECT_FALSE(holds(said, "refused")) << said;
    EXPECT_EQ(current_slab, 40);
    hooks.show_slabs = installed;
}

TEST_F(Loading, NextFramesPredictionFileFollows)
{
    std::string said;
    ASSERT_EQ(quietly([&] { return load_image(at("all/frame_0004.img").c_str(), main_image); }, said), 1);
    std::snprintf(pred_filename, sizeof pred_filename, "%s", "dir/frame_0004.x");
    verbose = 1;
    ASSERT_EQ(quietly([&] { return load_image(at("all/frame_0005.img").c_str(), main_image); }, said), 1);
    EXPECT_TRUE(holds(said, "In next_pred_file. filename: " + at("all/frame_0004.img") +
                                " pred_filename: dir/frame_0004.x\n"))
        << said;
    // The prediction loader was asked for the new frame's file (it is not built yet).
    EXPECT_TRUE(holds(said, "dir/frame_0005.x")) << said;
    EXPECT_EQ(loading_next_pred, 0);
}

TEST_F(Loading, ExitAfterTheFirstLoadSaysWhetherItWasShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    exit_after_display = 1;
    const std::string shown = at("geometry.img"), missing = at("missing.img");
    EXPECT_EXIT(load_image(shown.c_str(), main_image), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(load_image(missing.c_str(), main_image), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(load_image(nullptr, main_image), testing::ExitedWithCode(0), "");
}

namespace {

// Everything of the image shown that a load may change.
struct shown_image {
    std::vector<unsigned char> header;  // the record's header area
    std::vector<int32_t> values;
    const int32_t* buffer;
    std::vector<double> geometry;       // distance, wavelength, pixel size, two-theta, centre in pixels and mm
    std::vector<int> numbers;           // size, format, statistics, overload, slabs, centre known
    std::string name, header_shown;
    std::vector<int32_t> histogram;
};

shown_image shown_now()
{
    const auto* area = reinterpret_cast<const unsigned char*>(&main_image);
    return {std::vector<unsigned char>(area, area + image_header_area_bytes),
            image_values(main_image),
            main_image.Idata,
            {detector_distance, xray_wavelength, pixelsize, detector_twotheta, beam_x_px, beam_y_px, beam_x_mm,
             beam_y_mm},
            {image_nx, image_ny, file_type, data_min, data_max, ovf_value, total_slabs, current_slab,
             beam_center_known, fast_stats, twotheta_axis},
            image_filename,
            image_header,
            std::vector<int32_t>(image_histogram, image_histogram + 65537)};
}

// The parts that differ, by name; empty when none does.
std::string differences(const shown_image& a, const shown_image& b)
{
    std::string d;
    if (a.header != b.header) d += " header-area";
    if (a.values != b.values) d += " pixels";
    if (a.buffer != b.buffer) d += " buffer";
    for (size_t i = 0; i < a.geometry.size(); i++)
        if (a.geometry[i] != b.geometry[i]) d += " geometry[" + std::to_string(i) + "]";
    for (size_t i = 0; i < a.numbers.size(); i++)
        if (a.numbers[i] != b.numbers[i]) d += " numbers[" + std::to_string(i) + "]";
    if (a.name != b.name) d += " file-name";
    if (a.header_shown != b.header_shown) d += " header-text";
    if (a.histogram != b.histogram) d += " histogram";
    return d;
}

std::vector<std::string> message_area;

}  // namespace

// Files a reader recognised and then could not read, as a detector leaves
// them while it writes (data that stop halfway, a master whose data file is
// not there yet), between good frames of the same format
// (tests/fixtures/refused_load_fixtures.py).
class RefusedLoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_load_settings();
        standalone_mode = 0;
        hooks.append_message = [](const char* text) { message_area.push_back(text); };
    }
    void TearDown() override
    {
        reset_hooks();
        standalone_mode = 1;
        reset_load_settings();
    }
};

TEST_F(RefusedLoads, LeaveTheShownImageAsItWasAndSayWhyInTheMessageArea)
{
    const std::string dir = hdf5_test::fixture_dir("small", "refused_load_fixtures.py");
    struct Case {
        const char* format;
        const char* ext;
        std::vector<std::string> refused;
        std::string reason;  // a part of the reader's reason, in the message area
    };
    const Case cases[] = {
        {"smv", "img", {"smv_B.img"}, "read error on: " + dir + "/smv_B.img"},
        {"minicbf", "cbf", {"minicbf_B.cbf"}, "minicbf_B.cbf"},
        {"cbf", "cbf", {"cbf_B.cbf"}, "cbf_B.cbf"},
        {"hdf5", "h5", {"hdf5_B.h5", "hdf5_M_master.h5"}, "hdf5_M_data_000001.h5"},
        {"tiff", "tif", {"tiff_B.tif"}, "read error on: " + dir + "/tiff_B.tif"},
    };
    for (const Case& c : cases) {
        const std::string a = dir + "/" + c.format + "_A." + c.ext, b = dir + "/" + c.format + "_C." + c.ext;
        std::string said;
        ASSERT_EQ(quietly([&] { return load_image(a.c_str(), main_image); }, said), 1) << said;
        ASSERT_EQ(image_values(main_image), read_int32_file(dir + "/" + c.format + "_A.i32")) << c.format;
        const shown_image before = shown_now();
        std::string reasons;
        for (const std::string& name : c.refused) {
            const std::string refused = dir + "/" + name;
            message_area.clear();
            EXPECT_EQ(quietly([&] { return load_image(refused.c_str(), main_image); }, said), -1) << said;
            EXPECT_EQ(read_recognised, 1) << name;
            EXPECT_EQ(differences(before, shown_now()), "") << name << ":\n" << said;
            // Every line of the message area also went to stderr, word for word.
            for (const std::string& line : message_area) {
                EXPECT_TRUE(holds(said, line + "\n")) << name << ": " << line << "\nstderr:\n" << said;
                reasons += line + "\n";
            }
        }
        EXPECT_TRUE(holds(reasons, c.reason)) << c.format << ":\n" << reasons;
        // The next good frame is shown whole, in the buffer the refused reads used;
        // the buffer that held the first is the one the next load reads into.
        ASSERT_EQ(quietly([&] { return load_image(b.c_str(), main_image); }, said), 1) << said;
        EXPECT_EQ(image_values(main_image), read_int32_file(dir + "/" + c.format + "_C.i32")) << c.format;
        EXPECT_STREQ(image_filename, b.c_str());
        EXPECT_NE(main_image.Idata, before.buffer) << c.format;
        EXPECT_EQ(incoming_image.Idata, before.buffer) << c.format;
    }
}
