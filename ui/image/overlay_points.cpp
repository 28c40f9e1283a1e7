#include "ui/image/overlay_points.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/pixel_bytes.h"

int make_line_points(int x0, int y0, int x1, int y1, overlay_point* out)
{
    int dx = x1 - x0, dy = y1 - y0;
    bool x_major = std::abs(dy) < std::abs(dx);
    int major = x_major ? std::abs(dx) : std::abs(dy);
    int minor = x_major ? std::abs(dy) : std::abs(dx);
    int step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -1 : 1;
    int error = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i <= major; i++) {
        out[i] = overlay_point{int16_t(x), int16_t(y)};
        if (x_major) x += step_x;
        else y += step_y;
        if (error >= 0) {
            if (x_major) y += step_y;
            else x += step_x;
            error -= 2 * major;
        }
        error += 2 * minor;
    }
    return major + 1;
}

unsigned long restore_pixel(const overlay_picture& picture, int x, int y, unsigned long outside)
{
    int px = x - picture.xoff, py = y - picture.yoff;
    if (!picture.pixels || px < 0 || py < 0 || px >= picture.width || py >= picture.height) return outside;
    const uint8_t* at = picture.pixels + (int64_t(py) * picture.width + px) * picture.bytes_per_pixel;
    return load_display_pixel(at, picture.bytes_per_pixel, picture.swapped);
}

// The centre sits on the middle display pixel of the beam pixel's cell
// (s pixels wide): offset int(s / 2), so at scale 1 it is the beam pixel itself.
cross_shape cross_geometry(int x, int y, double s)
{
    int c = int(0.5 * s);
    int n = s > 2.0 ? 50 : int(std::nearbyint(25.0 * s));
    return cross_shape{x + c, y + c, n | 1};
}
