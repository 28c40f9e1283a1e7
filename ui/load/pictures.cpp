#include "ui/load/pictures.h"

#include <cstdlib>

namespace {

constexpr int cell = 3;  // pixels per design cell

// A solid triangle pointing right in the design cells [left, left + width) x
// [top, top + height): each row is filled from the base as far as its distance
// from the middle row allows.
bool in_right_triangle(int row, int column, int left, int top, int width, int height)
{
    if (row < top || row >= top + height || column < left || column >= left + width) return false;
    const int twice_offset = std::abs(2 * (row - top) - (height - 1));  // 0 or 1 at the middle, height - 1 at the ends
    const int reach = (width * (height - twice_offset) + height - 1) / height;
    return column - left < reach;
}

// Whether design cell (row, column) of a right-pointing (or stop) picture is set.
bool cell_set(load_picture which, int row, int column)
{
    switch (which) {
    case load_picture::movie_forwards:
    case load_picture::movie_backwards:
        // Two triangles 16 cells high, the second's base at the first's tip: columns 3 to 19.
        return in_right_triangle(row, column, 3, 3, 9, 16) || in_right_triangle(row, column, 11, 3, 9, 16);
    case load_picture::movie_stop: return row >= 4 && row < 18 && column >= 5 && column < 17;
    case load_picture::next_file:
    case load_picture::previous_file: return in_right_triangle(row, column, 3, 3, 21, 21);
    }
    return false;
}

bool mirrored(load_picture which)
{
    return which == load_picture::movie_backwards || which == load_picture::previous_file;
}

}  // namespace

int picture_size(load_picture which)
{
    return which == load_picture::next_file || which == load_picture::previous_file ? 81 : 66;
}

std::vector<unsigned char> picture_bits(load_picture which)
{
    const int size = picture_size(which), cells = size / cell, row_bytes = (size + 7) / 8;
    std::vector<unsigned char> bits(size_t(row_bytes * size), 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const int column = mirrored(which) ? cells - 1 - x / cell : x / cell;
            if (cell_set(which, y / cell, column)) bits[size_t(y * row_bytes + x / 8)] |= (unsigned char)(1u << (x % 8));
        }
    return bits;
}
