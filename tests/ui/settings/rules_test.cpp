/*
 * Checks the rules behind the Settings fields and the Info list as plain function calls, with no
 * widget or display. Most tests walk a table of rows and print the row's text or frame when an
 * expectation fails. The beam tests also depend on the global image size, pixel size and scan
 * frame, so they call set_frame before any conversion. The other tests pass their whole input as
 * arguments.
 */
#include "ui/settings/rules.h"

#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/raw_layout.h"
#include "hdf5/header_lines.h"

namespace {

using q = geometry_quantity;

TEST(SettingsValues, TypedValuesAreCheckedPerQuantity)
{
    struct row {
        q quantity;
        const char* text;
        bool taken;
        double value;
    };
    // Both ends of a range are taken: two-theta accepts -180 and 180 but refuses 180.5. Distance
    // has an open lower end, so 0 is refused. "1e999" overflows a double and is refused like
    // "inf"; blanks around a number are allowed, trailing letters are not.
    const row rows[] = {
        {q::distance, "250", true, 250},      {q::distance, " 250.5 ", true, 250.5},
        {q::distance, "-5", false, 0},        {q::distance, "0", false, 0},
        {q::distance, "", false, 0},          {q::distance, "1e999", false, 0},
        {q::distance, "nan", false, 0},       {q::distance, "12abc", false, 0},
        {q::wavelength, "0.9795", true, 0.9795}, {q::wavelength, "inf", false, 0},
        {q::pixel_size, "172", true, 172},    {q::pixel_size, "-0.1", false, 0},
        {q::twotheta, "-180", true, -180},    {q::twotheta, "180", true, 180},
        {q::twotheta, "180.5", false, 0},     {q::twotheta, "0", true, 0},
        {q::beam_x, "-1e6", true, -1e6},      {q::beam_x, "1000001", false, 0},
        {q::beam_y, "0", true, 0},            {q::beam_y, "-12.7", true, -12.7},
    };
    for (const row& r : rows) {
        double v = -1;
        EXPECT_EQ(check_number(geometry_rule(r.quantity), r.text, &v) == number_verdict::taken, r.taken) << r.text;
        // The value is compared only for taken texts; what a refusal leaves in v is not pinned
        // down here.
        if (r.taken) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
}

TEST(SettingsValues, RefusalsNameTheField)
{
    // The last argument is the text that stays in the field and appears in the message as given.
    // The range wording depends on the rule: one-sided here, two-sided for the beam.
    EXPECT_EQ(number_refusal(geometry_rule(q::distance), "-5", "250"),
              "Distance \"-5\" refused: a number above 0. It stays 250.");
    EXPECT_EQ(number_refusal(geometry_rule(q::beam_y), "2e6", "12"),
              "Beam Y \"2e6\" refused: a number from -1000000 to 1000000. It stays 12.");
}

TEST(SettingsSmallSpots, ModeSequencesFollowTheStartingOptions)
{
    struct row {
        const char* run;
        int smooth_mode, smoothing_set;
        bool start_on;
        // Mode expected after each of four clicks, the first of which flips start_on.
        int modes[4];
    };
    const row rows[] = {
        {"defaults", 50, 0, false, {100, 50, 100, 50}},
        {"-nosmooth", 0, 1, false, {100, 0, 100, 0}},
        {"-no_small_spots", 25, 1, false, {100, 25, 100, 25}},
        {"-small_spots", 100, 1, true, {50, 100, 50, 100}},
    };
    for (const row& r : rows) {
        // Fresh for each row but kept across its clicks, so switching off can return to the mode
        // in use before. With "-nosmooth", on gives 100 and off gives 0 again, not the default 50.
        // "-small_spots" starts on with nothing remembered, and its first click off gives 50.
        small_spots_memory memory{};
        int mode = r.smooth_mode, set = r.smoothing_set;
        bool on = r.start_on;
        for (int click = 0; click < 4; click++) {
            on = !on;
            mode = small_spots_mode(memory, mode, set, on);
            // After the first click the mode counts as set, whatever the row started with.
            set = 1;
            EXPECT_EQ(mode, r.modes[click]) << r.run << " click " << click;
        }
    }
}

// Image 100 x 80, pixel 0.1 mm; the centre at image pixel (30, 20).
struct scan_frame {
    int origin, fast;
    double u, v;  // user pixels of (30, 20)
};
// Origin 2 counts x from the other side, 99 - 30 = 69; origin 3 does so for y, 79 - 20 = 59;
// origin 4 does both. With fast 0 the two user coordinates swap places.
const scan_frame frames[] = {
    {1, 1, 30, 20}, {2, 1, 69, 20}, {3, 1, 30, 59}, {4, 1, 69, 59},
    {1, 0, 20, 30}, {2, 0, 20, 69}, {3, 0, 59, 30}, {4, 0, 59, 69},
};

// Gives the pixel and millimetre frames the same origin and fast axis, and resets the pixel size
// another test may have changed.
void set_frame(const scan_frame& f)
{
    image_nx = 100, image_ny = 80, pixelsize = 0.1;
    scan_origin_px = scan_origin_mm = f.origin;
    fast_scan_px = fast_scan_mm = f.fast;
}

TEST(SettingsBeam, StepsMoveOneImagePixelUnderEveryFrame)
{
    for (const scan_frame& f : frames) {
        set_frame(f);
        for (int axis = 0; axis < 2; axis++)
            for (int step : {1, -1}) {
                // The flag means "fields are in pixels" here and in beam_from_fields, but "switch
                // to millimetres" in switch_beam_units.
                const beam_position b = step_beam(f.u, f.v, true, axis, step);
                EXPECT_DOUBLE_EQ(b.x_px, 30 + (axis == 0 ? step : 0)) << f.origin << f.fast;
                EXPECT_DOUBLE_EQ(b.y_px, 20 + (axis == 1 ? step : 0)) << f.origin << f.fast;
                // Back through the fields' own unit it is the same image pixel.
                const beam_position back = beam_from_fields(b.field_x, b.field_y, true);
                EXPECT_DOUBLE_EQ(back.x_px, b.x_px);
                EXPECT_DOUBLE_EQ(back.y_px, b.y_px);
                // The same step in millimetres.
                const beam_position mm = switch_beam_units(f.u, f.v, true);
                const beam_position mb = step_beam(mm.field_x, mm.field_y, false, axis, step);
                // Dividing by 0.1 mm is inexact in binary, hence a tolerance.
                EXPECT_NEAR(mb.x_px, b.x_px, 1e-9);
                EXPECT_NEAR(mb.y_px, b.y_px, 1e-9);
            }
    }
    // Upper-right origin: the right arrow lowers X; vertical fast scan: an X arrow changes Y.
    set_frame(frames[1]);
    // Image x goes from 30 to 31, shown as 99 - 31 = 68.
    EXPECT_EQ(step_beam(69, 20, true, 0, 1).field_x, 68);
    set_frame(frames[4]);
    const beam_position b = step_beam(20, 30, true, 0, 1);
    EXPECT_EQ(b.field_x, 20);
    EXPECT_EQ(b.field_y, 31);
}

TEST(SettingsBeam, UnitSwitchesKeepTheCentreUnderEveryFrame)
{
    for (const scan_frame& f : frames) {
        set_frame(f);
        const beam_position mm = switch_beam_units(f.u, f.v, true);
        EXPECT_NEAR(mm.x_px, 30, 1e-9);
        EXPECT_NEAR(mm.y_px, 20, 1e-9);
        const beam_position px = switch_beam_units(mm.field_x, mm.field_y, false);
        // Exact, because pixel fields hold whole numbers after the switch.
        EXPECT_EQ(px.field_x, f.u) << f.origin << f.fast;
        EXPECT_EQ(px.field_y, f.v) << f.origin << f.fast;
    }
    // Millimetres between pixels round to whole pixels, halves to even.
    set_frame(frames[0]);
    pixelsize = 0.5;
    // A pixel's centre lies half a pixel in: 15.0 / 0.5 - 0.5 = 29.5 and 10.5 / 0.5 - 0.5 = 20.5.
    const beam_position half = switch_beam_units(15.0, 10.5, false);  // image pixels 29.5, 20.5
    EXPECT_EQ(half.field_x, 30);
    EXPECT_EQ(half.field_y, 20);
}

TEST(InfoList, ObjectNameAndBoldLines)
{
    struct row {
        const char* line;
        const char* name;
        int image;
    };
    // A name ends at the first " = " or " -> ", so "a -> b" inside a value does not make a link.
    // Bold needs at least two dimensions right after "= "; "=3 x 4" without the blank does not
    // count.
    const row rows[] = {
        {"/entry/data/data = 3 x 2167 x 2070, H5T_STD_U16LE", "/entry/data/data", 1},
        {"/entry/data/frame = 512 x 256, H5T_IEEE_F32LE, gzip", "/entry/data/frame", 1},
        {"/entry/instrument/distance = 250.0", "/entry/instrument/distance", 0},
        {"/entry/values = 12, H5T_STD_I32LE", "/entry/values", 0},
        {"/entry/packed =3 x 4, H5T_STD_U8LE", "/entry/packed", 0},
        // A link line names the link: its target may be another file's dataset.
        {"/entry/data/link -> /entry/data/data", "/entry/data/link", 0},
        {"/entry/data/data_000001 -> series_data_000001.h5 ( /entry/data/data )", "/entry/data/data_000001", 0},
        {"/entry/instrument/", "/entry/instrument/", 0},
        {"/entry/odd -> ", "/entry/odd", 0},
        {"/entry/note = a -> b", "/entry/note", 0},
    };
    for (const row& r : rows) {
        EXPECT_EQ(chosen_object_name(r.line), r.name) << r.line;
        EXPECT_EQ(has_image_dims(r.line), r.image) << r.line;
    }
}

}  // namespace
