#include "peaks/box_centroid.h"

#include <algorithm>
#include <cmath>

#include "core/float_to_int.h"


namespace {

// Centre of mass of the values in the box of half sizes hw, hh about (x, y);
// false (outputs untouched) when the values in the image sum to 0.
bool mass_centre(const int32_t* data, int width, int height, int x, int y, int hw, int hh, double& cx, double& cy)
{
    int64_t s = 0;
    double sx = 0.0, sy = 0.0;
    // 64-bit bounds: a centre held at the int range's ends stays in range.
    const int64_t x0 = std::max<int64_t>(int64_t(x) - hw, 0), x1 = std::min<int64_t>(int64_t(x) + hw, width - 1);
    const int64_t y0 = std::max<int64_t>(int64_t(y) - hh, 0), y1 = std::min<int64_t>(int64_t(y) + hh, height - 1);
    for (int64_t j = y0; j <= y1; j++) {
        const int32_t* row = data + size_t(j) * width;
        for (int64_t i = x0; i <= x1; i++) {
            s += row[i];
            sx += double(i) * row[i];
            sy += double(j) * row[i];
        }
    }
    if (s == 0) return false;
    cx = sx / double(s);
    cy = sy / double(s);
    return true;
}

// rint of a centre of mass as an int; a centre beyond the int range (a sum
// near 0 can throw it there) is held at the range's ends, and NaN gives 0.
int nearest(double v) { return round_even_to_int(v); }

}  // namespace

void box_centroid(const int32_t* data, int width, int height, int x, int y, double* cx, double* cy, int box_w,
                  int box_h)
{
    const int hw = box_w / 2, hh = box_h / 2;
    double mx = x, my = y;
    if (mass_centre(data, width, height, x, y, hw, hh, mx, my) && (nearest(mx) != x || nearest(my) != y)) {
        const int rx = nearest(mx), ry = nearest(my);
        mx = rx;
        my = ry;
        mass_centre(data, width, height, rx, ry, hw, hh, mx, my);
    }
    *cx = mx;
    *cy = my;
}

void find_local_max(const int32_t* data, int width, int height, int x, int y, int* out_x, int* out_y)
{
    double best = -10000.0, sx = x, sy = y;
    int members = 1;
    for (int j = y - 3; j <= y + 3; j++)
        for (int i = x - 3; i <= x + 3; i++) {
            if (i < 0 || j < 0 || i >= width || j >= height) continue;
            double v = data[size_t(j) * size_t(width) + size_t(i)];
            if (v > best) best = v, sx = i, sy = j, members = 1;
            else if (v == best) sx += i, sy += j, members++;
        }
    *out_x = members > 1 ? int(sx / members + 0.5) : int(sx);
    *out_y = members > 1 ? int(sy / members + 0.5) : int(sy);
}
