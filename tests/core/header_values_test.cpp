// Every load shows its own header's values, whatever was loaded before: a
// header value missing from a file is the start value (or what the user set),
// never another file's; a value the user fixed stays across loads; only a
// centre the user set goes into the folder's beam-centre file.
// Fixtures: tests/fixtures/header_values_fixtures.py (fabio, h5py).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/user_values.h"
#include "hdf5/state.h"
#include "tests/core/read_support.h"
#include "tests/run_qelm.h"

namespace {

// What a load left in force for its image.
struct shown_values {
    double wavelength, pixelsize, distance, beam_x, beam_y;
    int overload, overflows;
};

bool operator==(const shown_values& a, const shown_values& b)
{
    return a.wavelength == b.wavelength && a.pixelsize == b.pixelsize && a.distance == b.distance &&
           a.beam_x == b.beam_x && a.beam_y == b.beam_y && a.overload == b.overload && a.overflows == b.overflows;
}

std::ostream& operator<<(std::ostream& out, const shown_values& v)
{
    return out << "lambda " << v.wavelength << " pixel " << v.pixelsize << " distance " << v.distance << " centre "
               << v.beam_x << "," << v.beam_y << " overload " << v.overload << " overflows " << v.overflows;
}

shown_values in_force()
{
    return {xray_wavelength, pixelsize, detector_distance, beam_x_px, beam_y_px, ovf_value,
            main_image.overflow_pixels};
}

class HeaderValues : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        ASSERT_TRUE(run_command("/usr/bin/python3 '" + std::string(QELM_SOURCE_DIR) +
                                "/tests/fixtures/header_values_fixtures.py' values '" + dir + "'"));
        ASSERT_TRUE(run_command("/usr/bin/python3 '" + std::string(QELM_SOURCE_DIR) +
                                "/tests/fixtures/header_values_fixtures.py' series '" + dir + "'"));
    }
    static void TearDownTestSuite() { remove_dir(); }
    void SetUp() override { fresh_process(); }
    void TearDown() override { fresh_process(); }
    // The state a new viewer starts with.
    static void fresh_process()
    {
        reset_hdf5_state();
        reset_core_state();
        use_beam_center_file = 1;
        main_image.total_pixels_x = main_image.total_pixels_y = 0;
        std::remove(at(".qelm_beam_center").c_str());
    }
    static shown_values load(const std::string& name, int expected = 1)
    {
        testing::internal::CaptureStderr();
        const int result = load_image(at(name).c_str(), main_image);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, expected) << name << "\n" << err;
        return in_force();
    }
    // What the file shows loaded alone in a new viewer.
    static shown_values alone(const std::string& name)
    {
        fresh_process();
        const shown_values v = load(name);
        fresh_process();
        return v;
    }
    static bool beam_file_exists()
    {
        struct stat st;
        return stat(at(".qelm_beam_center").c_str(), &st) == 0;
    }
};

const char* const session[] = {"lambda.img", "bare.h5", "cutoff.cbf", "plain.img", "bare.h5", "lambda.img"};

TEST_F(HeaderValues, EachLoadShowsItsOwnFilesValuesWhateverCameBefore)
{
    // The files' own values, a missing one at its start value; centres: the
    // header's, else the image's middle.
    struct expected {
        const char* name;
        shown_values v;
    };
    const expected own[] = {
        {"lambda.img", {1.1f, 0.172f, 250.0, 32, 32, 60000, 2}},
        {"bare.h5", {1.5418f, 0.0707f, 100.0, 32, 32, 65000, 1}},
        {"cutoff.cbf", {0.9795f, 0.172f, 300.0, 31.25, 20.75, 1048574, 0}},
        {"plain.img", {1.5418f, 0.0707f, 180.0, 32, 32, 65000, 1}},
    };
    for (const expected& e : own) {
        shown_values v = alone(e.name);
        EXPECT_EQ(v, e.v) << e.name;
    }
    std::vector<shown_values> shown;
    for (const char* name : session) shown.push_back(load(name));
    for (size_t i = 0; i < shown.size(); i++) EXPECT_EQ(shown[i], alone(session[i])) << i << " " << session[i];
    EXPECT_FALSE(beam_file_exists()) << "no centre was set by the user";
}

TEST_F(HeaderValues, AFailedLoadLeavesTheValuesOfTheImageShown)
{
    const shown_values cbf = load("cutoff.cbf");
    EXPECT_EQ(load("missing.img", -1), cbf);
    EXPECT_EQ(load("plain.img"), alone("plain.img"));
}

TEST_F(HeaderValues, AFixedValueStaysAndAnUnfixedOneGivesWayToTheNextHeader)
{
    struct step {
        const char* name;
        double fixed, unfixed;  // the wavelength shown with Fix on and with Fix off
    };
    // The user's 0.8 stands where a header gives none (the HDF5 default is
    // the setting), every header's own value elsewhere.
    const step steps[] = {{"lambda.img", 0.8, 1.1f},  {"bare.h5", 0.8, 0.8},   {"cutoff.cbf", 0.8, 0.9795f},
                          {"plain.img", 0.8, 1.5418f}, {"bare.h5", 0.8, 0.8}};
    for (int fixed = 1; fixed >= 0; fixed--) {
        fresh_process();
        load("plain.img");
        xray_wavelength = 0.8;  // typed into the Settings window's field
        fix_wavelength = fixed;
        user_sets(header_value::wavelength);
        for (const step& s : steps) {
            load(s.name);
            EXPECT_FLOAT_EQ(float(xray_wavelength), float(fixed ? s.fixed : s.unfixed)) << s.name << " fix " << fixed;
        }
    }
}

TEST_F(HeaderValues, HeaderCentresWriteNoBeamCentreFileAndAUserCentreApplies)
{
    // Two series of one size in one folder, viewed in turn.
    const struct {
        const char* name;
        double x, y;
    } series[] = {{"s1.h5", 30.25, 20.75}, {"s2.h5", 40.5, 11.25}, {"s1.h5", 30.25, 20.75}};
    for (const auto& s : series) {
        load(s.name);
        EXPECT_DOUBLE_EQ(beam_x_px, s.x) << s.name;
        EXPECT_DOUBLE_EQ(beam_y_px, s.y) << s.name;
    }
    EXPECT_FALSE(beam_file_exists());
    // The user moves the centre: the file records it, and the next image of
    // that size in the folder takes it over its header's.
    beam_x_px = 33;
    beam_y_px = 21;
    user_sets(header_value::beam_center);
    EXPECT_EQ(qelm_run::read_all(at(".qelm_beam_center")), "33 21 64 64");
    load("s2.h5");
    EXPECT_DOUBLE_EQ(beam_x_px, 33);
    EXPECT_DOUBLE_EQ(beam_y_px, 21);
    // Switched off, the file is neither read nor written.
    std::remove(at(".qelm_beam_center").c_str());
    use_beam_center_file = 0;
    user_sets(header_value::beam_center);
    EXPECT_FALSE(beam_file_exists());
}

TEST_F(HeaderValues, ACommandLineCentreGoesIntoTheBeamCentreFileOnce)
{
    cmdline_beam_x = 12;
    cmdline_beam_y = 14;
    fix_beam_center = 1;
    beam_x_px = 12;  // placed by the window set-up
    beam_y_px = 14;
    load("s1.h5");
    EXPECT_EQ(qelm_run::read_all(at(".qelm_beam_center")), "12 14 64 64");
    fix_beam_center = 0;
    std::remove(at(".qelm_beam_center").c_str());
    load("s2.h5");
    EXPECT_DOUBLE_EQ(beam_x_px, 40.5);
    EXPECT_FALSE(beam_file_exists());
}

}  // namespace
