// The four Plot Type pictures of the Properties window, drawn here: one-bit
// bitmaps of 96 x 96 pixels, rows of 12 bytes, least significant bit
// leftmost, a set bit drawn in the foreground.
#pragma once
#include <array>
#include <cstdint>

constexpr int plot_type_side = 96;                                 // pixels across and down
constexpr int plot_type_row_bytes = plot_type_side / 8;            // bytes per bitmap row
using plot_type_bitmap = std::array<uint8_t, plot_type_row_bytes * plot_type_side>;

// Picture 1 to 4: the line tool, the circle about the press, the circle
// through the press, the radial average (a Q in the circle).
plot_type_bitmap plot_type_picture(int picture);

// Whether pixel (x, y) of the bitmap is set.
bool plot_type_bit(const plot_type_bitmap& bits, int x, int y);
