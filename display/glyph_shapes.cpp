/*
 * Works out how large a character's bitmap cell must be and grows the character's pixels into an
 * outline and an erase mask. The two parts depend on each other: the cell leaves a margin for the
 * growth, and the growth radius is derived again from the cell's width. Narrow cells use a
 * neighbour test, wide ones stamp squares.
 */
#include "display/glyph_shapes.h"

#include <algorithm>
#include <vector>

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Whether glyph has a set pixel at (x, y) or among its neighbours (4 or 8),
// reading outside the cell as the nearest edge pixel.
bool near_set(const uint8_t* g, int w, int h, int x, int y, bool diagonals)
{
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            if (!diagonals && dx != 0 && dy != 0) continue;
            if (g[clamp(y + dy, 0, h - 1) * w + clamp(x + dx, 0, w - 1)]) return true;
        }
    return false;
}

// Sets every pixel within r columns and r rows of (x, y), inside the cell, in out.
void mark_square(uint8_t* out, int w, int h, int x, int y, int r)
{
    for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); yy++)
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); xx++) out[yy * w + xx] = 1;
}

void grow_wide(const uint8_t* g, int w, int h, int r, uint8_t* outline, uint8_t* erase)
{
    std::vector<uint8_t> reach(size_t(w) * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (g[y * w + x]) mark_square(erase, w, h, x, y, r);
            // Testing the neighbours first adds one pixel to the radius r of the square. At width
            // 80, r is 2, so erase reaches 2 pixels out and the outline 3.
            if (near_set(g, w, h, x, y, true)) mark_square(reach.data(), w, h, x, y, r);
        }
    for (size_t i = 0; i < reach.size(); i++) outline[i] = reach[i] && !g[i];
}

}  // namespace

glyph_cell glyph_cell_for(int lb, int rb, int wd, int ascent, int descent)
{
    glyph_cell c;
    c.x0 = 1;
    if (lb < 0) {
        // With a left bearing of -2 the origin moves to 3, so the ink starts at column 1, and the
        // advance width grows by the same 2.
        c.x0 = 1 - lb;
        wd -= lb;
    }
    c.width = std::max(rb - lb, wd) + 2;
    c.height = ascent + descent + 2;
    c.baseline = ascent + 1;
    if (c.width >= 40) {
        int m = c.width / 40;
        c.height += 2 * m;
        c.width += 2 * m;
        // Taken from the width after growth, the same value grow_glyph divides by 40. A cell of
        // 100 becomes 104 and shifts by 2.
        int shift = c.width / 40;
        c.x0 += shift;
        c.baseline += shift;
    }
    return c;
}

void grow_glyph(const uint8_t* g, int w, int h, uint8_t* outline, uint8_t* erase)
{
    if (w <= 0 || h <= 0) return;
    // Both masks are cleared first because mark_square only sets pixels. They must not overlap g,
    // which is still read while they are written.
    std::fill(outline, outline + size_t(w) * h, 0);
    std::fill(erase, erase + size_t(w) * h, 0);
    if (w >= 40) {
        grow_wide(g, w, h, w / 40, outline, erase);
        return;
    }
    bool diagonals = w >= 20;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) outline[y * w + x] = erase[y * w + x] = near_set(g, w, h, x, y, diagonals);
}
