// The text spot lists read into the prediction list through the load frame:
// the ".qel" and DPS line rules, the growth of the item array, and what a
// load that fails or finds nothing leaves behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "peak_support.h"
#include "peaks/predictions.h"
#include "ui/load/state.h"

namespace {

using peak_test::scratch_dir;
using peak_test::write_text;

// No image shown, no movie, the default pixel convention.
void quiet_state()
{
    peak_test::quiet_loader_state();
    image_nx = 100;
    image_ny = 80;
}

// Loads text as a spot file of the given kind; the result, with what was said.
struct load_result {
    // What the loader returned: the number of spots read, which the tests also compare with
    // pred_list.count.
    int count;
    std::string said;
};
// Writes into the working directory, so the caller needs a scratch_dir alive first. A negative
// kind goes to load_dps_peaks, which takes no list argument. The spots themselves are not
// returned: the tests read them from the global pred_list, which the next load overwrites.
load_result load_text(const std::string& text, int kind)
{
    write_text("spots.txt", text);
    testing::internal::CaptureStderr();
    const int n = kind < 0 ? load_dps_peaks("spots.txt") : load_spot_file("spots.txt", pred_list, kind);
    return {n, testing::internal::GetCapturedStderr()};
}

// Floats are compared exactly, so an expected value must be the float nearest to the text: 3.46 in
// a file matches 3.46f.
bool same_item(const prediction_item& a, const prediction_item& b)
{
    return a.x == b.x && a.y == b.y && a.h == b.h && a.k == b.k && a.l == b.l && a.spot_class == b.spot_class &&
           a.value == b.value;
}

struct lines_case {
    const char* what;
    int kind;  // load_spot_file kind; -1 load_dps_peaks
    std::string text;
    std::vector<prediction_item> items;
    // The value the load must leave in the global of the same name: 1 for qel lines, 2 for DPS
    // lines.
    int pred_type;
};

TEST(SpotFiles, LinesBecomeSpots)
{
    scratch_dir dir;
    quiet_state();
    // The cut has to fall among the spaces, so that each piece holds one whole pair: 7 8 from the
    // first, 9 10 from the second.
    const std::string long_line = "7 8" + std::string(260, ' ') + "9 10\n";  // read as two lines
    // Items are written x, y, h, k, l, spot_class, value. A third number alone is the value, while
    // four or more fill the indices. DPS lines give the row first, so "100.5 200.25" becomes x =
    // 200.25, y = 100.5, and their first line is dropped even if it holds numbers. An index of
    // 4294967297 is 2^32 + 1, which a plain cut to 32 bits would turn into 1; it must end at
    // INT32_MAX instead. "1e3" as an index stops at the e and gives 1.
    const std::vector<lines_case> cases = {
        {"qel positions and value", 0, "10 20\n10 20 7.5\n",
         {{10, 20, 0, 0, 0, 0, 0}, {10, 20, 0, 0, 0, 0, 7.5f}}, 1},
        {"qel indices, four integers give l = 0", 0, "10 20 1 2 3\n10 20 1 2\n",
         {{10, 20, 1, 2, 3, 0, 0}, {10, 20, 1, 2, 0, 0, 0}}, 1},
        {"qel lines of one number, a word first, blank", 0, "5\nspot 1 2\n\n  \n3.5 4.25 x\n",
         {{3.5f, 4.25f, 0, 0, 0, 0, 0}}, 1},
        {"qel line longer than the buffer", 0, long_line, {{7, 8, 0, 0, 0, 0, 0}, {9, 10, 0, 0, 0, 0, 0}}, 1},
        {"unknown kind reads qel", 7, "1 2\n", {{1, 2, 0, 0, 0, 0, 0}}, 1},
        {"dps row first, first line skipped", 1, "1 2\n100.5 200.25\n", {{200.25f, 100.5f, 0, 0, 0, 0, 0}}, 2},
        {"dps indices and junk", 1, "DPS-PF A1.0\n1 2 3 4 5\nrow col\n6\n", {{2, 1, 3, 4, 5, 0, 0}}, 2},
        {"load_dps_peaks", -1, "DPS-PF A1.0\n3.46 10.00\n", {{10, 3.46f, 0, 0, 0, 0, 0}}, 2},
        {"qel indices beyond int end at its ends", 0, "1 2 99999999999 -99999999999 3\n",
         {{1, 2, INT32_MAX, INT32_MIN, 3, 0, 0}}, 1},
        {"dps indices beyond int end at its ends", 1, "DPS-PF A1.0\n1 2 4294967297 -4294967297 1e3\n",
         {{2, 1, INT32_MAX, INT32_MIN, 1, 0, 0}}, 2},
    };
    for (const lines_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, as a type left by the case before would otherwise pass for this
        // one's.
        pred_type = 0;
        const load_result r = load_text(c.text, c.kind);
        // Ends the test on a wrong count, since the loop below indexes the list by the expected
        // number of items.
        ASSERT_EQ(r.count, int(c.items.size()));
        EXPECT_EQ(r.said, std::to_string(c.items.size()) + " spots.\n");
        ASSERT_EQ(pred_list.count, r.count);
        for (size_t i = 0; i < c.items.size(); i++) EXPECT_TRUE(same_item(pred_list.items[i], c.items[i])) << i;
        EXPECT_EQ(pred_type, c.pred_type);
        EXPECT_EQ(preds_loaded, 1);
        EXPECT_EQ(preds_shown, 1);
        EXPECT_EQ(pred_list.box_width, 7);
        EXPECT_EQ(pred_list.box_height, 7);
        EXPECT_EQ(pred_list.spot_shape, nullptr);
    }
}

// A position that is no number (nan, inf, beyond the float range) is refused
// by its line number, counted over lines longer than the read buffer too;
// the other lines are read.
TEST(SpotFiles, LinesWithoutANumberPositionAreRefusedByNumber)
{
    scratch_dir dir;
    quiet_state();
    const std::string long_line = "7 8" + std::string(300, ' ') + "9 10\n";  // line 3, read in two pieces
    const struct {
        int kind;
        std::string text;
        std::vector<float> xs;  // of the spots read
        std::vector<int> refused;
    } cases[] = {
        {0, "10 20\nnan 5\n" + long_line + "1 inf 0.5\n-INF 2 1 2 3\n30 1e39\n40 50\n", {10, 7, 9, 40}, {2, 4, 5, 6}},
        {1, "DPS-PF A1.0\nnan 5\n6 7\n8 -inf 1 2 3\n", {7}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const load_result r = load_text(c.text, c.kind);
        // The refusals must come in file order, with the count of the spots kept as the last line.
        std::string said;
        for (int line : c.refused)
            said += "spots.txt: line " + std::to_string(line) + " refused: the position is not a number.\n";
        EXPECT_EQ(r.said, said + std::to_string(c.xs.size()) + " spots.\n");
        ASSERT_EQ(r.count, int(c.xs.size()));
        for (size_t i = 0; i < c.xs.size(); i++) EXPECT_EQ(pred_list.items[i].x, c.xs[i]) << i;
    }
}

TEST(SpotFiles, AListOfNothingIsEmptyAndNotLoaded)
{
    scratch_dir dir;
    quiet_state();
    // One spot is loaded first, so that the empty load has a count and a loaded flag to clear.
    ASSERT_EQ(load_text("10 20\n", 0).count, 1);
    pred_type = 3;  // as a DENZO list would leave it
    for (int kind : {0, 1}) {
        // For kind 1 the numbers "100 200" stand on the first line, which is skipped as the
        // header, so no spot is left.
        const load_result r = load_text(kind == 0 ? "text only\n\n" : "100 200\n", kind);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.said, "0 spots.\n");
        EXPECT_EQ(pred_list.count, 0);
        // An empty list still has the array's first 1024 places.
        EXPECT_EQ(pred_list.capacity, 1024);
        EXPECT_EQ(preds_loaded, 0);
        EXPECT_EQ(pred_type, 3);
    }
}

TEST(SpotFiles, TheArrayGrowsAsSoonAsItIsFull)
{
    scratch_dir dir;
    quiet_state();
    // Growth comes in steps of 1024 and at the moment the count reaches the capacity, not at the
    // next spot: 1023 spots stay within 1024, while 1024 already give 2048.
    const std::vector<std::pair<int, int>> spots_capacity = {{1023, 1024}, {1024, 2048}, {2047, 2048}, {2048, 3072}};
    for (auto [spots, capacity] : spots_capacity) {
        std::string text;
        // y carries the spot's index, so the last item shows that the spots were stored in order
        // across each growth.
        for (int i = 0; i < spots; i++) text += std::to_string(i % 100) + " " + std::to_string(i) + "\n";
        const load_result r = load_text(text, 0);
        EXPECT_EQ(r.count, spots);
        EXPECT_EQ(pred_list.capacity, capacity) << spots;
        EXPECT_EQ(pred_list.items[spots - 1].y, float(spots - 1));
    }
}

TEST(SpotFiles, AFileThatCannotBeReadChangesNothing)
{
    scratch_dir dir;
    quiet_state();
    // Kind 1 skips "10 20" as the header and reads "30 40" as row and column, hence the one item
    // at x = 40, y = 30 checked below.
    ASSERT_EQ(load_text("10 20\n30 40\n", 1).count, 1);
    // The failing loads run one after another with no reset, so each must leave this state intact
    // for the next.
    const prediction_list before = pred_list;
    const int type_before = pred_type;
    struct refused {
        int kind;
        const char* said;
    };
    for (const refused& c : {refused{0, "error: can not open missing.qel\nmissing.qel: No such file or directory\n"},
                             refused{1, "error: can not open missing.qel\nmissing.qel: No such file or directory\n"},
                             refused{spot_kind_genfile, "error: can not open missing.qel\nmissing.qel: No such file or directory\n"}}) {
        testing::internal::CaptureStderr();
        // A failed open returns -1, which a caller can tell from the 0 of a file without spots.
        EXPECT_EQ(load_spot_file("missing.qel", pred_list, c.kind), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(pred_list.items, before.items);
        EXPECT_EQ(pred_list.count, before.count);
        EXPECT_EQ(pred_list.capacity, before.capacity);
        EXPECT_TRUE(same_item(pred_list.items[0], {40, 30, 0, 0, 0, 0, 0}));
        EXPECT_EQ(pred_type, type_before);
        EXPECT_EQ(preds_loaded, 1);
        EXPECT_EQ(preds_shown, 1);
    }
}

TEST(SpotFiles, AShownListIsWipedBeforeAReadButNotBeforeAFailedOpen)
{
    scratch_dir dir;
    struct wipe_case {
        const char* what;
        const char* file;  // null: a missing file
        // Goes into loading_next_pred. With 1 an empty list still clears preds_loaded but leaves
        // preds_shown at 1.
        int loading_next;
        int shown_after;
    };
    for (const wipe_case& c : {wipe_case{"empty list", "nothing here\n", 0, 0},
                               wipe_case{"empty list of the next image", "nothing here\n", 1, 1},
                               wipe_case{"missing file", nullptr, 0, 1}}) {
        SCOPED_TRACE(c.what);
        quiet_state();
        image_loaded = 1;  // no display: the wipe's redraw draws nothing
        // Set by hand, with no list loaded, so that a wipe shows as a fall from 1 to 0.
        preds_shown = preds_loaded = 1;
        loading_next_pred = c.loading_next;
        if (c.file) write_text("spots.qel", c.file);
        testing::internal::CaptureStderr();
        load_spot_file(c.file ? "spots.qel" : "missing.qel", pred_list, 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(preds_shown, c.shown_after);
        // Both empty files clear the loaded flag whatever loading_next is; the missing file leaves
        // it at 1.
        EXPECT_EQ(preds_loaded, c.file ? 0 : 1);
        std::remove("spots.qel");
    }
    // These globals outlive the test, so the state set in the loop is put back for the tests that
    // follow.
    quiet_state();
}

TEST(SpotFiles, QelListsFollowTheUsersPixelConvention)
{
    scratch_dir dir;
    quiet_state();
    scan_origin_px = 4;  // lower right, vertical fast scan
    fast_scan_px = 0;
    write_text("spots.qel", "10 20 7.5\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_spot_file("spots.qel", pred_list, 0), 1);
    double u = 0, v = 0;
    // The load turned the file's 10, 20 into image pixels; mapping the stored position back must
    // give the file's numbers exactly.
    pixel_to_scan_px(pred_list.items[0].x, pred_list.items[0].y, &u, &v);
    EXPECT_EQ(u, 10.0);
    EXPECT_EQ(v, 20.0);
    // The stored x has to differ from the file's, which shows that the load did convert it.
    EXPECT_NE(pred_list.items[0].x, 10.0f);
    // The peak search's own list holds image pixels, and DPS lists always do.
    ASSERT_EQ(load_spot_file("spots.qel", pred_list, 0, true), 1);
    // With the fourth argument true the same file is stored as written, even under the changed
    // convention.
    EXPECT_TRUE(same_item(pred_list.items[0], {10, 20, 0, 0, 0, 0, 7.5f}));
    // Row 20, column 10: only the usual swap to x = 10, y = 20 applies, without a conversion.
    write_text("spots.dps", "DPS-PF A1.0\n20 10\n");
    ASSERT_EQ(load_spot_file("spots.dps", pred_list, 1), 1);
    EXPECT_TRUE(same_item(pred_list.items[0], {10, 20, 0, 0, 0, 0, 0}));
    testing::internal::GetCapturedStderr();
    quiet_state();
}

}  // namespace
