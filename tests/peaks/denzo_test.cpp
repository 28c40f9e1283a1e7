// DENZO ".x" prediction files read into the prediction list: the preamble,
// the reflection records and their conversion to image pixels, the spot-shape
// mask, the trailer's geometry, and what failures leave behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "peak_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/load/state.h"

namespace {

using peak_test::scratch_dir;
using peak_test::write_text;

// Puts the globals a read depends on or changes back to a known start. The tests call it before
// setting their own values, since it would overwrite them.
void quiet_state()
{
    peak_test::quiet_loader_state();
    file_type = format_smv;
    fuji = is_mar345 = 0;
    image_nx = image_ny = 1000;
    rotate_degrees = flip_flags = 0;
    scan_mm_given = 0;
    // The origin 3 and fast axis 1 differ from the 1 and 0 a read sets when the user gave no
    // convention, so the tests can tell a change from a value that was kept.
    scan_origin_mm = 3;
    fast_scan_mm = 1;
    pixelsize = 0.1;
    xray_wavelength = 1.5;
    detector_distance = 100;
    beam_x_mm = beam_y_mm = 50;
}

// A reflection record: h k l, then the position from character 49 on.
std::string record(int h, int k, int l, double X, double Y)
{
    // The reader goes by columns: three fields of 4 characters, then blanks up to 49. An index of
    // more than 4 characters would push the ones after it out of place.
    char head[64], tail[64];
    std::snprintf(head, sizeof head, "%4d%4d%4d", h, k, l);
    std::snprintf(tail, sizeof tail, "%9.1f%9.1f  0.5\n", X, Y);
    std::string line = head;
    line.resize(49, ' ');
    return line + tail;
}

const std::string six = " 1.0 2.0 3.0 4.0 5.0 6.0\n";
const std::string preamble = "title line\n" + six + six + six + "separator\n";
const std::string header_preamble = "HEADER of the file\nsecond header line\n" + six + six + six + "sep 1\nsep 2\n";
// 999 stands where a record would have h and opens the spot shape: width 3, height 2, then the
// rows. Six different digits make a mirrored or turned mask recognisable.
const std::string mask_3x2 = "999 3 2\n 123\n 456\n";

struct read_result {
    int n;
    std::string err, out;
};

// The fields a read asked the windows to show, in order.
std::vector<trailer_field>& shown_fields()
{
    // A static list, because the hook is a plain function pointer and cannot carry a place to
    // record into. It outlives each read, so tests clear it themselves.
    static std::vector<trailer_field> shown;
    return shown;
}
void record_field(trailer_field field) { shown_fields().push_back(field); }

// Records the fields shown for the life of the object, then puts the installed hook back.
struct recording_trailer_fields {
    // Member initialisers run before the constructor's body, so this holds the old hook by the
    // time the body replaces it.
    void (*installed)(trailer_field) = hooks.show_trailer_field;
    recording_trailer_fields() { hooks.show_trailer_field = record_field; }
    ~recording_trailer_fields() { hooks.show_trailer_field = installed; }
};

// Writes the text as pred.x and loads it into the shared pred_list, which the caller then
// inspects. Both streams are captured: messages arrive on stderr, the printed mask on stdout. The
// name matters to tests that expect it in messages.
read_result read_x(const std::string& text)
{
    write_text("pred.x", text);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int n = load_denzo_x("pred.x", pred_list);
    std::string out = testing::internal::GetCapturedStdout();
    return {n, testing::internal::GetCapturedStderr(), out};
}

TEST(Denzo, PreambleRecordsAndWhereTheReadEnds)
{
    scratch_dir dir;
    quiet_state();
    const std::string two = record(1, 2, 3, 100, 200) + record(-4, 5, -6, 10, 20);
    struct Case {
        const char* what;
        // result is what the load returns and count is what stays in the list; they part where the
        // spot shape is missing, with -1 returned and two records kept.
        std::string text;
        int result, count;
        const char* said;  // on stderr, "" for nothing in particular
    };
    const std::vector<Case> cases = {
        {"first line lost, records from line 6", preamble + two + mask_3x2, 2, 2, "Read 2 reflections\n"},
        {"a HEADER line takes the next line with it", header_preamble + two + mask_3x2, 2, 2, ""},
        {"a seventh number fails", "t\n" + six + " 1 2 3 4 5 6 7\n" + six + "s\n" + two + mask_3x2, -1, 0, ""},
        {"five numbers fail", "t\n" + six + six + " 1 2 3 4 5\ns\n" + two + mask_3x2, -1, 0, ""},
        {"the file ends inside the preamble", "t\n" + six, -1, 0, ""},
        {"an empty file", "", -1, 0, ""},
        {"no spot-shape record fails, the records stay", preamble + two, -1, 2, ""},
        {"a record without a position ends the list", preamble + two + "   1   2   3 short\nwavelength 1.2\n", 2, 2,
         "error reading .x file\nRead 2 reflections\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a 3 afterwards was set by this read. preds_loaded is not
        // cleared, so the failing third case shows that the load itself drops the 1 left by the
        // second.
        pred_type = 0;
        const read_result r = read_x(c.text);
        EXPECT_EQ(r.n, c.result);
        EXPECT_EQ(pred_list.count, c.count);
        EXPECT_EQ(preds_loaded, c.result > 0 ? 1 : 0);
        EXPECT_EQ(pred_type, c.result > 0 ? 3 : 0);
        if (*c.said) {
            EXPECT_EQ(r.err, c.said);
        }
        if (c.result > 0) {
            EXPECT_EQ(pred_list.items[1].h, -4);
            EXPECT_EQ(pred_list.items[1].k, 5);
            EXPECT_EQ(pred_list.items[1].l, -6);
            // The array grows in steps of 1024 items.
            EXPECT_EQ(pred_list.capacity % 1024, 0);
        }
    }
    // A record without a position leaves no box and no new mask.
    EXPECT_EQ(pred_list.box_width, 0);
    // The box checks look at what the last case left in pred_list, so that case must stay last.
    EXPECT_EQ(pred_list.box_height, 0);
}

TEST(Denzo, PositionsBecomeImagePixels)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        int format, width, height, rotation, flips;
        float x, y;
    };
    // The record has X = 100 and Y = 200, and pixel centres lie half a pixel lower. SMV gives x =
    // 200 - 0.5 and y = 100 - 0.5; raw gives y = 1000 - 200 - 0.5 = 799.5. Turning comes after
    // that, with width and height those of the turned image: at 90 degrees x becomes 800 - 1 -
    // 99.5 = 699.5 and y takes the old x, 199.5. A flip of 3 mirrors both axes, 999 - 99.5 =
    // 899.5.
    const Case cases[] = {
        {"SMV swaps the axes", format_smv, 1000, 1000, 0, 0, 199.5f, 99.5f},
        {"raw arrays count Y up from the bottom", format_raw_ushort, 1000, 1000, 0, 0, 99.5f, 799.5f},
        {"R-AXIS counts X up from the bottom", format_raxis4, 1000, 1000, 0, 0, 199.5f, 899.5f},
        {"CBF as SMV", format_cbf, 1000, 1000, 0, 0, 199.5f, 99.5f},
        {"SMV turned 90 degrees", format_smv, 800, 1000, 90, 0, 699.5f, 199.5f},
        {"SMV turned -90 degrees", format_smv, 1000, 900, -90, 0, 99.5f, 699.5f},
        {"SMV turned 180 degrees", format_smv, 1000, 1000, 180, 0, 799.5f, 899.5f},
        {"raw flipped horizontally and vertically", format_raw_ushort, 1000, 1000, 0, 3, 899.5f, 199.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        file_type = c.format;
        image_nx = c.width;
        image_ny = c.height;
        rotate_degrees = c.rotation;
        flip_flags = c.flips;
        ASSERT_EQ(read_x(preamble + record(0, 0, 0, 100, 200) + mask_3x2).n, 1);
        EXPECT_FLOAT_EQ(pred_list.items[0].x, c.x);
        EXPECT_FLOAT_EQ(pred_list.items[0].y, c.y);
        EXPECT_EQ(pred_list.items[0].spot_class, 0);
        EXPECT_EQ(pred_list.items[0].value, 0);
    }
}

TEST(Denzo, SpotShapeMask)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        int rotation;
        std::string mask;
        int w, h;
        const char* printed;
    };
    const Case cases[] = {
        {"mirrored left to right", 0, mask_3x2, 3, 2, "321\n654\n\n"},
        {"turned with the image at 90", 90, mask_3x2, 2, 3, "63\n52\n41\n\n"},
        {"not turned at 180", 180, mask_3x2, 3, 2, "321\n654\n\n"},
        {"a cell past a short line and a missing row read 0", 0, "999 3 3\n 12\n", 3, 3, "021\n000\n000\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        rotate_degrees = c.rotation;
        const read_result r = read_x(preamble + record(1, 1, 1, 10, 10) + c.mask);
        ASSERT_EQ(r.n, 1) << r.err;
        EXPECT_EQ(r.out, c.printed);
        EXPECT_EQ(pred_list.box_width, c.w);
        EXPECT_EQ(pred_list.box_height, c.h);
        ASSERT_NE(pred_list.spot_shape, nullptr);
    }
    // print_spot_mask on its own.
    const int32_t cells[4] = {1, 0, 2, 13};
    testing::internal::CaptureStdout();
    print_spot_mask(cells, 2, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "10\n213\n\n");
}

TEST(Denzo, OversizedOrNegativeMaskFailsTheRead)
{
    scratch_dir dir;
    // One side too large, one negative, and a pair whose product would not fit 32 bits, so the
    // sides cannot be judged by a 32-bit product.
    for (const char* shape : {"999 5000 3\n", "999 3 -2\n", "999 2000000000 2000000000\n"}) {
        SCOPED_TRACE(shape);
        quiet_state();
        const read_result r = read_x(preamble + record(1, 1, 1, 10, 10) + shape + " 1\n 1\n 1\n");
        EXPECT_EQ(r.n, -1);
        EXPECT_EQ(preds_loaded, 0);
        EXPECT_EQ(pred_list.spot_shape, nullptr);
        // Widened to 64 bits, so the check itself cannot overflow on a huge box.
        EXPECT_LT(pred_list.box_width * int64_t(pred_list.box_height), 1025 * 1025);
    }
}

TEST(Denzo, TrailerGeometry)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        std::string trailer;
        int mm_given;
        double wavelength, distance, beam_x, beam_y;
        int origin, fast;
        std::vector<trailer_field> shown;  // the fields the windows are asked to show
    };
    using F = trailer_field;
    // Values such as 95.1f and 0.9f are written as floats because the trailer's numbers are read
    // in single precision: as doubles they differ from 95.1 and 0.9 by more than EXPECT_DOUBLE_EQ
    // allows, while 94.5 is exact either way. Origin and fast axis become 1 and 0 even when the
    // values are out of range, unless the user gave a convention. A repeated wavelength is shown
    // once.
    const std::vector<Case> cases = {
        {"both beam coordinates", "x beam 94.5 y beam 95.1\n", 0, 1.5, 100, 94.5, 95.1f, 1, 0, {F::beam_x, F::beam_y}},
        {"only x when the line ends after it", "x beam 94.5\n", 0, 1.5, 100, 94.5, 50, 1, 0, {F::beam_x}},
        {"out-of-range values change nothing", "wavelength 0\ndistance 12000\n", 0, 1.5, 100, 50, 50, 1, 0, {}},
        {"the last line of a kind wins", "wavelength 1.0\ndistance 250\nwavelength 0.9\nfilm rotation 3\n", 0,
         0.9f, 250, 50, 50, 1, 0, {F::wavelength, F::distance}},
        {"the user's millimetre convention stays", "distance 80\n", 1, 1.5, 80, 50, 50, 3, 1, {F::distance}},
    };
    const recording_trailer_fields recording;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        fix_wavelength = 1;  // taken from the file all the same
        scan_mm_given = c.mm_given;
        // The hook stays in place for all the cases, so fields from the one before would otherwise
        // be counted here.
        shown_fields().clear();
        const read_result r = read_x(preamble + record(1, 1, 1, 10, 10) + mask_3x2 + c.trailer);
        ASSERT_EQ(r.n, 1);
        EXPECT_EQ(shown_fields(), c.shown);
        EXPECT_DOUBLE_EQ(xray_wavelength, c.wavelength);
        EXPECT_DOUBLE_EQ(detector_distance, c.distance);
        EXPECT_DOUBLE_EQ(beam_x_mm, c.beam_x);
        EXPECT_DOUBLE_EQ(beam_y_mm, c.beam_y);
        EXPECT_EQ(scan_origin_mm, c.origin);
        EXPECT_EQ(fast_scan_mm, c.fast);
    }
    // A global, put back so that the reads that follow do not inherit it.
    fix_wavelength = 0;
    quiet_state();
    ASSERT_EQ(read_x(preamble + record(1, 1, 1, 10, 10) + mask_3x2 +
                     "spot elliptical 0.4 0.6 0.1\nbackground elliptical 1 2 3\n")
                  .n,
              1);
    // The three numbers are stored in the order of the line, for the spot and the background
    // alike.
    EXPECT_FLOAT_EQ(pred_list.spot_ellipse[0], 0.4f);
    EXPECT_FLOAT_EQ(pred_list.spot_ellipse[1], 0.6f);
    EXPECT_FLOAT_EQ(pred_list.spot_ellipse[2], 0.1f);
    EXPECT_FLOAT_EQ(pred_list.background_ellipse[2], 3.0f);
}

TEST(Denzo, GeometryThatIsNoNumberOrOutOfRangeIsRefusedAndTheOldKept)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        std::string trailer;
        std::vector<const char*> said;  // each on stderr
    };
    // A refused pair is dropped as a whole: with x at 1e30, the good y of 95.1 is not taken
    // either. The first case spells out one complete message, the others just the start.
    const std::vector<Case> cases = {
        {"a beam centre of nan", "x beam nan y beam nan\n",
         {"pred.x: x beam nan is refused (not a number between -10000 and 10000); the x beam in force is kept\n",
          "pred.x: y beam nan is refused"}},
        {"one coordinate of 1e30 refuses both", "x beam 1e30 y beam 95.1\n", {"pred.x: x beam 1e+30 is refused"}},
        {"an infinite y", "x beam 94.5 y beam -inf\n", {"pred.x: y beam -inf is refused"}},
        {"wavelength and distance", "wavelength nan\ndistance inf\n",
         {"pred.x: wavelength nan is refused", "pred.x: distance inf is refused"}},
    };
    const recording_trailer_fields recording;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        // Not the 50 mm / 0.1 = 500 pixels that the millimetre centre would give, so recomputing
        // the pixel centre after a refusal would show.
        beam_x_px = 123, beam_y_px = 456;
        shown_fields().clear();
        const read_result r = read_x(preamble + record(1, 1, 1, 10, 10) + mask_3x2 + c.trailer);
        // Refused geometry does not fail the read; the reflection still counts.
        ASSERT_EQ(r.n, 1);
        for (const char* line : c.said) EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        // The windows are not asked to show a field whose value was kept.
        EXPECT_EQ(shown_fields(), std::vector<trailer_field>{});
        EXPECT_DOUBLE_EQ(xray_wavelength, 1.5);
        EXPECT_DOUBLE_EQ(detector_distance, 100);
        EXPECT_DOUBLE_EQ(beam_x_mm, 50);
        EXPECT_DOUBLE_EQ(beam_y_mm, 50);
        EXPECT_DOUBLE_EQ(beam_x_px, 123);
        EXPECT_DOUBLE_EQ(beam_y_px, 456);
    }
}

TEST(Denzo, CapacityAlwaysMatchesTheArray)
{
    scratch_dir dir;
    quiet_state();
    // A socket list's array of 10 items: a file that cannot be opened leaves
    // it, with its own capacity, for a later Add to fill.
    std::free(pred_list.items);
    // Allocated with calloc to match the free above, as the list's array is handled with the C
    // allocator.
    pred_list.items = static_cast<prediction_item*>(std::calloc(10, sizeof(prediction_item)));
    pred_list.capacity = 10;
    // A full count, so the 0 expected below can only come from the failed load.
    pred_list.count = 10;
    EXPECT_EQ(load_denzo_x("no-such-file.x", pred_list), -1);
    EXPECT_EQ(pred_list.count, 0);
    EXPECT_EQ(pred_list.capacity, 10);
    // 1500 records grow the array past its first 1024 items.
    std::string text = preamble;
    // h runs from 1000 to 2499 and so fills its four columns without spilling over, and it also
    // numbers the records, which lets the last one be recognised.
    for (int i = 0; i < 1500; i++) text += record(1000 + i, 0, 0, i % 900, 10);
    ASSERT_EQ(read_x(text + mask_3x2).n, 1500);
    // The 10-item array gives way to a multiple of 1024: 1500 records need two steps, 2048, with
    // the old 10 not added on.
    EXPECT_EQ(pred_list.capacity, 2048);
    EXPECT_EQ(pred_list.items[1499].h, 2499);
}

}  // namespace
