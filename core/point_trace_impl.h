// Bresenham point tracers for lines and circles, in int coordinates, handing
// each point to put(x, y): the overlays leave out points beyond the 16-bit
// window coordinates before storing them; the circle tables store them all.
#pragma once
#include <cstdlib>

// Bresenham's line from (x0, y0) to (x1, y1), both ends included; returns the
// number of points handed on.
template <class Put>
int trace_line(int x0, int y0, int x1, int y1, Put put)
{
    int dx = x1 - x0, dy = y1 - y0;
    bool x_major = std::abs(dy) < std::abs(dx);
    int major = x_major ? std::abs(dx) : std::abs(dy);
    int minor = x_major ? std::abs(dy) : std::abs(dx);
    int step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -1 : 1;
    int error = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i <= major; i++) {
        put(x, y);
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

// Bresenham's circle of radius r about (x, y), one quadrant walked from
// offset (0, r) to (r, 0) and mirrored into the other three; returns the
// number of points handed on (one for radius 0).
template <class Put>
int trace_circle(int x, int y, int r, Put put)
{
    if (r <= 0) {
        put(x, y);
        return 1;
    }
    put(x, y + r);
    put(x, y - r);
    int n = 2;
    long dx = 0, dy = r, delta = 2 - 2L * r;
    while (dy > 0) {
        bool horizontal = delta < 0 && 2 * delta + 2 * dy <= 0;
        bool vertical = delta > 0 && 2 * delta - 2 * dx > 0;
        if (horizontal) {
            dx++;
            delta += 2 * dx + 1;
        } else if (vertical) {
            dy--;
            delta += 1 - 2 * dy;
        } else {
            dx++;
            dy--;
            delta += 2 * dx - 2 * dy + 2;
        }
        put(int(x + dx), int(y + dy));
        put(int(x - dx), int(y + dy));
        n += 2;
        if (dy != 0) {
            put(int(x + dx), int(y - dy));
            put(int(x - dx), int(y - dy));
            n += 2;
        }
    }
    return n;
}
