// The Plot Type pictures: 96 x 96 one-bit figures with 3-pixel strokes; the
// line's ends and the ring's place are what the toggles' looks rest on.
#include <gtest/gtest.h>

#include "ui/properties/plot_type_pictures.h"

namespace {

int set_bits(const plot_type_bitmap& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += plot_type_bit(b, x, y);
    return n;
}

TEST(PlotTypePictures, FiguresInTheirPlaces)
{
    const plot_type_bitmap line = plot_type_picture(1);
    EXPECT_TRUE(plot_type_bit(line, 9, 86));
    EXPECT_TRUE(plot_type_bit(line, 83, 12));
    EXPECT_TRUE(plot_type_bit(line, 46, 49));  // on the way
    EXPECT_EQ(set_bits(line, 0, 0, 95, 6), 0);
    // A 3-pixel stroke: across the diagonal at its middle, 3 to 5 pixels are set.
    int across = 0;
    for (int d = -4; d <= 4; d++) across += plot_type_bit(line, 46 + d, 49 + d);
    EXPECT_GE(across, 3);
    EXPECT_LE(across, 5);
    for (int p = 2; p <= 4; p++) {
        const plot_type_bitmap b = plot_type_picture(p);
        for (auto [x, y] : {std::pair{1, 46}, {91, 46}, {46, 1}, {46, 91}}) EXPECT_TRUE(plot_type_bit(b, x, y)) << p;
        EXPECT_EQ(set_bits(b, 0, 93, 95, 95), 0) << p;  // the ring keeps to the top-left 93 x 93
    }
    EXPECT_TRUE(plot_type_bit(plot_type_picture(3), 46, 46));  // the arrow's head at the centre
    EXPECT_TRUE(plot_type_bit(plot_type_picture(2), 46, 46));  // the arrow leaves the centre
    EXPECT_GT(set_bits(plot_type_picture(4), 30, 30, 62, 62), 60);  // the Q
    EXPECT_NE(plot_type_picture(2), plot_type_picture(3));
    EXPECT_NE(plot_type_picture(3), plot_type_picture(4));
    EXPECT_EQ(plot_type_picture(0), plot_type_bitmap{});
}

}  // namespace
