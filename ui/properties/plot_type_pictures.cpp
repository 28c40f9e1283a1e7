#include "ui/properties/plot_type_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int centre = 46;  // the ring fills the top-left 93 x 93 pixels
constexpr int radius = 45;  // to the middle of its 3-pixel stroke

void set_bit(plot_type_bitmap& b, int x, int y)
{
    if (x < 0 || y < 0 || x >= plot_type_side || y >= plot_type_side) return;
    b[size_t(y * plot_type_row_bytes + x / 8)] |= uint8_t(1u << (x % 8));
}

// A stroke 3 pixels wide: a 3 x 3 stamp at every step of the line.
void stroke(plot_type_bitmap& b, int x0, int y0, int x1, int y1)
{
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; i++) {
        const double t = steps ? double(i) / steps : 0.0;
        const int x = int(std::lround(x0 + t * (x1 - x0))), y = int(std::lround(y0 + t * (y1 - y0)));
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) set_bit(b, x + dx, y + dy);
    }
}

void ring(plot_type_bitmap& b, int cx, int cy, int r)
{
    for (int y = 0; y < plot_type_side; y++)
        for (int x = 0; x < plot_type_side; x++) {
            const double d = std::hypot(x - cx, y - cy);
            if (d >= r - 1.5 && d <= r + 1.5) set_bit(b, x, y);
        }
}

// An arrowhead at (x, y) whose two barbs run back along (bx1, by1) and (bx2, by2).
void head(plot_type_bitmap& b, int x, int y, int bx1, int by1, int bx2, int by2)
{
    stroke(b, x, y, x + bx1, y + by1);
    stroke(b, x, y, x + bx2, y + by2);
}

}  // namespace

plot_type_bitmap plot_type_picture(int picture)
{
    plot_type_bitmap b{};
    const int diagonal = int(std::lround(radius / std::sqrt(2.0)));
    switch (picture) {
    case 1:
        stroke(b, 9, 86, 83, 12);
        head(b, 83, 12, -16, 0, 0, 16);
        break;
    case 2:
        ring(b, centre, centre, radius);
        stroke(b, centre, centre, centre - diagonal + 2, centre - diagonal + 2);
        head(b, centre - diagonal + 2, centre - diagonal + 2, 14, 0, 0, 14);
        break;
    case 3:
        ring(b, centre, centre, radius);
        stroke(b, centre - radius, centre, centre, centre);
        head(b, centre, centre, -11, -11, -11, 11);
        break;
    case 4:
        ring(b, centre, centre, radius);
        ring(b, centre, centre - 2, 17);     // the Q's bowl
        stroke(b, centre + 6, centre + 8, centre + 18, centre + 20);  // and its tail
        stroke(b, centre + diagonal - 3, centre - diagonal + 3, centre + diagonal + 9, centre - diagonal - 9);
        head(b, centre + diagonal + 9, centre - diagonal - 9, -14, 0, 0, 14);
        break;
    default: break;
    }
    return b;
}

bool plot_type_bit(const plot_type_bitmap& bits, int x, int y)
{
    return (bits[size_t(y * plot_type_row_bytes + x / 8)] >> (x % 8)) & 1u;
}
