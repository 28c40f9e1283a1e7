// Where dialogs open: the default place from a dialog's constants and the
// shift that keeps a window on a small screen.
#include <gtest/gtest.h>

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

}  // namespace
