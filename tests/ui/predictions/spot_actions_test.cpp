// Clicks on the picture acting on the prediction list, without a display:
// the nearest spot shown or removed, spots added at the centroid of what lies
// under the pointer, and the peak files rewritten after each change.
#include "ui/predictions/spot_actions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/output_settings.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "tests/peaks/peak_support.h"

namespace {

using peak_test::dps_lines;
using peak_test::read_text;
using peak_test::scratch_dir;

prediction_item at(float x, float y, int h = 0) { return prediction_item{x, y, h, 2 * h, 3 * h, 0, 1.5f}; }

// pred_list holds exactly spots, in an array of capacity items (at least the count).
void set_list(const std::vector<prediction_item>& spots, int capacity)
{
    std::free(pred_list.items);
    pred_list = prediction_list{};
    pred_list.items = static_cast<prediction_item*>(std::calloc(size_t(capacity), sizeof(prediction_item)));
    ASSERT_NE(pred_list.items, nullptr);
    if (!spots.empty()) std::memcpy(pred_list.items, spots.data(), spots.size() * sizeof(prediction_item));
    pred_list.count = int(spots.size());
    pred_list.capacity = capacity;
    pred_list.box_width = pred_list.box_height = 7;
}

class SpotActions : public testing::Test {
protected:
    scratch_dir dir;  // the peak files are written in the current directory
    peak_test::image picture{64, 48, 100};

    void SetUp() override
    {
        peak_test::search_settings({1, 1, 0});
        image_loaded = 0;
        preds_shown = preds_loaded = 1;
        spot_xy_pixels = 0;
        set_list({at(10, 10, 1), at(20, 10, 2), at(30, 10, 3), at(20, 30, 4)}, 1024);
    }
    void TearDown() override
    {
        reset_peaks_state();
        reset_prediction_settings();
        reset_raw_layout();
    }
    // Puts picture into the displayed image.
    void show_picture()
    {
        ASSERT_EQ(alloc_idata(int64_t(picture.v.size())), 1);
        std::memcpy(main_image.Idata, picture.v.data(), picture.v.size() * sizeof(int32_t));
        image_nx = picture.width;
        image_ny = picture.height;
    }
    static bool removed(int i) { return pred_list.items[i].x == removed_spot && pred_list.items[i].y == removed_spot; }
};

TEST_F(SpotActions, NothingWhileHiddenUnloadedOrEmpty)
{
    struct {
        const char* name;
        int shown, loaded;
        bool empty;
    } cases[] = {{"hidden", 0, 1, false}, {"not loaded", 1, 0, false}, {"empty", 1, 1, true}};
    for (int action : {1, 2, 3})
        for (const auto& c : cases) {
            if (c.empty) set_list({}, 1024);
            preds_shown = c.shown;
            preds_loaded = c.loaded;
            spot_action = action;
            testing::internal::CaptureStderr();
            EXPECT_EQ(find_reflection(20, 10), -1) << c.name << " " << action;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
            EXPECT_EQ(pred_list.count, c.empty ? 0 : 4) << c.name;
            if (!c.empty) {
                EXPECT_FALSE(removed(1)) << c.name;
            }
            EXPECT_TRUE(read_text("peaks.file").empty()) << c.name << ": no file is written";
            SetUp();
        }
}

// Spot Info and Remove both find the nearest spot within 10 pixels, the
// earliest among equally near ones.
TEST_F(SpotActions, NearestSpotWithinTenPixels)
{
    const struct {
        int x, y;
        int expected;
    } cases[] = {
        {20, 20, 1},   // 10.0 from spots 1 and 3: exactly 10 still finds one, and the earlier wins
        {20, 21, 3},   // 9 from spot 3
        {15, 10, 0},   // halfway between spots 0 and 1
        {0, 10, 0},    // 10.0 from spot 0
        {40, 0, -1},   // 14.1 from spot 2
        {44, 48, -1},  // far from all
    };
    for (int action : {3, 2})
        for (const auto& c : cases) {
            spot_action = action;
            EXPECT_EQ(find_reflection(c.x, c.y), c.expected) << c.x << "," << c.y << " action " << action;
            for (int i = 0; i < 4; i++) EXPECT_EQ(removed(i), action == 2 && i == c.expected) << i;
            EXPECT_EQ(pred_list.count, 4);
            SetUp();
        }
    // 10.01 pixels away finds nothing.
    set_list({at(10.01f, 0)}, 1024);
    spot_action = 3;
    EXPECT_EQ(find_reflection(0, 0), -1);
}

TEST_F(SpotActions, RemovingRewritesThePeakFilesWithoutTheSpot)
{
    peaks_qel = 1;
    spot_action = 2;
    EXPECT_EQ(find_reflection(21, 11), 1);
    EXPECT_TRUE(removed(1));
    EXPECT_EQ(pred_list.items[1].h, 2) << "the removed item keeps its indices";
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n10.00 10.00\n10.00 30.00\n30.00 20.00\n");
    EXPECT_EQ(read_text("peaks.qel"), "10.00 10.00 1.50\n30.00 10.00 1.50\n20.00 30.00 1.50\n");
    // The same place again: the next nearest within 10 pixels, then none.
    EXPECT_EQ(find_reflection(21, 11), 2);
    EXPECT_EQ(find_reflection(21, 11), -1) << "spot 0 lies 11.05 pixels away";
    EXPECT_EQ(read_text("peaks.file"), "DPS-PF A1.0\n10.00 10.00\n30.00 20.00\n");
}

TEST_F(SpotActions, AddingPutsTheSpotAtTheCentroidOfTheFeature)
{
    picture.spot(45.3, 35.6, 3000, 1.2);
    show_picture();
    spot_action = 1;
    // Two pixels off the spot's peak: the local maximum, then the centroid.
    EXPECT_EQ(find_reflection(47, 34), 4);
    ASSERT_EQ(pred_list.count, 5);
    const prediction_item& p = pred_list.items[4];
    EXPECT_NEAR(p.x, 45.3, 0.15);
    EXPECT_NEAR(p.y, 35.6, 0.15);
    EXPECT_EQ(p.h, 0);
    EXPECT_EQ(p.k, 0);
    EXPECT_EQ(p.l, 0);
    EXPECT_EQ(p.spot_class, 0);
    EXPECT_EQ(p.value, 0.0f);
    std::vector<peak_test::row_column> lines = dps_lines(read_text("peaks.file"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines[4].row, p.y, 0.005);
    EXPECT_NEAR(lines[4].column, p.x, 0.005);
    // The same feature again: its centroid lies on the spot just added.
    EXPECT_EQ(find_reflection(44, 36), -1);
    EXPECT_EQ(pred_list.count, 5);
}

// An added spot is refused below 2.0 pixels from any spot (a removed one
// included), taken at 2.0; the rounded centroid counts.
TEST_F(SpotActions, AddingNextToASpot)
{
    picture.spot(20.4, 14, 3000, 1.0);  // centroid about (20.3, 14), rounded (20, 14)
    show_picture();
    spot_action = 1;
    const struct {
        float x, y;
        bool added;
    } cases[] = {{20, 12, true}, {20, 12.1f, false}, {21.4f, 13.4f, false}, {18.5f, 15.4f, true}, {22, 14, true}};
    for (const auto& c : cases) {
        set_list({at(c.x, c.y)}, 1024);
        EXPECT_EQ(find_reflection(20, 14), c.added ? 1 : -1) << c.x << "," << c.y;
        EXPECT_EQ(pred_list.count, c.added ? 2 : 1);
    }
    set_list({at(20, 14)}, 1024);
    spot_action = 2;
    EXPECT_EQ(find_reflection(20, 14), 0);
    spot_action = 1;
    EXPECT_EQ(find_reflection(20, 14), 1) << "a removed spot lies far off";
}

// A full array grows by 1024 items before the spot goes in, whatever its
// size: a socket list's array holds exactly the spots announced.
TEST_F(SpotActions, AddingToAFullListGrowsItsArray)
{
    picture.spot(40, 30, 3000, 1.0);
    show_picture();
    spot_action = 1;
    const struct {
        int count, capacity, grown;
    } cases[] = {{1, 1, 1025}, {3, 3, 1027}, {1024, 1024, 2048}, {5, 1024, 1024}};
    for (const auto& c : cases) {
        std::vector<prediction_item> spots;
        for (int i = 0; i < c.count; i++) spots.push_back(at(float(i % 30), float(i / 30 % 20)));
        set_list(spots, c.capacity);
        EXPECT_EQ(find_reflection(40, 30), c.count) << c.count;
        EXPECT_EQ(pred_list.count, c.count + 1);
        EXPECT_EQ(pred_list.capacity, c.grown) << c.count;
        EXPECT_EQ(pred_list.items[c.count].x, 40.0f);
        EXPECT_EQ(pred_list.items[0].x, 0.0f) << "the spots before it stay";
    }
}

TEST_F(SpotActions, OtherModesAreRefused)
{
    for (int action : {0, 4, -1}) {
        spot_action = action;
        testing::internal::CaptureStderr();
        EXPECT_EQ(find_reflection(20, 10), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "find_reflection: Bad data\n");
    }
}

}  // namespace
