// Genfiles (made by tests/fixtures/make_genfile.py with Python's struct) read
// through the genfile kind of load_spot_file: the pack of the shown frame,
// the orientation settings, the record classes of both layouts and the
// failures of a damaged file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "peak_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "tests/run_qelm.h"
#include "ui/load/state.h"

namespace {

using peak_test::scratch_dir;
using peak_test::write_text;

// Builds small genfiles from JSON, loads them into pred_list and checks positions, classes, the
// chosen pack and the messages. make_genfile writes the JSON and has the script turn it into
// pred.gen, which load_gen then reads while stderr is captured; one_pack supplies the JSON of a
// single pack whose id 1 fits the frame number in the image name set here. The settings are
// globals shared by the tests, so this function has to run before a test sets its own values, or
// it would overwrite them.
void quiet_state()
{
    peak_test::quiet_loader_state();
    spindle_orient_h = spindle_rot_clock = 1;
    genfile_layout = 0;
    file_type = format_smv;
    mar_rotate = 1;
    debug = 0;
    beam_x_px = 500;
    beam_y_px = 400;
    std::snprintf(image_filename, sizeof image_filename, "/data/scan_0001.img");
}

// A genfile from its JSON description (see the script).
void make_genfile(const std::string& json, const std::string& path = "pred.gen")
{
    write_text("pred.json", json);
    const std::string command = "/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) +
                                "/tests/fixtures/make_genfile.py pred.json " + path;
    // A failed ASSERT returns from this function only, so the calling test goes on with whatever
    // pred.gen is there; the failure is still reported.
    ASSERT_EQ(std::system(command.c_str()), 0) << json;
}

// One pack with the given fields and records of frame 1.
std::string one_pack(const std::string& fields, const std::string& records, const std::string& layout = "new",
                     const std::string& pixel_size = "0.1")
{
    // fields is pasted directly after the id, so a non-empty value has to start with its own
    // comma. pixel_size is text and not a number so that a test can pass NaN.
    return "{\"pixel_size\": " + pixel_size + ", \"layout\": \"" + layout + "\", \"packs\": [{\"id\": 1" + fields +
           ", \"records\": [" + records + "]}]}";
}

// n is what load_spot_file returned and said is all it wrote to stderr.
struct load_result {
    int n;
    std::string said;
};

load_result load_gen()
{
    // gtest allows one stderr capture at a time, so each call ends its own capture before it
    // returns.
    testing::internal::CaptureStderr();
    const int n = load_spot_file("pred.gen", pred_list, spot_kind_genfile);
    return {n, testing::internal::GetCapturedStderr()};
}

TEST(Genfile, RecordsBecomeImagePixels)
{
    scratch_dir dir;
    // The expected numbers build on the beam centre (500, 400) of quiet_state. In the default case
    // Y / 0.1 = 200 goes to x, 500 + 200 = 700, and X / 0.1 = 100 goes to y, 400 + 100 = 500. An
    // anticlockwise spindle turns both signs, giving 300 and 300, while ccx 3 takes 30 pixels from
    // x and ccy 4 adds 40 to y.
    struct Case {
        const char* what;
        std::string fields;
        int origin, fast, orient_h, clockwise, format;
        float x, y;
    };
    // Record X = 10, Y = 20 at pixel size 0.1: F = 10, L = 20 before the offsets.
    const std::vector<Case> cases = {
        {"all defaults", "", 1, 1, 1, 1, format_smv, 700, 500},
        {"anticlockwise spindle", "", 1, 1, 1, 0, format_smv, 300, 300},
        {"xtofra -2 counts as 1", ", \"xtofra\": -2", 1, 1, 1, 1, format_smv, 700, 500},
        {"xtofra 2 doubles", ", \"xtofra\": 2", 1, 1, 1, 1, format_smv, 900, 600},
        {"offsets", ", \"ccx\": 3, \"ccy\": 4", 1, 1, 1, 1, format_smv, 670, 540},
        {"a quarter turn of the records", ", \"ccomega\": 90", 1, 1, 1, 1, format_smv, 600, 200},
        {"MAR images are turned", "", 1, 1, 1, 1, format_mar, 600, 200},
        {"lower right, vertical fast scan, vertical spindle", "", 4, 0, 0, 1, format_smv, 300, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The defaults come first and the case's settings after them, so nothing is left over from
        // the case before.
        quiet_state();
        scan_origin_px = c.origin;
        fast_scan_px = c.fast;
        spindle_orient_h = uint8_t(c.orient_h);
        spindle_rot_clock = uint8_t(c.clockwise);
        file_type = c.format;
        make_genfile(one_pack(c.fields, "[1, 2, 3, 0, 0, 10, 20]"));
        const load_result r = load_gen();
        ASSERT_EQ(r.n, 1) << r.said;
        // The positions are floats that went through a division by 0.1, hence a tolerance instead
        // of equality.
        EXPECT_NEAR(pred_list.items[0].x, c.x, 1e-3);
        EXPECT_NEAR(pred_list.items[0].y, c.y, 1e-3);
        EXPECT_EQ(pred_list.items[0].h, 1);
        EXPECT_EQ(pred_list.items[0].l, 3);
        EXPECT_EQ(pred_type, 5);
        EXPECT_EQ(preds_loaded, 1);
        EXPECT_EQ(pred_list.box_width, 7);
    }
}

TEST(Genfile, ClassesEndRecordsAndTheSummary)
{
    scratch_dir dir;
    quiet_state();
    // Read as new: with its partial flags all 0, the old reading would take
    // all three records (class 0 at byte 6) and decide for the old layout.
    genfile_layout = 2;
    // The fourth number of a record is its class and the fifth its partial flag. Class 4 is
    // neither stored nor counted, so three records give two spots: one full, one overlap.
    make_genfile(one_pack("", "[1, 0, 0, 0, 0, 1, 1], [2, 0, 0, 2, 0, 1, 1], [3, 0, 0, 4, 0, 1, 1]"));
    load_result r = load_gen();
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(pred_list.items[0].spot_class, 0);
    EXPECT_EQ(pred_list.items[1].spot_class, 2);
    EXPECT_EQ(r.said,
              "2 spots. (1 full, 0 partial, 1 overlap, 0 too wide)\nBlue: fulls, Yellow: partials, Red: overlaps\n"
              "Green: too wide in phi.\n");

    // A partial flag makes a partial; class 3 is too wide; a left-out record
    // of h 999 does not end the list, a taken one does.
    make_genfile(one_pack("", "[1, 0, 0, 0, 1, 1, 1], [2, 0, 0, 3, 0, 1, 1], [999, 0, 0, 1, 0, 1, 1],"
                              "[4, 0, 0, 0, 0, 1, 1], [999, 0, 0, 0, 0, 1, 1], [5, 0, 0, 0, 0, 1, 1]"));
    r = load_gen();
    // Of the six records, the third has class 1 in its class field and is passed over, and the
    // fifth ends the list before h 5 is reached. That leaves h 1, 2 and 4. genfile_layout is still
    // 2 from above.
    ASSERT_EQ(r.n, 3);
    EXPECT_EQ(pred_list.items[0].spot_class, 1);
    EXPECT_EQ(pred_list.items[1].spot_class, 3);
    EXPECT_EQ(pred_list.items[2].h, 4);
    EXPECT_EQ(r.said, "") << "an end record ends without a summary";
}

TEST(Genfile, RecordLayouts)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        const char* layout;   // the file's
        // 0 lets the loader decide from the records, 1 forces the old layout and 2 the new one.
        int option;           // genfile_layout
        const char* records;
        int count;
    };
    const Case cases[] = {
        // Old files: new reading finds 1 at byte 12 and would leave the record out.
        {"an old file is recognised", "old", 0, "[1, 0, 0, 2, 0, 1, 1, 1], [2, 0, 0, 0, 1, 1, 1, 4]", 2},
        {"-newgen reads it as new", "old", 2, "[1, 0, 0, 2, 0, 1, 1, 1], [2, 0, 0, 0, 1, 1, 1, 4]", 0},
        {"a new file with partials is recognised", "new", 0, "[1, 0, 0, 0, 1, 1, 1], [2, 0, 0, 2, 0, 1, 1]", 2},
        {"-oldgen takes the partial flag's low byte as the class", "new", 1,
         "[1, 0, 0, 0, 1, 1, 1], [2, 0, 0, 2, 0, 1, 1]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        genfile_layout = c.option;
        make_genfile(one_pack("", c.records, c.layout));
        const load_result r = load_gen();
        EXPECT_EQ(pred_list.count, c.count) << r.said;
    }
    // The old file's classes as the old layout gives them.
    quiet_state();
    make_genfile(one_pack("", cases[0].records, "old"));
    load_gen();
    ASSERT_EQ(pred_list.count, 2);
    EXPECT_EQ(pred_list.items[0].spot_class, 2);
    // The class field of this record is 0; its partial flag makes it class 1.
    EXPECT_EQ(pred_list.items[1].spot_class, 1);
}

TEST(Genfile, FrameNumbers)
{
    struct Case {
        const char* name;
        int frame;
    };
    // The rows show the rules: a dot is needed, at most the last four digits count (abc12345 gives
    // 2345), a letter between the digits and the dot is stepped over, and a .gz ending does not
    // get in the way.
    const Case cases[] = {
        {"lyso_1_001.img", 1}, {"abc12345.img", 2345}, {"frame_007b.img", 7}, {"/d/scan_0042.img.gz", 42},
        {"no_dot_001", -1},    {"abc.img", -1},        {"", -1},             {"7.img", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(get_frame_number(c.name), c.frame) << c.name;
    EXPECT_EQ(get_frame_number(nullptr), -1);
}

TEST(Genfile, ThePackOfTheShownFrame)
{
    scratch_dir dir;
    quiet_state();
    // Each record's h repeats the id of its pack, so h tells which pack was read. Pack 41 holds
    // three records and the others one, so finding pack 42 depends on stepping over the right
    // number of records.
    const std::string packs =
        "{\"pixel_size\": 0.1, \"packs\": ["
        "{\"id\": 41, \"records\": [[41, 0, 0, 0, 0, 1, 1], [41, 0, 0, 0, 0, 1, 1], [41, 0, 0, 0, 0, 1, 1]]},"
        "{\"id\": 42, \"records\": [[42, 0, 0, 0, 0, 1, 1]]},"
        "{\"id\": 43, \"records\": [[43, 0, 0, 0, 0, 1, 1]]}]}";
    make_genfile(packs);
    std::snprintf(image_filename, sizeof image_filename, "scan_0042.img");
    load_result r = load_gen();
    ASSERT_EQ(r.n, 1);
    EXPECT_EQ(pred_list.items[0].h, 42);
    // A name without a frame number gives -1, which is no pack's id, so the search runs into the
    // end of the file.
    std::snprintf(image_filename, sizeof image_filename, "scan.img");
    r = load_gen();
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.said, "qelm: load_pred_file: read error.\n");
}

TEST(Genfile, DamagedFiles)
{
    scratch_dir dir;
    struct Case {
        const char* what;
        std::string json;
        int count;
        const char* said;
    };
    // Given with "nspot": 5, these three records make a file that promises more than it holds; the
    // three that could be read are kept.
    const std::string three = "[1, 0, 0, 0, 0, 1, 1], [2, 0, 0, 0, 0, 1, 1], [3, 0, 0, 0, 0, 1, 1]";
    const std::string read_error = "qelm: load_pred_file: read error.\n";
    const std::vector<Case> cases = {
        {"a short file header", "{\"pixel_size\": 0.1, \"packs\": [], \"truncate\": 700}", 0,
         "qelm: load_genfile: read error.\n"},
        {"no pack of the frame", "{\"pixel_size\": 0.1, \"packs\": [{\"id\": 7, \"records\": [" + three + "]}]}", 0,
         "qelm: load_pred_file: read error.\n"},
        {"a skipped pack longer than the file",
         "{\"pixel_size\": 0.1, \"packs\": [{\"id\": 7, \"nspot\": 2000000000, \"records\": []},"
         "{\"id\": 1, \"records\": [" + three + "]}]}",
         0, "qelm: load_pred_file: read error.\n"},
        {"a pack without records", one_pack(", \"nspot\": 0", ""), 0, "warning: 0 reflections in genfile\n"},
        {"the file ends inside the records: each layout pass and the reading say so",
         one_pack(", \"nspot\": 5", three), 3, ""},
        {"a pixel size of 0 is refused", one_pack("", three, "new", "0"), 0, "qelm: load_genfile: bad pixel size 0 in genfile.\n"},
        {"a pixel size that is not a number is refused", one_pack("", three, "new", "NaN"), 0,
         "qelm: load_genfile: bad pixel size nan in genfile.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet_state();
        make_genfile(c.json);
        const load_result r = load_gen();
        EXPECT_EQ(pred_list.count, c.count);
        EXPECT_EQ(r.n, c.count);
        // An empty said stands for three read errors in a row: one from each of the two layout
        // passes and one from the reading itself.
        const std::string want = *c.said ? c.said : read_error + read_error + read_error;
        EXPECT_EQ(r.said, want);
    }
}

}  // namespace
