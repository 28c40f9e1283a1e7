// Shapes of on-image glyph text, computed once per character: the cell that
// holds a character, and the outline and erase mask grown from its pixels.
// Pure computation; bitmaps are one byte (0 or 1) per pixel, row after row.
#pragma once
#include <cstdint>

// Cell of a glyph table and where its characters are drawn inside it.
struct glyph_cell {
    int width;     // cell width, pixels
    int height;    // cell height, pixels
    int x0;        // x at which each character is drawn
    int baseline;  // y of the baseline
};

// The cell from the first character's left bearing, right bearing and width
// and the whole set's ascent and descent; cells 40 pixels or wider grow by
// 2 * (width / 40) in both directions and move the character in by width / 40.
glyph_cell glyph_cell_for(int left_bearing, int right_bearing, int char_width, int ascent, int descent);

// Outline and erase mask of glyph (width x height). Below 20 pixels wide both
// are the glyph grown by its 4 direct neighbours; below 40 by its 8
// neighbours; from 40 on, with r = width / 40, the erase mask reaches r pixels
// out and the outline, which leaves out the glyph itself, r + 1. Neighbours
// beyond the cell's edge are read as the nearest edge pixel.
void grow_glyph(const uint8_t* glyph, int width, int height, uint8_t* outline, uint8_t* erase);
