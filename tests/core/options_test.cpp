/*
 * Checks the option handling of the program by feeding argument lists to the walker and then
 * reading the global settings it leaves behind. Most tests go through walk, which begins from the
 * start values, so a case sees nothing of the case before it. The environment test instead calls
 * reset_settings, apply_environment and walk_arguments itself, because it needs the settings to
 * carry over from one step to the next. Tables pair arguments with an expected value, outcome or
 * message, and a failing row is named by its arguments or its label. The settings are shared by
 * the whole process, so a test that skips walk has to reset them first.
 */
#include "core/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/output_settings.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/socket_settings.h"
#include "core/window_start.h"
#include "display/state.h"
#include "hdf5/state.h"
#include "tests/core/arguments.h"

namespace {

// One row for an int setting. An option that changes several settings gets a row for each one
// checked, as -mosflm does for its rotation, flip and scan origin, so a failure points at a single
// effect.
struct int_case {
    // Must hold at least one argument, since args[0] names the row when it fails.
    std::vector<std::string> args;
    // The address rather than the value: the table is built before any test runs, and the setting
    // has to be read after the walk of its own row.
    const int* setting;
    // The stored value, which can differ from the typed one. Angles are brought to -90, 0, 90 or
    // 180: 270 - 360 = -90, 450 - 360 = 90, 720 gives 0 and -180 becomes 180. Fractions are cut
    // towards zero, so 60000.7 gives 60000 and -5.9 gives -5. A slab counts from 1 on the command
    // line and from 0 inside, so 5 is kept as 4, and a delay of 250 is kept multiplied by 1000, as
    // 250000. Flags combine: flip h is 1, v is 2, both together 3.
    int expected;
};

// Each case walks its arguments from the start values and checks one setting.
const std::vector<int_case> int_cases = {
    {{"-nx", "1152"}, &image_nx, 1152},
    {{"-ny", "800"}, &image_ny, 800},
    {{"-skip", "2048"}, &raw_skip, 2048},
    {{"-int"}, &force_int, 1},
    {{"-raw"}, &force_int, 1},
    {{"-long"}, &force_long, 1},
    {{"-uint"}, &force_uint, 1},
    {{"-ushort"}, &force_ushort, 1},
    {{"-short"}, &force_short, 1},
    {{"-sshort"}, &force_short, 1},
    {{"-uchar"}, &force_uchar, 1},
    {{"-char"}, &force_char, 1},
    {{"-float"}, &force_float, 1},
    {{"-double"}, &force_double, 1},
    {{"-h5"}, &raw_skip, 2144},
    {{"-h5"}, &image_ny, 2399},
    {{"-h5"}, &force_float, 1},
    {{"-fuji"}, &image_ny, 2560},
    {{"-fuji10bit"}, &force_ushort, 1},
    {{"-fuji"}, &fix_pixelsize, 0},
    {{"-swab"}, &swap_bytes, 1},
    {{"-swap"}, &swap_bytes, 1},
    {{"-swapbytes"}, &swap_bytes, 1},
    {{"-swaw"}, &swap_words, 1},
    {{"-swadw"}, &swap_dwords, 1},
    {{"-offset", "-25"}, &ioffset, -25},
    {{"-log"}, &log_pixels, 1},
    {{"-minval", "5"}, &minval, 5},
    {{"-zero", "-1"}, &minval, -1},
    {{"-zero", "3"}, &minval_given, 1},
    {{"-rotate", "270"}, &rotate_degrees, -90},
    {{"-rotate", "-90"}, &rotate_degrees, -90},
    {{"-rotate", "450"}, &rotate_degrees, 90},
    {{"-rotate", "-180"}, &rotate_degrees, 180},
    {{"-rotate", "720"}, &rotate_degrees, 0},
    {{"-flip", "h"}, &flip_flags, 1},
    {{"-flip", "Vertical"}, &flip_flags, 2},
    {{"-flip", "H", "-flip", "v"}, &flip_flags, 3},
    {{"-norotate"}, &mar_rotate, 0},
    {{"-group", "3"}, &group_size, 3},
    {{"-group", "0"}, &group_size, 1},
    {{"-group", "-4"}, &group_size, 1},
    {{"-O_Direct"}, &o_direct, 1},
    {{"-marccd"}, &force_marccd, 1},
    {{"-bruker"}, &force_bruker, 1},
    {{"-edf"}, &force_edf, 1},
    {{"-numpy"}, &force_numpy, 1},
    {{"-mrc"}, &force_mrc, 1},
    {{"-tiff"}, &force_tiff, 1},
    {{"-minicbf"}, &force_minicbf, 1},
    {{"-slowcbf"}, &slow_cbf, 1},
    {{"-slow_cbf"}, &slow_cbf, 1},
    {{"-noqelmcbf"}, &no_qelm_cbf, 1},
    {{"-no_qelm_cbf"}, &no_qelm_cbf, 1},
    {{"-PILATUS12M"}, &pilatus12m, 1},
    {{"-distance", "150"}, &fix_distance, 1},
    {{"-wavelength", "1"}, &fix_wavelength, 1},
    {{"-pixelsize", "0.172"}, &fix_pixelsize, 1},
    {{"-twotheta", "10"}, &fix_twotheta, 1},
    {{"-beam_center", "10", "20"}, &fix_beam_center, 1},
    {{"-beam_center_pixels", "10", "20"}, &fix_beam_center, 1},
    {{"-swap_beam_center"}, &swap_beam_center, 1},
    {{"-flip_beam", "v"}, &flip_beam, 2},
    {{"-flip_beam", "H"}, &flip_beam, 1},
    {{"-no_qelm_beam_center"}, &use_beam_center_file, 0},
    {{"-mosflm"}, &rotate_degrees, 90},
    {{"-mosflm"}, &flip_flags, 2},
    {{"-mosflm"}, &scan_origin_mm, 1},
    {{"-mosflm"}, &scan_mm_given, 1},
    {{"-scan_origin_px", "UR"}, &scan_origin_px, 2},
    {{"-scan_origin_px", "ur"}, &scan_origin_px, 2},
    {{"-scan_origin_px", "lrx"}, &scan_origin_px, 4},
    {{"-scan_origin_px", "LL"}, &scan_origin_px, 3},
    {{"-scan_origin_px", "Lr"}, &scan_origin_px, 1},  // mixed case changes nothing
    {{"-scan_origin_px", "xx"}, &scan_origin_px, 1},
    {{"-scan_origin_mm", "ul"}, &scan_origin_mm, 1},
    {{"-scan_origin_mm", "Ul"}, &scan_origin_mm, 3},
    {{"-scan_origin_mm", "Ul"}, &scan_mm_given, 1},
    {{"-fast_scan_px", "v"}, &fast_scan_px, 0},
    {{"-fast_scan_px", "h"}, &fast_scan_px, 1},
    {{"-fast_scan_mm", "V"}, &fast_scan_mm, 0},
    {{"-fast_scan_mm", "H"}, &scan_mm_given, 1},
    {{"-oldgen"}, &genfile_layout, 1},
    {{"-newgen"}, &genfile_layout, 2},
    {{"-colors", "heat"}, &colorflag, 0},
    {{"-colors", "RAINBOW"}, &colorflag, 2},
    {{"-colors", "Grey"}, &colorflag, 1},
    {{"-colors", "heat", "-colors", "gray"}, &colorflag, 1},
    {{"-invert_colors"}, &invert_colors, 1},
    {{"-ncolors", "0"}, &ncolors, 0},
    {{"-colormap"}, &private_colormap, 1},
    {{"-visual", "TrueColor"}, &visual_class, 4},
    {{"-visual", "staticgray"}, &visual_class, 0},
    {{"-visual", "DirectColor"}, &visual_class, 5},
    {{"-nopixmap"}, &nopixmap, 1},
    {{"-newpixmap"}, &newpixmap, 1},
    {{"-nodisplay"}, &nodisplay, 1},
    {{"-nobs"}, &no_backing_store, 1},
    {{"-noborder"}, &border_flags, 0},
    {{"-border"}, &border_flags, 3},
    {{"-border", "-noborder"}, &border_flags, 2},
    {{"-nosmooth"}, &smooth_mode, 0},
    {{"-nosmooth"}, &smoothing_set, 1},
    {{"-no_small_spots"}, &smooth_mode, 25},
    {{"-small_spots"}, &smooth_mode, 100},
    {{"-small_spots"}, &smoothing_set, 1},
    {{"-weak_data"}, &weak_data, 1},
    {{"-padsmooth"}, &weak_data, 1},
    {{"-overload", "60000.7"}, &ovf_value, 60000},
    {{"-overload", "60000"}, &header_overload, 60000},
    {{"-overload", "60000"}, &fix_overload, 1},
    {{"-underload", "-5.9"}, &unf_value, -5},
    {{"-show_underload"}, &show_unf, 1},
    {{"-hist32bits"}, &hist32bits, 1},
    {{"-small_cursor"}, &small_cursor, 1},
    {{"-thin_cursor"}, &small_cursor, 0},
    {{"-itext"}, &outline_text, 0},
    {{"-rings_only"}, &rings_only, 1},
    {{"-rings_only"}, &ring_mode, 1},
    {{"-q"}, &qspace, 1},
    {{"-nolabelpixmap"}, &label_pixmap_mode, 0},
    {{"-nolabelPixmap", "-USELABELPIXMAP"}, &label_pixmap_mode, 1},
    {{"-gl"}, &use_gl, 1},
    {{"-use_gl"}, &use_gl, 1},
    {{"-gl_lines"}, &use_gl, 1},
    {{"-gl_lines"}, &gl_lines, 1},
    {{"-gl_quad_strip_bug"}, &gl_quad_strip_bug, 1},
    {{"-noshm"}, &use_gl, 0},
    {{"-contrast", "10.9", "500"}, &contrast_min, 10},
    {{"-contrast", "10", "500"}, &contrast_max, 500},
    {{"-contrast", "10", "500"}, &fix_contrast, 1},
    {{"-contrast_min", "-3.5"}, &contrast_min, -3},
    {{"-contrast_min", "7"}, &contrast_min_given, 1},
    {{"-contrast_max", "900"}, &contrast_max, 900},
    {{"-contrast_max", "900"}, &contrast_max_given, 1},
    {{"-fix_contrast"}, &fix_contrast, 1},
    {{"-oldcontrast"}, &oldcontrast, 1},
    {{"-auto_sigma"}, &auto_sigma, 1},
    {{"-sa", "in.img", "out.tif"}, &standalone_mode, 1},
    {{"-printheader"}, &printheader, 1},
    {{"-find_peaks"}, &find_peaks, 1},
    {{"-peaks_qel"}, &peaks_qel, 1},
    {{"-peaksqel"}, &peaks_qel, 1},
    {{"-sa_crop", "100x200+10+20"}, &sa_crop_h, 200},
    {{"-sa_crop", "100x200+10+20"}, &sa_crop_y, 20},
    {{"-level1"}, &ps_level, 1},
    {{"-jpeg_quality", "90"}, &jpeg_quality, 90},
    {{"-tiff32"}, &tiff32, 1},
    {{"-smv32bits"}, &smv32bits, 1},
    {{"-exit"}, &exit_after_display, 1},
    {{"-ps"}, &show_predictions_window, 1},
    {{"-psn_0_12345"}, &show_predictions_window, 0},
    {{"-autoload"}, &autoload, 1},
    {{"-scandir"}, &use_scandir, 1},
    {{"-delay", "250"}, &movie_delay, 250000},
    {{"-stride", "4"}, &step_stride, 4},
    {{"-socket", "9000"}, &socket_port, 9000},
    {{"-socket", "9000"}, &socket_flag, 1},
    {{"-socket"}, &socket_flag, 1},
    {{"-socket", "image.img"}, &socket_port, -1},
    {{"-slab", "5"}, &current_slab, 4},
    {{"-slabs", "10"}, &slab_thickness, 10},
    {{"-slab_combine", "avg"}, &slab_sum, 0},
    {{"-slab_combine", "Average"}, &slab_sum, 0},
    {{"-slab_combine", "avg", "-slab_combine", "SUMMED"}, &slab_sum, 1},
    {{"-dectris_kludge"}, &dectris_kludge, 1},
    {{"-no_dectris_kludge"}, &no_dectris_kludge, 1},
    {{"-Parallel"}, &parallel, 1},
    {{"-debug"}, &debug, 1},
    {{"-verbose"}, &verbose, 1},
};

// Walks every row of int_cases on its own and reads the one setting that row names, through its
// pointer, once the walk has ended.
TEST(Options, EachOptionSetsItsSetting)
{
    for (const int_case& c : int_cases) {
        // A row that isn't accepted ends the test here, since its setting would say nothing; the
        // rows after it are then not tried.
        ASSERT_EQ(walk(c.args), parse_outcome::done) << c.args[0];
        // Rows such as -int have no second argument, so the size is checked before args[1] is
        // added to the label.
        EXPECT_EQ(*c.setting, c.expected) << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "");
    }
}

// Does for double and float settings what int_cases does for int ones. The pointer type differs,
// so each kind needs its own row type and its own comparison.
TEST(Options, NumberValues)
{
    struct double_case {
        std::vector<std::string> args;
        const double* setting;
        double expected;
    };
    // The -fuji row belongs with the one in int_cases that expects fix_pixelsize to be 0: the
    // preset fills in a pixel size of 0.1 without marking it as fixed, whereas -pixelsize sets
    // both.
    const double_case cases[] = {
        {{"-iscale", "2.5"}, &iscale, 2.5},
        {{"-distance", "150"}, &detector_distance, 150.0},
        {{"-wavelength", "0.9793"}, &xray_wavelength, 0.9793},
        {{"-pixelsize", "0.172"}, &pixelsize, 0.172},
        {{"-twotheta", "-12.5"}, &detector_twotheta, -12.5},
        {{"-fuji"}, &pixelsize, 0.1},
    };
    for (const double_case& c : cases) {
        ASSERT_EQ(walk(c.args), parse_outcome::done) << c.args[0];
        // Compares with the small tolerance of the double comparison, so a value that reaches the
        // setting through arithmetic need not match to the last bit.
        EXPECT_DOUBLE_EQ(*c.setting, c.expected) << c.args[0];
    }
    struct float_case {
        std::vector<std::string> args;
        const float* setting;
        float expected;
    };
    // The setting is a percentage. Input from 0 to 1 is multiplied by 100, so 0.25 becomes 25 and
    // 1 becomes 100, not one percent; anything above 1 is kept, so 50 stays 50. The beam rows
    // check x for one spelling of the option and y for the other, and both keep the number as
    // typed.
    const float_case float_cases[] = {
        {{"-jpeg_scale", "0.25"}, &jpeg_scale, 25.0f},  // a fraction
        {{"-jpeg_scale", "1.0"}, &jpeg_scale, 100.0f},  // the whole, as the help says: the default
        {{"-jpeg_scale", "1"}, &jpeg_scale, 100.0f},
        {{"-jpeg_scale", "0"}, &jpeg_scale, 0.0f},
        {{"-jpeg_scale", "50"}, &jpeg_scale, 50.0f},    // above 1: a percentage
        {{"-jpeg_scale", "100"}, &jpeg_scale, 100.0f},
        {{"-beam_center", "1024.5", "1000"}, &cmdline_beam_x, 1024.5f},
        {{"-beam_center_pixels", "1024.5", "1000"}, &cmdline_beam_y, 1000.0f},
    };
    for (const float_case& c : float_cases) {
        ASSERT_EQ(walk(c.args), parse_outcome::done) << c.args[0] << " " << c.args[1];
        // Reads args[1] without a size check, so a row added to this table needs at least two
        // arguments.
        EXPECT_FLOAT_EQ(*c.setting, c.expected) << c.args[0] << " " << c.args[1];
    }
}

// A visual can be chosen by class name or by number. This covers the number, in hexadecimal and
// decimal, and the options whose value is kept as text.
TEST(Options, VisualIdsAndTextValues)
{
    ASSERT_EQ(walk({"-visual", "0x26"}), parse_outcome::done);
    EXPECT_EQ(visual_id, 0x26u);
    // A number sets only the id. The class stays at its start value of -1, where a name such as
    // TrueColor would have set it to 4.
    EXPECT_EQ(visual_class, -1);
    ASSERT_EQ(walk({"-visual", "33"}), parse_outcome::done);
    EXPECT_EQ(visual_id, 33u);

    ASSERT_EQ(walk({"-ifont", "fixed", "-rfont", "9x15", "-hdf5dataset", "/entry/data/raw",
                    "-pixel_mask_file", "mask.h5", "-pixel_mask_dataset", "/mask"}),
              parse_outcome::done);
    EXPECT_STREQ(image_font_name, "fixed");
    EXPECT_STREQ(ring_font_name, "9x15");
    // The given dataset name goes into slot 1 of the list, and the next check shows that slot 2
    // still has its built-in name.
    EXPECT_STREQ(hdf5_dataset_names[1], "/entry/data/raw");
    EXPECT_STREQ(hdf5_dataset_names[2], "/data");  // the built-in names stay
    EXPECT_STREQ(pixel_mask_file, "mask.h5");
    EXPECT_STREQ(pixel_mask_dataset, "/mask");
}

// Ring values may come as separate arguments or several in one argument, and are stored from
// largest to smallest whatever order they were typed in. The list ends at the first argument that
// isn't made of numbers.
TEST(Options, RingLists)
{
    // Typed as 2, 3, 1 and stored as 3, 2, 1.
    ASSERT_EQ(walk({"-rings", "2", "3", "1"}), parse_outcome::done);
    ASSERT_EQ(ring_count, 3);
    EXPECT_EQ(ring_list[0], 3.0);
    EXPECT_EQ(ring_list[1], 2.0);
    EXPECT_EQ(ring_list[2], 1.0);
    EXPECT_EQ(user_rings, 1);

    // A single argument with a comma, a blank and quotes as separators gives 1.5, 3.2 and 2,
    // stored as 3.2, 2, 1.5. The following image.img is no number list, so it ends the rings and
    // is taken as the image name.
    ASSERT_EQ(walk({"-rings", "1.5,3.2 \"2\"", "image.img"}), parse_outcome::done);
    ASSERT_EQ(ring_count, 3);
    EXPECT_EQ(ring_list[0], 3.2);
    EXPECT_EQ(ring_list[2], 1.5);
    EXPECT_STREQ(image_filename, "image.img");

    // Without values the rings are still switched on, but the list stays empty and user_rings
    // stays 0, which tells this case apart from rings the user listed.
    ASSERT_EQ(walk({"-rings"}), parse_outcome::done);
    EXPECT_EQ(ring_mode, 1);
    EXPECT_EQ(ring_count, 0);
    EXPECT_EQ(user_rings, 0);

    ASSERT_EQ(walk({"-rings", "001"}), parse_outcome::done);  // a digits-only name is a ring value
    EXPECT_EQ(ring_count, 1);
    EXPECT_STREQ(image_filename, "");

    // Builds "1,2,...,40," as one argument; the comma left at the end must not count as another
    // value or as an error.
    std::string many;
    for (int k = 1; k <= 40; k++) many += std::to_string(k) + ",";
    ASSERT_EQ(walk({"-rings", many}), parse_outcome::done);
    EXPECT_EQ(ring_count, max_rings);  // later values are dropped
    // The list is cut before it is sorted: the first 32 values, 1 to 32, are kept and the largest
    // of them comes first. Sorting first would have put 40 here. The 32 is tied to max_rings, so
    // changing that limit means changing this number too.
    EXPECT_EQ(ring_list[0], 32.0);
}

// Names without an option are assigned by order and by ending: the first is the image and the
// second the predictions, unless the first ends in .qel, which makes it the predictions and leaves
// the image for the second.
TEST(Options, FileNames)
{
    // The 10 belongs to -nx and must not be mistaken for the first file name.
    ASSERT_EQ(walk({"-nx", "10", "a.img", "b.x"}), parse_outcome::done);
    EXPECT_STREQ(image_filename, "a.img");
    EXPECT_STREQ(pred_filename, "b.x");

    ASSERT_EQ(walk({"p.qel", "a.img"}), parse_outcome::done);
    EXPECT_STREQ(pred_filename, "p.qel");
    EXPECT_STREQ(image_filename, "a.img");

    ASSERT_EQ(walk({".qel"}), parse_outcome::done);  // not longer than four characters
    EXPECT_STREQ(image_filename, ".qel");

    // After the first name only one more argument is looked at, whatever it is.
    ASSERT_EQ(walk({"a.img", "-rings", "-bogus"}), parse_outcome::done);
    // Here -rings is a file name, so ring_mode stays 0. The -bogus behind it isn't looked at
    // either: as a first argument it would give short_usage, but this walk ends as done.
    EXPECT_STREQ(pred_filename, "-rings");
    EXPECT_EQ(ring_mode, 0);

    // The port is optional. An argument that isn't a number is left for the file names, and
    // int_cases checks that the port is then -1.
    ASSERT_EQ(walk({"-socket", "image.img"}), parse_outcome::done);
    EXPECT_STREQ(image_filename, "image.img");

    // The pre-scan's options are skipped with their values.
    ASSERT_EQ(walk({"-display", ":1", "-fp", "/fonts", "-win_pos_delta_x", "10", "-nofp",
                    "-no_default_win_pos", "a.img"}),
              parse_outcome::done);
    EXPECT_STREQ(image_filename, "a.img");
    // An option of the pre-scan that lacks its value at the end of the line is passed over here,
    // unlike -nx, which gives short_usage without one.
    EXPECT_EQ(walk({"-display"}), parse_outcome::done);
    EXPECT_EQ(walk({"-win_pos_delta_y"}), parse_outcome::done);
}

// With -sa the walk must end with exactly two names, an input and an output, unless another option
// makes the output unnecessary.
TEST(Options, StandaloneNeedsTwoNames)
{
    // These leave no name, one name, three names, and again none, because -display is skipped and
    // is not itself a name.
    const std::vector<std::vector<std::string>> refused = {
        {"-sa"}, {"-sa", "a.img"}, {"-sa", "a.img", "b.tif", "c"}, {"-sa", "-display"}};
    for (const auto& args : refused) EXPECT_EQ(walk(args), parse_outcome::fatal) << args.size();
    EXPECT_EQ(walk({"-sa", "a.img", "b.tif"}), parse_outcome::done);
    // With -printheader, as with -find_peaks below, the input name alone is enough.
    EXPECT_EQ(walk({"-sa", "-printheader", "a.img"}), parse_outcome::done);
    EXPECT_EQ(walk({"-sa", "-find_peaks", "a.img"}), parse_outcome::done);
}

// Covers options whose value is absent, malformed or too large to store. The outcome matters as
// much as the refusal, since it separates the short usage, the long usage and a fatal end.
TEST(Options, BadOrMissingValues)
{
    struct bad_case {
        std::vector<std::string> args;
        parse_outcome expected;
    };
    // Too long for a file name; it is tried both as the first name and as the second, as each is
    // stored separately.
    const std::string long_name(2000, 'a');
    // A number has to be used up to its last character and fit its type: 2147483648 is one more
    // than an int holds, and 1e40 is beyond a float. The delay is checked after scaling, as
    // 3000000 * 1000 exceeds 2147483647. For -rotate, 45 is a proper number but no quarter turn
    // and so is fatal, while "ninety" is no number and gives the usage. A font name of 128
    // characters leaves no room for the terminating null; the 127 tried after the loop do fit.
    const bad_case cases[] = {
        {{"-bogus"}, parse_outcome::short_usage},
        {{"-"}, parse_outcome::short_usage},
        {{"-nx"}, parse_outcome::short_usage},
        {{"-nx", "12abc"}, parse_outcome::short_usage},
        {{"-nx", ""}, parse_outcome::short_usage},
        {{"-nx", "99999999999"}, parse_outcome::short_usage},
        {{"-ny", "2147483648"}, parse_outcome::short_usage},
        {{"-iscale", "1e999"}, parse_outcome::short_usage},
        {{"-iscale", "nan"}, parse_outcome::short_usage},
        {{"-distance", "100mm"}, parse_outcome::short_usage},
        {{"-overload", "1e10"}, parse_outcome::short_usage},
        {{"-contrast_min", "-3e9"}, parse_outcome::short_usage},
        {{"-jpeg_scale", "1e40"}, parse_outcome::short_usage},
        {{"-beam_center", "10"}, parse_outcome::short_usage},
        {{"-contrast", "1"}, parse_outcome::short_usage},
        {{"-delay"}, parse_outcome::long_usage},
        {{"-delay", "3000000"}, parse_outcome::long_usage},  // overflows microseconds
        {{"-zero"}, parse_outcome::long_usage},
        {{"-minval", "x"}, parse_outcome::long_usage},
        {{"-colors", "blue"}, parse_outcome::short_usage},
        {{"-flip", "x"}, parse_outcome::short_usage},
        {{"-flip", ""}, parse_outcome::short_usage},
        {{"-flip_beam"}, parse_outcome::short_usage},
        {{"-visual", "purple"}, parse_outcome::short_usage},
        {{"-visual", "0xZZ"}, parse_outcome::short_usage},
        {{"-visual", "0x"}, parse_outcome::short_usage},
        {{"-slab_combine", "max"}, parse_outcome::short_usage},
        {{"-offset", "abc"}, parse_outcome::short_usage},
        {{"-offset", "1,2"}, parse_outcome::short_usage},
        {{"-sa_crop", "100x200"}, parse_outcome::short_usage},
        {{"-sa_crop", "1x2+3+4+5"}, parse_outcome::short_usage},
        {{"-sa_crop", "99999999999x2+3+4"}, parse_outcome::short_usage},
        {{"-rings", "1.2.3"}, parse_outcome::short_usage},
        {{"-socket", "99999999999"}, parse_outcome::short_usage},
        {{"-ifont", std::string(128, 'f')}, parse_outcome::short_usage},
        {{"-hdf5dataset", std::string(80, 'd')}, parse_outcome::short_usage},
        {{long_name}, parse_outcome::short_usage},
        {{"a.img", long_name}, parse_outcome::short_usage},
        {{"-rotate", "45"}, parse_outcome::fatal},
        {{"-rotate", "ninety"}, parse_outcome::short_usage},
    };
    for (const bad_case& c : cases)
        EXPECT_EQ(walk(c.args), c.expected) << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "");
    // Values that fit exactly are taken.
    EXPECT_EQ(walk({"-ifont", std::string(127, 'f')}), parse_outcome::done);
    // The smallest int is accepted: for -nx the walk checks that the number can be stored, not
    // that it makes sense as a width.
    EXPECT_EQ(walk({"-nx", "-2147483648"}), parse_outcome::done);
    // Blanks around a number are allowed, though other trailing text, as in 12abc, is not.
    EXPECT_EQ(walk({"-nx", " 12 "}), parse_outcome::done);
    EXPECT_EQ(image_nx, 12);
}

// Values no image can take end the run at the walk, saying why, rather than
// being taken (a stride of 0, no slabs) or changed into another (a scale
// beyond 100 percent becoming the full size).
TEST(Options, ValuesOutsideTheirRangeAreRefused)
{
    // The message is the start of the expected text, not all of it. The number appears in it as
    // typed, so 1e9 is not rewritten as 1000000000.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-slab", "0"}, "Slab must be greater than 0\n"},
        {{"-slab", "-2147483648"}, "Slab must be greater than 0\n"},
        {{"-slabs", "0"}, "Slabs must be greater than 0\n"},
        {{"-slabs", "-5"}, "Slabs must be greater than 0\n"},
        {{"-stride", "0", "a.img"}, "-stride 0 refused: a stride is a whole number other than 0.\n"},
        {{"-jpeg_scale", "-1"}, "-jpeg_scale -1 refused: the scale is 0 to 1.0 (the full size), or a percentage up to 100.\n"},
        {{"-jpeg_scale", "101"}, "-jpeg_scale 101 refused: "},
        {{"-jpeg_scale", "1e9"}, "-jpeg_scale 1e9 refused: "},
        {{"-jpeg_scale", "-0.5"}, "-jpeg_scale -0.5 refused: "},
    };
    for (const auto& c : cases) {
        // Captures the error output of one walk. Only one capture can be open at a time, so it has
        // to be closed in the same pass; the check in between is an EXPECT, which lets a failing
        // row still get there.
        testing::internal::CaptureStderr();
        EXPECT_EQ(walk(c.args), parse_outcome::fatal) << c.args[0] << " " << c.args[1];
        const std::string err = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the output begins with the message.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    }
    // The nearest accepted values: a stride may be negative as long as it isn't 0, and one slab is
    // the fewest.
    EXPECT_EQ(walk({"-stride", "-1", "-slabs", "1"}), parse_outcome::done);
    EXPECT_EQ(step_stride, -1);
}

// Checks the values that reset_settings restores, after first moving some of them away so that
// there is something to undo.
TEST(Options, StartValues)
{
    // Changes int settings, the ring list and the image name, all of which are checked again
    // below. The outcome is not needed here.
    walk({"-overload", "5", "-colors", "heat", "-border", "-fix_contrast", "-rings", "3", "x.img"});
    reset_settings();
    struct start_case {
        const char* name;
        // A copy of the setting, unlike the pointer in int_case, so the table has to be built
        // after reset_settings has run.
        int value;
        int expected;
    };
    const start_case cases[] = {
        {"ovf_value", ovf_value, 65000},      {"unf_value", unf_value, -1},
        {"colorflag", colorflag, 1},          {"ncolors", ncolors, 64},
        {"border_flags", border_flags, 1},    {"smooth_mode", smooth_mode, 50},
        {"scan_origin_px", scan_origin_px, 1}, {"scan_origin_mm", scan_origin_mm, 3},
        {"fast_scan_mm", fast_scan_mm, 1},    {"mar_rotate", mar_rotate, 1},
        {"group", group_size, 1},                  {"slab_thickness", slab_thickness, 1},
        {"slab_sum", slab_sum, 1},            {"stride", step_stride, 1},
        {"ps_level", ps_level, 2},            {"jpeg_quality", jpeg_quality, 75},
        {"outline_text", outline_text, 1},    {"label_pixmap_mode", label_pixmap_mode, 1},
        {"contrast_min", contrast_min, -9999}, {"contrast_max", contrast_max, -9999},
        {"fix_contrast", fix_contrast, 0},    {"ring_count", ring_count, 0},
        {"visual_class", visual_class, -1},   {"use_beam_center_file", use_beam_center_file, 1},
        {"file_type", file_type, 6},          {"spot_action", spot_action, 3},
        {"show_ovf", show_ovf, 1},
        {"spindle_orient_h", spindle_orient_h, 1}, {"spindle_rot_clock", spindle_rot_clock, 1},
    };
    // Each wrong start value is reported by name, and the remaining ones are still checked.
    for (const start_case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_FLOAT_EQ(jpeg_scale, 100.0f);
    EXPECT_FLOAT_EQ(cmdline_beam_x, -1000.0f);
    EXPECT_DOUBLE_EQ(contrast_alpha, 1.3);
    EXPECT_DOUBLE_EQ(iscale, 1.0);
    EXPECT_STREQ(image_filename, "");
    EXPECT_STREQ(pixel_mask_dataset, "/entry/instrument/detector/detectorSpecific/pixel_mask");
}

// Environment values are applied over the start values, and the command line over those. The test
// calls the steps one by one, because walk would start from the start values again and lose what
// the environment had set.
TEST(Options, Environment)
{
    reset_settings();
    setenv("QELM_SHOW_PIXELS", "60000.9", 1);
    setenv("NO_QELM_BEAM_CENTER", "", 1);  // empty still counts
    apply_environment();
    // The variable is read as -overload reads its value: the fraction is cut, giving 60000, and
    // the value is marked as fixed.
    EXPECT_EQ(ovf_value, 60000);
    EXPECT_EQ(fix_overload, 1);
    EXPECT_EQ(use_beam_center_file, 0);
    // No variable set here concerns the contrast, so it keeps its start value.
    EXPECT_EQ(contrast_min, -9999);

    // The option is applied later and wins.
    argument_list list({"-overload", "50000"});
    // Runs the walker without a reset, so it begins with the 60000 from the environment and
    // replaces it with 50000.
    ASSERT_EQ(walk_arguments(list.argc(), list.argv()), parse_outcome::done);
    EXPECT_EQ(ovf_value, 50000);

    // A value that is no number of the int range is ignored.
    for (const char* bad : {"lots", "1e12", "60000 pixels"}) {
        // Needed in every pass: the first would otherwise still see the 50000 from above, and a
        // value wrongly accepted in one pass would show up in the next.
        reset_settings();
        setenv("QELM_SHOW_PIXELS", bad, 1);
        apply_environment();
        EXPECT_EQ(ovf_value, 65000) << bad;
        EXPECT_EQ(fix_overload, 0) << bad;
    }
    // The environment belongs to the whole process, so the variables are removed to keep them from
    // later tests.
    unsetenv("QELM_SHOW_PIXELS");
    unsetenv("NO_QELM_BEAM_CENTER");
}

// Tries map files that can't be used, each for a different reason, and checks that none of them
// leaves a trace in the settings.
TEST(Options, PixelMapFilesThatAreNotHdf5)
{
    std::string dir = testing::TempDir();
    std::string missing = dir + "/no_such_pixelmap.h5";
    // A map that cannot be had fails the run: missing, too short, not HDF5.
    std::string short_file = dir + "/short_pixelmap.geom";
    // Three bytes, so the file ends before the signature of an HDF5 file, which is eight bytes
    // long, could be read.
    std::FILE* f = std::fopen(short_file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    std::string geometry = dir + "/crystfel.geom";
    // Long enough to hold a signature but plain text, so it has to be refused for its content and
    // not for its length.
    f = std::fopen(geometry.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("; CrystFEL geometry file\n", f);
    std::fclose(f);
    for (const std::string& map : {missing, short_file, geometry}) {
        // The outcome is failed, not one of the usage outcomes: the command line is well formed
        // and it is the file that can't be used. The name and type checked next must stay empty
        // and 0, so that no later step takes the map as loaded.
        EXPECT_EQ(walk({"-pixelmap", map, "a.img"}), parse_outcome::failed) << map;
        EXPECT_STREQ(pixelmap_filename, "");
        EXPECT_EQ(pixelmap_type, 0);
    }
    // Without a file name the fault is in the command line itself, so this gives the usage.
    EXPECT_EQ(walk({"-pixelmap"}), parse_outcome::short_usage);
}

// Covers two helpers that answer 1 or 0 and must also accept an empty string and a null pointer.
TEST(Options, NumberListsAndFileExists)
{
    struct list_case {
        const char* text;
        int expected;
    };
    // A list needs at least one digit, and otherwise only signs, points, commas, blanks and
    // quotes. So "+-.," is refused although each of its characters is allowed, "1a" for its letter
    // and "1;2" because a semicolon is no separator.
    const list_case cases[] = {
        {"", 0},      {"1", 1},       {"1,2.5", 1}, {"\"1 2\"", 1}, {"-3.5", 1},
        {"+-.,", 0},  {"1a", 0},      {"-", 0},     {" ", 0},       {"1;2", 0},
    };
    for (const list_case& c : cases) EXPECT_EQ(is_number_list(c.text), c.expected) << c.text;
    EXPECT_EQ(is_number_list(nullptr), 0);

    std::string path = testing::TempDir() + "/file_exists_probe";
    // Opening for writing and closing at once leaves an empty file, so the check below also shows
    // that a file of no bytes counts as existing.
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(file_exists(path.c_str()), 1);
    EXPECT_EQ(file_exists((path + ".missing").c_str()), 0);
    EXPECT_EQ(file_exists(""), 0);
    EXPECT_EQ(file_exists(nullptr), 0);
}

}  // namespace
