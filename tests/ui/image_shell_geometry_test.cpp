// The image window's first place and size on screens large and small.
#include <gtest/gtest.h>

#include "ui/startup.h"

namespace {

TEST(ImageShellGeometry, FullSizeWhereItFitsAndShortOfTheEdgesWhereNot)
{
    struct {
        int sw, sh, dx, dy;
        bool default_pos;
        image_shell_place want;
    } cases[] = {
        {3840, 2160, 0, 0, true, {2016, 93, 1800, 1800}},  // room to spare: as always
        {2760, 2160, 0, 0, true, {936, 93, 1800, 1800}},   // just room beside the Control window
        {2400, 2000, 0, 0, true, {894, 93, 1482, 1800}},   // too narrow for both: beside it, narrower
        {2560, 1440, 0, 0, true, {951, 93, 1585, 1311}},   // the Control window scrolled, 924 wide
        {1920, 1080, 0, 0, true, {951, 93, 945, 951}},     // ends 36 rows above the bottom
        {1366, 768, 0, 0, true, {951, 93, 391, 639}},
        {1280, 1024, 0, 0, false, {0, 0, 1256, 988}},      // placed by the window manager
        {200, 200, 0, 0, true, {222, 93, 300, 300}},       // never smaller than a usable window
    };
    for (const auto& c : cases) {
        image_shell_place p = image_shell_geometry(c.sw, c.sh, c.dx, c.dy, c.default_pos);
        EXPECT_EQ(p.x, c.want.x) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.y, c.want.y) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.width, c.want.width) << c.sw << "x" << c.sh;
        EXPECT_EQ(p.height, c.want.height) << c.sw << "x" << c.sh;
    }
}

}  // namespace
