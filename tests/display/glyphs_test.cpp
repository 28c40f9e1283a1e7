// Glyph cells and grown shapes without a server; glyph text drawn into a
// window of the server of $DISPLAY and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/glyph_shapes.h"
#include "display/glyphs.h"
#include "tests/display/x_support.h"

namespace {

TEST(GlyphCell, SizeBaselineAndWideCellGrowth)
{
    glyph_cell narrow = glyph_cell_for(0, 8, 9, 12, 3);
    EXPECT_EQ(narrow.width, 11);  // max(8 - 0, 9) + 2
    EXPECT_EQ(narrow.height, 17);
    EXPECT_EQ(narrow.x0, 1);
    EXPECT_EQ(narrow.baseline, 13);
    glyph_cell left = glyph_cell_for(-2, 8, 9, 12, 3);
    EXPECT_EQ(left.x0, 3);
    EXPECT_EQ(left.width, 13);  // max(10, 11) + 2
    // First computed 80 wide: grows by 4, the character moves 2 right and down.
    glyph_cell wide = glyph_cell_for(0, 78, 70, 60, 18);
    EXPECT_EQ(wide.width, 84);
    EXPECT_EQ(wide.height, 84);
    EXPECT_EQ(wide.x0, 3);
    EXPECT_EQ(wide.baseline, 63);
}

// One set pixel in the middle of a cell, grown by each rule.
std::vector<uint8_t> grown(int w, int h, int x, int y, bool outline)
{
    std::vector<uint8_t> g(size_t(w) * h, 0), o(g.size()), e(g.size());
    g[size_t(y) * w + x] = 1;
    grow_glyph(g.data(), w, h, o.data(), e.data());
    return outline ? o : e;
}
int set_at(const std::vector<uint8_t>& b, int w, int x, int y) { return b[size_t(y) * w + x]; }
int count(const std::vector<uint8_t>& b)
{
    int n = 0;
    for (uint8_t v : b) n += v;
    return n;
}

TEST(GlyphShapes, GrowthByCellWidth)
{
    // Below 20: the four direct neighbours.
    std::vector<uint8_t> o19 = grown(19, 19, 9, 9, true);
    EXPECT_EQ(count(o19), 5);
    EXPECT_EQ(set_at(o19, 19, 9, 8), 1);
    EXPECT_EQ(set_at(o19, 19, 8, 8), 0);
    EXPECT_EQ(grown(19, 19, 9, 9, false), o19);
    // 20 to 39: all eight neighbours.
    EXPECT_EQ(count(grown(25, 19, 9, 9, true)), 9);
    // 84 wide (r = 2): erase reaches 2 out, the outline 3 out without the pixel itself.
    std::vector<uint8_t> e84 = grown(84, 30, 40, 15, false), o84 = grown(84, 30, 40, 15, true);
    EXPECT_EQ(count(e84), 25);
    EXPECT_EQ(count(o84), 48);
    EXPECT_EQ(set_at(o84, 84, 40, 15), 0);
    EXPECT_EQ(set_at(o84, 84, 43, 12), 1);
    EXPECT_EQ(set_at(o84, 84, 44, 15), 0);
}

TEST(GlyphShapes, EdgePixelsReadBeyondTheCellAsTheEdge)
{
    // A set pixel on the left edge: the column beyond reads as it, so the edge
    // pixel's neighbours along the edge are set and nothing wraps.
    std::vector<uint8_t> o = grown(10, 10, 0, 5, true);
    EXPECT_EQ(count(o), 4);  // itself, right, above, below
    EXPECT_EQ(set_at(o, 10, 9, 5), 0);
}

class XGlyphs : public xtest::session {
protected:
    Window win = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    unsigned long background = 0;  // a colour of neither end of the table

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped()) return;
        init_fixed_colors();
        fill_color_table(16);
        background = pred_color_full;
        win = make_window(200, 80);
        gc = XCreateGC(d, win, 0, nullptr);
        font = XLoadQueryFont(d, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
        ASSERT_NE(font, nullptr);
        make_glyph_pixmaps(d, win, "A0123456789-:MmPixelsI.,[]", image_glyphs, font);
        clear();
    }
    void TearDown() override
    {
        if (d) {
            free_glyph_pixmaps(d, image_glyphs);
            if (font) XFreeFont(d, font);
        }
        session::TearDown();
    }
    void clear()
    {
        XSetForeground(d, gc, background);
        XFillRectangle(d, win, gc, 0, 0, 200, 80);
    }
    std::vector<unsigned long> bits_of(Pixmap pm, int w, int h) { return read_back(pm, 0, 0, w, h); }
};

// "1" shows in the last colour where the font draws it and in the first colour
// around it; erasing paints the grown shape in the GC's colour.
TEST_F(XGlyphs, CharacterOverItsOutlineThenErased)
{
    const glyph_pixmap& one = image_glyphs[int('1')];
    int w = one.cell_width, h = one.cell_height;
    ASSERT_NE(one.glyph, 0u);
    std::vector<unsigned long> g = bits_of(one.glyph, w, h), o = bits_of(one.outline, w, h);
    draw_glyph_text(d, win, gc, 20, 20, "1", 1, image_glyphs, font, 1);
    std::vector<unsigned long> shown = read_back(win, 20, 20, w, h);
    unsigned long low = color_table[0].pixel, high = color_table[15].pixel;
    int glyph_pixels = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        unsigned long want = g[i] ? high : o[i] ? low : background;
        ASSERT_EQ(shown[i], want) << i % w << "," << i / w;
        glyph_pixels += g[i] != 0;
    }
    EXPECT_GT(glyph_pixels, 5);

    XSetForeground(d, gc, background);
    draw_glyph_text(d, win, gc, 20, 20, "1", 1, image_glyphs, font, 0);
    for (unsigned long p : read_back(win, 0, 0, 200, 80)) ASSERT_EQ(p, background);
}

// "^" moves half a cell; "A" gets the built-in ring (dot in the last colour
// 7 pixels above the cell); a character outside the set draws nothing.
TEST_F(XGlyphs, HalfSpaceRingAndUnknownCharacter)
{
    draw_glyph_text(d, win, gc, 10, 30, "^A", 2, image_glyphs, font, 1);
    int advance = glyph_metrics.advance;
    XCharStruct a = font->per_char ? font->per_char['A' - font->min_char_or_byte2] : font->max_bounds;
    int ring_x = 10 + advance / 2 + (a.rbearing + a.lbearing) / 2 - 3;
    EXPECT_EQ(pixel_at(win, ring_x + 3, 30 - 7 + 3), color_table[15].pixel);  // the ring's dot
    EXPECT_EQ(pixel_at(win, ring_x + 2, 30 - 7 + 2), color_table[0].pixel);   // the ring itself
    std::vector<unsigned long> before_a = read_back(win, 10, 30, advance / 2, image_glyphs[0].cell_height);
    for (unsigned long p : before_a) EXPECT_EQ(p, background);

    clear();
    draw_glyph_text(d, win, gc, 10, 30, "#", 1, image_glyphs, font, 1);
    for (unsigned long p : read_back(win, 0, 0, 200, 80)) ASSERT_EQ(p, background);
}

// While picture and overlays are redrawn into one part of the image area,
// text reaches only that part, drawn or erased, and the GC keeps its clip to
// it afterwards: a mask of its own replaces the GC's clip for each glyph.
TEST_F(XGlyphs, TextStaysInsideTheBoundsOfARedrawnPart)
{
    draw_glyph_text(d, win, gc, 20, 20, "8888", 4, image_glyphs, font, 1);
    const std::vector<unsigned long> whole = read_back(win, 0, 0, 200, 80);
    const int w = image_glyphs[int('8')].cell_width;
    const area_rect part = {20 + w, 0, w + 3, 80};  // the second glyph and a bit of the third
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode ? "drawn" : "erased");
        clear();
        XRectangle clip = {short(part.x), short(part.y), (unsigned short)part.width, (unsigned short)part.height};
        XSetClipRectangles(d, gc, 0, 0, &clip, 1, Unsorted);
        overlay_bounds = part;
        if (mode == 0) XSetForeground(d, gc, color_table[0].pixel);
        draw_glyph_text(d, win, gc, 20, 20, "8888", 4, image_glyphs, font, mode);
        const std::vector<unsigned long> text = read_back(win, 0, 0, 200, 80);
        XSetForeground(d, gc, pred_color_partial);
        XFillRectangle(d, win, gc, 0, 0, 200, 80);  // still clipped to the part
        overlay_bounds = {0, 0, 0, 0};
        XSetClipMask(d, gc, None);
        const std::vector<unsigned long> filled = read_back(win, 0, 0, 200, 80);
        int changed = 0;
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 200; x++) {
                const size_t i = size_t(y) * 200 + x;
                if (x < part.x || x >= part.x + part.width) {
                    ASSERT_EQ(text[i], background) << x << "," << y;
                    ASSERT_EQ(filled[i], background) << x << "," << y;
                    continue;
                }
                if (mode == 1) {
                    ASSERT_EQ(text[i], whole[i]) << x << "," << y;
                }
                changed += text[i] != background;
                ASSERT_EQ(filled[i], pred_color_partial) << x << "," << y;
            }
        EXPECT_GT(changed, 10);
    }
}

// The server grows the outline and erase mask from the drawn character; they
// equal the growth rules applied to the character's own pixels, for cells
// below 20, below 40 and from 40 pixels wide (a reach of 1 and of 3).
TEST_F(XGlyphs, ServerGrownShapesFollowTheGrowthRules)
{
    const char* names[] = {"-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1",
                           "-*-lucidatypewriter-bold-r-*-*-*-240-75-75-*-*-iso8859-1",
                           "-*-lucidatypewriter-bold-r-*-*-*-960-75-75-*-*-iso8859-1",
                           "-*-lucidatypewriter-bold-r-*-*-*-2000-75-75-*-*-iso8859-1"};
    bool widths_seen[3] = {false, false, false};
    for (const char* name : names) {
        XFontStruct* f = XLoadQueryFont(d, name);
        if (!f) continue;
        glyph_pixmap table[glyph_table_size] = {};
        ASSERT_EQ(make_glyph_pixmaps(d, win, "A0-.", table, f), 0);
        int w = table[0].cell_width, h = table[0].cell_height;
        widths_seen[w < 20 ? 0 : w < 40 ? 1 : 2] = true;
        for (char c : std::string("A0-.")) {
            const glyph_pixmap& e = table[static_cast<unsigned char>(c)];
            std::vector<uint8_t> g(size_t(w) * h), outline(g.size()), erase(g.size());
            std::vector<unsigned long> drawn = bits_of(e.glyph, w, h);
            for (size_t i = 0; i < g.size(); i++) g[i] = drawn[i] ? 1 : 0;
            grow_glyph(g.data(), w, h, outline.data(), erase.data());
            std::vector<unsigned long> o = bits_of(e.outline, w, h), m = bits_of(e.erase_mask, w, h);
            for (size_t i = 0; i < g.size(); i++) {
                ASSERT_EQ(o[i] != 0, outline[i] != 0) << name << " '" << c << "' outline at " << i % w << "," << i / w;
                ASSERT_EQ(m[i] != 0, erase[i] != 0) << name << " '" << c << "' erase at " << i % w << "," << i / w;
            }
        }
        free_glyph_pixmaps(d, table);
        XFreeFont(d, f);
    }
    EXPECT_TRUE(widths_seen[0]);
    EXPECT_TRUE(widths_seen[2]) << "no font of a cell 40 pixels wide on this server";
}

}  // namespace
