// Display pixels back to colours: the mask analysis, the pixel-to-RGB lookup
// and the capture pixel rule on in-memory captures of every visual kind.
// gtest before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/display_settings.h"
#include "output/rgb.h"
#include "tests/output/visual_support.h"

namespace {

using namespace visual_test;

// Red and blue have 5 bits and green 6, so use_visual derives shifts of 11, 5 and 0 from these
// masks, and the channel values aligned to a byte move in steps of 8, 4 and 8.
const visual_case rgb565{"565", TrueColor, 16, 16, {0xF800, 0x07E0, 0x001F}, LSBFirst};
const visual_case rgb888{"888", TrueColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst};

// Widens the four bytes to int, so that a failed comparison prints numbers rather than characters.
// The fourth byte is 255 in every expectation below.
std::array<int, 4> rgba_of(int32_t pixel, int scale, int swap)
{
    uint8_t out[4];
    make_rgb(pixel, out, scale, swap);
    return {out[0], out[1], out[2], out[3]};
}

TEST(HighestBit, IsTheFloorOfTheBaseTwoLogarithm)
{
    // Zero has no set bit and gives -1. Negative values have the sign bit set and give 31, so the
    // value has to be examined as a bit pattern, not as a number.
    const struct {
        int32_t value;
        int bit;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {0x8410, 15}, {1 << 30, 30}, {0x7FFFFFFF, 30},
                 {-1, 31}, {INT32_MIN, 31}};
    for (const auto& c : cases) EXPECT_EQ(highest_bit(c.value), c.bit) << c.value;
}

TEST(MakeRgb, MasksGiveChannelMaximaAndScaledOrAlignedValues)
{
    // make_rgb reads its visual from globals, so the guard puts them back when the scope ends and
    // later tests start from the state found here.
    saved_visual keep;
    use_visual(rgb565);
    int r = 0, g = 0, b = 0;
    // The maxima are the full fields aligned to the top of a byte: 31 << 3 = 248 for red and blue,
    // 63 << 2 = 252 for green.
    rgb_channel_maxima(&r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{248, 252, 248}));
    // Pixel 0x8410 holds red 16, green 32 and blue 16. Aligned, each becomes 128 (16 << 3 or 32 <<
    // 2). Scaled, they are stretched so that a full field reaches 255: 128 * 255 / 248 rounds to
    // 132 and 128 * 255 / 252 to 130. With 8-bit fields both forms agree.
    const struct {
        const visual_case* visual;
        int32_t pixel;
        std::array<int, 4> scaled, unscaled;
    } cases[] = {
        {&rgb565, 0xFFFF, {255, 255, 255, 255}, {248, 252, 248, 255}},
        {&rgb565, 0x8410, {132, 130, 132, 255}, {128, 128, 128, 255}},
        {&rgb565, 0x0000, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {&rgb888, 0x123456, {18, 52, 86, 255}, {18, 52, 86, 255}},
    };
    for (const auto& c : cases) {
        use_visual(*c.visual);
        EXPECT_EQ(rgba_of(c.pixel, 1, 0), c.scaled) << c.visual->name << " " << c.pixel;
        EXPECT_EQ(rgba_of(c.pixel, 0, 0), c.unscaled) << c.visual->name << " " << c.pixel;
    }
}

TEST(MakeRgb, SwappedServerOrderIsUndoneOnlyWhenAsked)
{
    saved_visual keep;
    use_visual(rgb565);
    // Has to follow use_visual, which resets the flag to 0.
    swap_pixel_bytes = 1;
    // The swap covers the two bytes of a 16-bit pixel: 0x1F00 becomes 0x001F, full blue. With the
    // last argument 0 the pixel is taken as it stands, even though the global flag is set.
    EXPECT_EQ(rgba_of(0x1F00, 1, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(rgba_of(0x001F, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
    use_visual(rgb888);
    swap_pixel_bytes = 1;
    // Here all four bytes are reversed, so 0x56341200 becomes 0x00123456.
    EXPECT_EQ(rgba_of(0x56341200, 1, 1), (std::array<int, 4>{18, 52, 86, 255}));
}

TEST(MakeRgb, ZeroMaskReadsTheLowByteWithoutRewritingTheVisualsMasks)
{
    saved_visual keep;
    use_visual({"gray", StaticGray, 8, 8, {0, 0, 0}, LSBFirst});
    // Without masks the low byte, 0xA7, goes to all three channels and the higher bytes 0x1234 are
    // ignored.
    EXPECT_EQ(rgba_of(0x1234A7, 1, 0), (std::array<int, 4>{0xA7, 0xA7, 0xA7, 255}));
    EXPECT_EQ(red_mask, 0u);
    EXPECT_EQ(blue_mask, 0u);
    // A later visual with masks is analysed afresh.
    use_visual(rgb888);
    EXPECT_EQ(rgba_of(0x123456, 1, 0), (std::array<int, 4>{18, 52, 86, 255}));
}

colormap_entry color(unsigned long pixel, uint16_t r, uint16_t g, uint16_t b)
{
    return {pixel, r, g, b, 7, 0};
}

// The lookup is built from the fixed colours and the first ncolors table entries, each stored at
// the index given by its pixel.
TEST(ColorLookup, TableEntryBeatsFixedColourAndOneBytePixelsTouchOnly256Entries)
{
    saved_visual keep;
    use_visual({"pseudo8", PseudoColor, 8, 8, {0, 0, 0}, LSBFirst});
    for (colormap_entry& f : fixed_colors) f = color(300, 1, 1, 1);  // beyond 1-byte pixels
    // Moves one fixed colour to pixel 7, where a table entry competes with it; the other four stay
    // at 300.
    fixed_colors[0] = color(7, 0xAAAA, 0, 0);
    ncolors = 2;
    color_table[0] = color(7, 0, 0xBBBB, 0);  // same pixel as the fixed colour
    color_table[1] = color(255, 0, 0, 0xCCCC);
    // The value 9 marks every entry, so an entry that build_color_lookup leaves alone can be told
    // from one it sets to black.
    std::vector<colormap_entry> lookup(rgb_lookup_size, color(0, 9, 9, 9));
    build_color_lookup(lookup.data());
    // Red is 0 and not 0xAAAA: the table entry replaces the fixed colour whole, the channels are
    // not merged.
    EXPECT_EQ(lookup[7].red, 0);
    EXPECT_EQ(lookup[7].green, 0xBBBB);
    EXPECT_EQ(lookup[255].blue, 0xCCCC);
    EXPECT_EQ(lookup[8].red, 9);    // no colour: kept
    EXPECT_EQ(lookup[300].red, 9);  // beyond the 256 entries of 1-byte pixels

    // 2-byte pixels fill the whole lookup.
    use_visual({"pseudo16", PseudoColor, 16, 16, {0, 0, 0}, LSBFirst});
    // The same lookup is filled again. Pixel 300 now fits the pixel size, so the four fixed
    // colours left there take effect.
    build_color_lookup(lookup.data());
    EXPECT_EQ(lookup[300].red, 1);
}

TEST(ColorLookup, DirectColorFillsEachChannelByItsOwnValue)
{
    saved_visual keep;
    use_visual({"direct", DirectColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst});
    // Parks the fixed colours on pixel 0 as black, so they can't disturb the entries checked
    // below.
    for (colormap_entry& f : fixed_colors) f = color(0, 0, 0, 0);
    ncolors = 1;
    // On DirectColor the pixel is split by the masks into 0x10, 0x20 and 0x30, so this one colour
    // lands in three entries, one channel in each.
    color_table[0] = color(0x102030, 0x1111, 0x2222, 0x3333);
    std::vector<colormap_entry> lookup(rgb_lookup_size, color(0, 0, 0, 0));
    build_color_lookup(lookup.data());
    EXPECT_EQ(lookup[0x10].red, 0x1111);
    EXPECT_EQ(lookup[0x20].green, 0x2222);
    EXPECT_EQ(lookup[0x30].blue, 0x3333);
    EXPECT_EQ(lookup[0x10].green, 0);  // channels are independent
}

// One case per visual: the pixels a capture holds and the colours they must give.
struct capture_case {
    visual_case visual;
    uint32_t pixels[3];
    std::array<int, 3> colours[3];
};

TEST(CapturePixelRule, EveryVisualKindGivesItsColours)
{
    saved_visual keep;
    // Pixels 250 and 0x1234 point at cells left black. For DirectColor, 0x0301FF takes red from
    // cell 3 (64), green from cell 1 (255) and blue from cell 255 (0).
    const capture_case cases[] = {
        {{"pseudo8", PseudoColor, 8, 8, {0, 0, 0}, LSBFirst}, {1, 2, 250}, {{255, 255, 255}, {0, 128, 0}, {0, 0, 0}}},
        {{"pseudo16", PseudoColor, 16, 16, {0, 0, 0}, MSBFirst}, {3, 2, 0x1234}, {{64, 0, 0}, {0, 128, 0}, {0, 0, 0}}},
        {rgb565, {0xF800, 0x07E0, 0x8410}, {{255, 0, 0}, {0, 255, 0}, {132, 130, 132}}},
        {rgb888, {0xFF0000, 0x123456, 0xFFFFFF}, {{255, 0, 0}, {18, 52, 86}, {255, 255, 255}}},
        {{"888 swapped", TrueColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, MSBFirst},
         {0xFF0000, 0x123456, 0xFFFFFF}, {{255, 0, 0}, {18, 52, 86}, {255, 255, 255}}},
        {{"direct", DirectColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst},
         {0x010201, 0x020102, 0x0301FF}, {{255, 128, 255}, {0, 255, 0}, {64, 255, 0}}},
    };
    for (const capture_case& c : cases) {
        use_visual(c.visual);
        // Colour-mapped visuals read cells 1, 2 and 3; DirectColor reads each
        // channel's own field at its channel value.
        std::vector<colormap_entry> lookup(rgb_lookup_size, color(0, 0, 0, 0));
        // Channels are 16 bits wide and the upper byte is what comes out: 0x80FF gives 128, and
        // 0x40FF gives 64 where rounding would give 65.
        lookup[1] = color(0, 0xFFFF, 0xFFFF, 0xFFFF);
        lookup[2] = color(0, 0, 0x80FF, 0);
        lookup[3] = color(0, 0x40FF, 0, 0);
        capture cap;
        // Must come before XPutPixel, which works through the functions and layout set up here.
        // XPutPixel stores in the capture's byte order, so the MSBFirst cases check that the
        // conversion reads that order back.
        init_capture(cap, c.visual, 3, 1);
        for (int x = 0; x < 3; x++) XPutPixel(&cap.image, x, 0, c.pixels[x]);
        uint8_t rgb[9];
        ximage_row_to_rgb(&cap.image, lookup.data(), rgb, 3, 0);
        for (int x = 0; x < 3; x++)
            EXPECT_EQ((std::array<int, 3>{rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]}), c.colours[x])
                << c.visual.name << " pixel " << x;
    }
}

TEST(CapturePixelRule, IndexesBeyondTheLookupGiveBlack)
{
    saved_visual keep;
    use_visual({"pseudo24", PseudoColor, 24, 32, {0, 0, 0}, LSBFirst});
    // Every cell is white, so a black result can only come from the range check and not from the
    // table.
    std::vector<colormap_entry> lookup(rgb_lookup_size, color(0, 0xFFFF, 0xFFFF, 0xFFFF));
    uint8_t rgb[3] = {1, 1, 1};
    // An index past the end still returns 0 and writes black over the preset 1s; it isn't reported
    // as a failure.
    EXPECT_EQ(capture_pixel_rgb(0x10000, lookup.data(), rgb, true), 0);
    EXPECT_EQ((std::array<int, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(capture_pixel_rgb(-1, lookup.data(), rgb, true), 0);
    EXPECT_EQ(rgb[0], 0);
    // 0xFFFF is the last index that is looked up, hence white.
    EXPECT_EQ(capture_pixel_rgb(0xFFFF, lookup.data(), rgb, true), 0);
    EXPECT_EQ(rgb[0], 255);
}

}  // namespace
