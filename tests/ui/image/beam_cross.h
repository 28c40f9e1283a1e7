// The red beam-centre cross in a capture of the image window, for the window
// tests that find where the picture is by it.
#pragma once
#include <algorithm>

#include "tests/ui/viewer_window.h"

namespace beam_cross {

inline bool red(const xviewer::capture& c, int x, int y)
{
    const unsigned char* p = c.at(x, y);
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

// A window position; (-1, -1) when nothing was found.
struct point {
    int x = -1, y = -1;
    bool found() const { return x >= 0; }
    bool operator==(const point& o) const { return x == o.x && y == o.y; }
};

// Middle of the red cross; not found when none shows (or more red than a cross).
inline point cross_centre(const xviewer::capture& c)
{
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (red(c, x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                              bottom = std::max(bottom, y);
    if (right < 0 || right - left > 60 || bottom - top > 60) return point{};
    return point{(left + right) / 2, (top + bottom) / 2};
}

}  // namespace beam_cross
