// Where dialogs open: the default place from a dialog's constants, the
// shift that keeps a window (and its frame) on a small screen, and the places
// that keep the Control window's menu bar and the picture in sight there.
#include <gtest/gtest.h>

#include <vector>

#include "ui/support/placement.h"

namespace {

// The dialogs' rule with the Save (2418, 1080) and Properties (2160, 900) constants.
TEST(Placement, DialogPositionRoundsTowardZeroInStepsOf3)
{
    const struct {
        int screen, dx, dy, a, b, x, y;
    } cases[] = {
        {2400, 0, 0, 2418, 1080, -18, 1080}, {3840, 5, 0, 2418, 1080, 1425, 1080},
        {2418, 0, -1100, 2418, 1080, 0, -18}, {1920, 0, 7, 2418, 1080, -498, 1086},
        {3840, 0, 0, 2160, 900, 1680, 900},   {3841, 0, 2, 2160, 900, 1680, 900},
        {2400, 0, -900, 2160, 900, 240, 0},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        dialog_position(c.screen, c.dx, c.dy, c.a, c.b, &x, &y);
        EXPECT_EQ(x, c.x) << c.screen << " " << c.dx << " " << c.a;
        EXPECT_EQ(y, c.y) << c.dy << " " << c.b;
    }
}

TEST(Placement, KeepOnScreenMovesOnlyWhatSticksOut)
{
    const struct {
        int screen_w, screen_h, w, h, x, y, kept_x, kept_y;
    } cases[] = {
        {2400, 2000, 1107, 1050, 1293, 950, 1293, 950},  // touching the right and bottom edges: as computed
        {2400, 2000, 1107, 1050, 0, 0, 0, 0},            // 0 is on screen and stays
        {1920, 1080, 1107, 990, -498, 1086, 3, 90},      // Save on 1920 x 1080
        {2400, 2000, 1101, 966, -1320, 597, 3, 597},     // Info on 2400 x 2000
        {3840, 2160, 1203, 453, 2613, 2019, 2613, 1707}, // Line window below a 2160-row screen
        {1920, 1080, 867, 1527, 3, 93, 3, 3},            // taller than the screen: top edge kept on it
        {0, 0, 500, 500, -1320, 5000, -1320, 5000},      // screen not known: nothing moves
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        keep_on_screen(c.screen_w, c.screen_h, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.kept_x) << c.screen_w << " " << c.x;
        EXPECT_EQ(y, c.kept_y) << c.screen_h << " " << c.y;
    }
}

// Dialogs that fit keep their size and today's place; larger ones are
// scrolled inside the band from the Control window's top to 36 rows above
// the bottom, a 57-pixel room beside them for the bar.
TEST(Placement, FitDialogScrollsOnlyWhatDoesNotFit)
{
    const struct {
        int sw, sh, dy, x, y, w, h;
        window_box want;
    } cases[] = {
        {3840, 2160, 0, 1482, 795, 969, 2028, {1482, 132, 969, 2028, false}},   // Predictions: fits, kept on
        {3840, 2160, 0, 1098, 93, 867, 1527, {1098, 93, 867, 1527, false}},     // Control as laid out
        {1920, 1080, 0, 3, 93, 867, 1527, {3, 93, 924, 951, true}},             // Control on 1080 rows
        {2560, 1440, 0, 3, 93, 867, 1527, {3, 93, 924, 1311, true}},
        {2560, 1440, 0, 201, 795, 969, 2028, {201, 93, 1026, 1311, true}},      // Predictions
        {1920, 1080, 0, -498, 1080, 1107, 1050, {3, 93, 1164, 951, true}},      // Save: 99 rows too many
        {1920, 1080, 0, -630, 1416, 969, 858, {3, 222, 969, 858, false}},       // Statistics fits
        {1920, 1080, 30, 3, 123, 867, 1527, {3, 123, 924, 921, true}},          // a vertical delta lowers the band
        {1280, 1024, 0, 0, 93, 1542, 700, {0, 93, 1274, 757, true}},            // too wide: a bar underneath
        {0, 0, 0, -50, 5000, 867, 1527, {-50, 5000, 867, 1527, false}},         // screen not known
    };
    for (const auto& c : cases) {
        window_box b = fit_dialog(c.sw, c.sh, c.dy, c.x, c.y, c.w, c.h, 57);
        EXPECT_EQ(b.x, c.want.x) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.want.y) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.want.width) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.want.height) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(b.scrolled, c.want.scrolled) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
    }
}

TEST(Placement, ViewsShrinkToTheBandAndTheImageWindowStandsBesideTheControlWindow)
{
    window_box magnify = fit_view(1920, 1080, 0, -1848, 96, 960, 960);
    EXPECT_EQ(magnify.x, 3);
    EXPECT_EQ(magnify.y, 93);
    EXPECT_EQ(magnify.height, 951);
    EXPECT_FALSE(magnify.scrolled);
    window_box line = fit_view(3840, 2160, 0, 2613, 2019, 1203, 453);
    EXPECT_EQ(line.y, 1707);
    EXPECT_EQ(line.height, 453);

    const struct {
        int sw;
        window_box control;
        int x, width, want_x, want_width;
    } cases[] = {
        {3840, {1098, 93, 867, 1527, false}, 2016, 1800, 2016, 1800},  // room for both: as laid out
        {1920, {3, 93, 924, 951, true}, 96, 1800, 951, 945},
        {2560, {3, 93, 924, 1311, true}, 735, 1800, 951, 1585},
        {1280, {3, 93, 924, 900, true}, 0, 1256, 951, 305},
        {1000, {3, 93, 924, 900, true}, 0, 976, 951, 300},              // never narrower than 300
    };
    for (const auto& c : cases) {
        int x = c.x, width = c.width;
        beside_control(c.sw, c.control, 24, 24, 300, &x, &width);
        EXPECT_EQ(x, c.want_x) << c.sw;
        EXPECT_EQ(width, c.want_width) << c.sw;
    }
}

// twm's frame: a 2-pixel border round the window and a 25-row title bar.
const frame_extents twm{2, 2, 27, 2};

TEST(Placement, KeepFrameOnScreenLeavesRoomForTheFrame)
{
    const struct {
        frame_extents frame;
        int w, h, x, y, kept_x, kept_y;
    } cases[] = {
        {twm, 1203, 453, 693, 627, 693, 598},  // the Line window on 1920 x 1080: its frame's bottom at 1080
        {twm, 969, 858, 3, 222, 3, 193},       // the Statistics window
        {twm, 960, 840, 3, 195, 3, 195},       // fits with its frame: stays
        {twm, 1800, 500, 200, 100, 116, 100},  // right edge: 1800 + 4 frame columns
        {{}, 1203, 453, 693, 627, 693, 627},   // no manager: the window alone is kept on
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        keep_frame_on_screen(1920, 1080, c.frame, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.kept_x) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.kept_y) << c.w << "x" << c.h;
    }
}

// The Control and image windows as the start-up places them on 1920 x 1080.
const dialog_landmarks small_1080 =
    landmarks_of({3, 93, 924, 951, true}, {951, 93, 945, 951, false}, 75, 1800);

TEST(Placement, LandmarksAreSmallOnlyWhereTheWindowsAreNotAsLaidOut)
{
    EXPECT_TRUE(small_1080.small);
    EXPECT_EQ(small_1080.bar.x, 3);
    EXPECT_EQ(small_1080.bar.y, 93);
    EXPECT_EQ(small_1080.bar.width, 924);
    EXPECT_EQ(small_1080.bar.height, 75);
    EXPECT_EQ(small_1080.picture.x, 951);
    EXPECT_FALSE(landmarks_of({1098, 93, 867, 1527, false}, {2016, 93, 1800, 1800, false}, 75, 1800).small);
    EXPECT_TRUE(landmarks_of({1098, 93, 867, 1527, false}, {2016, 93, 1800, 1671, false}, 75, 1800).small);
}

TEST(Placement, ClearOfLandmarksFindsTheNearestClearPlaceElseBelowTheBar)
{
    // The windows on 2560 x 1440 with a narrower picture: room on its right.
    const dialog_landmarks wide = landmarks_of({3, 93, 924, 1311, true}, {951, 93, 1200, 1311, false}, 75, 1800);
    // Under twm the bar shows 27 rows lower and 2 columns further right.
    dialog_landmarks framed = small_1080;
    framed.bar.x = 5, framed.bar.y = 120;
    const struct {
        const char* what;
        int sw, sh;
        const dialog_landmarks& marks;
        frame_extents frame;
        int w, h, x, y;
        bool clear;
        int want_x, want_y;
    } cases[] = {
        {"Magnify on the Control window", 1920, 1080, small_1080, {}, 960, 951, 3, 93, false, 3, 168},
        {"the same under twm", 1920, 1080, framed, twm, 960, 840, 3, 168, false, 3, 195},
        {"small enough for below the bar", 1920, 1080, small_1080, {}, 400, 300, 3, 93, true, 3, 168},
        {"already clear", 1920, 1080, small_1080, {}, 400, 300, 3, 600, true, 3, 600},
        {"left of the picture, nearer than its right", 2560, 1440, wide, {}, 400, 300, 1000, 500, true, 551, 500},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(clear_of_landmarks(c.sw, c.sh, c.frame, c.marks, c.w, c.h, &x, &y), c.clear) << c.what;
        EXPECT_EQ(x, c.want_x) << c.what;
        EXPECT_EQ(y, c.want_y) << c.what;
    }
    // On the screen the layout was made for the Control window's controls
    // are kept clear too: a place over them or the picture moves to the
    // nearest clear one (the column left of the Control window, the rows
    // below it); a clear place stays.
    const dialog_landmarks large = landmarks_of({1098, 93, 867, 1527, false}, {2016, 93, 1800, 1800, false}, 75, 1800);
    EXPECT_EQ(large.controls.y, 168);
    EXPECT_EQ(large.controls.height, 1452);
    // Under twm the Control window's frame is kept clear: 2 columns each side.
    const struct {
        const char* what;
        frame_extents frame;
        int w, h, x, y;
        bool clear;
        int want_x, want_y;
    } large_cases[] = {
        {"Line over the picture's foot", {}, 1203, 453, 2613, 1707, true, 813, 1707},
        {"Settings over the controls", {}, 1083, 1266, 1620, 780, true, 15, 780},
        {"Predictions over the menu bar", {}, 969, 2028, 1482, 132, true, 129, 132},
        {"the same under twm", twm, 969, 2000, 1482, 132, true, 123, 131},
        {"Magnify left of the Control window", {}, 960, 960, 72, 96, true, 72, 96},
        {"Help, too wide for any clear place", {}, 1542, 1404, 1923, 756, false, 1098, 168},
    };
    for (const auto& c : large_cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(clear_of_landmarks(3840, 2160, c.frame, large, c.w, c.h, &x, &y), c.clear) << c.what;
        EXPECT_EQ(x, c.want_x) << c.what;
        EXPECT_EQ(y, c.want_y) << c.what;
    }
}

// Dialogs and views that find no clear place open at the top right corner
// of the room right of the Control window, over the picture's far side,
// fitted into it with a frame's room to spare, a dialog through a scrolled
// window even where it fits (so that it may shrink there later); where the Control window
// leaves no such room, below the menu bar, fitted into the rows there less
// two title bars' room.
TEST(Placement, PlaceDialogOpensOnThePicturesFarSideWhereNothingIsClear)
{
    // A 1200-column screen: the Control window leaves 270 columns.
    const dialog_landmarks narrow = landmarks_of({3, 93, 924, 951, true}, {951, 93, 249, 951, false}, 75, 1800);
    const struct {
        const char* what;
        bool view;
        int sw;
        const dialog_landmarks& marks;
        int x, y, w, h;
        window_box want;
    } cases[] = {
        {"Save", false, 1920, small_1080, -498, 1080, 1107, 1050, {930, 93, 978, 951, true}},
        {"Statistics, scrolled though it fits", false, 1920, small_1080, -630, 1416, 969, 858,
         {933, 93, 975, 864, true}},
        {"Line", true, 1920, small_1080, 693, 2019, 1203, 453, {930, 93, 978, 453, false}},
        {"Magnify", true, 1920, small_1080, -1848, 96, 960, 960, {948, 93, 960, 951, false}},
        {"Save with no room", false, 1200, narrow, -1218, 1080, 1107, 1050, {3, 168, 1164, 840, true}},
        {"Magnify with no room", true, 1200, narrow, -2568, 96, 960, 960, {3, 168, 960, 840, false}},
    };
    for (const auto& c : cases) {
        window_box b = c.view ? place_view(c.sw, 1080, 0, c.marks, c.x, c.y, c.w, c.h)
                              : place_dialog(c.sw, 1080, 0, c.marks, c.x, c.y, c.w, c.h, 57);
        EXPECT_EQ(b.x, c.want.x) << c.what;
        EXPECT_EQ(b.y, c.want.y) << c.what;
        EXPECT_EQ(b.width, c.want.width) << c.what;
        EXPECT_EQ(b.height, c.want.height) << c.what;
        EXPECT_EQ(b.scrolled, c.want.scrolled) << c.what;
    }
    const dialog_landmarks large = landmarks_of({1098, 93, 867, 1527, false}, {2016, 93, 1800, 1800, false}, 75, 1800);
    // On the screen the layout was made for, the room right of the Control
    // window takes a dialog that covers its controls and finds no clear place.
    window_box save = place_dialog(3840, 2160, 0, large, 1422, 1080, 1107, 1050, 57);
    EXPECT_EQ(save.x, 2721);
    EXPECT_EQ(save.y, 93);
    EXPECT_EQ(save.width, 1107);
    EXPECT_EQ(save.height, 1050);
    EXPECT_FALSE(save.scrolled);  // the room holds it whole
}

TEST(Placement, FarSideRoomLiesRightOfTheControlWindowsFrame)
{
    dialog_landmarks framed = small_1080;
    framed.bar.x = 5, framed.bar.y = 120;  // under twm
    const struct {
        const char* what;
        int sw;
        const dialog_landmarks& marks;
        frame_extents frame;
        window_box want;
    } cases[] = {
        {"no manager", 1920, small_1080, {}, {930, 93, 990, 987, false}},
        {"twm", 1920, framed, twm, {934, 93, 986, 987, false}},
        {"fewer than 300 columns", 1200, small_1080, {}, {930, 93, 0, 987, false}},
    };
    for (const auto& c : cases) {
        window_box room = far_side_room(c.sw, 1080, c.frame, c.marks);
        EXPECT_EQ(room.x, c.want.x) << c.what;
        EXPECT_EQ(room.y, c.want.y) << c.what;
        EXPECT_EQ(room.width, c.want.width) << c.what;
        EXPECT_EQ(room.height, c.want.height) << c.what;
    }
}

// Windows opened in turn under twm on 1920 x 1080 with the earlier ones
// still open: the first at the room's top right corner, each later one a
// title bar's height below the last and right of it as far as the room
// lets it end at its right edge, lowered to the room's bottom where it may
// shrink, else kept whole on the screen; none within a step of another's
// corner, none over the Control window (its frame ends at 931).
TEST(Placement, WindowsCascadeFromTheLastOneStillOpen)
{
    dialog_landmarks framed = small_1080;
    framed.bar.x = 5, framed.bar.y = 120;
    const window_box room = far_side_room(1920, 1080, twm, framed);
    const struct {
        const char* what;
        int w, h;
        bool shrinks;
        window_box want;
    } opened[] = {
        {"Magnify", 960, 951, true, {956, 93, 960, 951, false}},
        {"Line", 978, 453, true, {938, 129, 978, 453, false}},
        {"Statistics, kept whole", 969, 858, false, {947, 165, 969, 858, false}},
        {"Load, scrolled", 978, 951, true, {938, 201, 978, 850, false}},
        {"a narrow one", 600, 400, true, {974, 237, 600, 400, false}},
    };
    std::vector<window_box> open;
    for (const auto& o : opened) {
        window_box b = cascade_place(1920, 1080, twm, room, open, o.w, o.h, o.shrinks);
        EXPECT_EQ(b.x, o.want.x) << o.what;
        EXPECT_EQ(b.y, o.want.y) << o.what;
        EXPECT_EQ(b.width, o.want.width) << o.what;
        EXPECT_EQ(b.height, o.want.height) << o.what;
        open.push_back({b.x, b.y, b.width + 4, b.height + 29, false});
    }
    // Too tall to stand lower, a window that may not shrink stands a step
    // left of the last one instead of on its corner.
    const std::vector<window_box> tall_open = {{947, 93, 973, 979, false}};
    window_box b = cascade_place(1920, 1080, twm, room, tall_open, 969, 950, false);
    EXPECT_EQ(b.x, 911);
    EXPECT_EQ(b.y, 101);
    // The first window of a room too narrow for it is kept whole on the screen.
    b = cascade_place(1920, 1080, twm, room, {}, 1416, 840, false);
    EXPECT_EQ(b.x, 1920 - 1420);
    EXPECT_EQ(b.y, 93);
}

}  // namespace
