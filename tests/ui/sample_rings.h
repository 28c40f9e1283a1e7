// What only the drawn sample image (samples/sample.img) shows in the
// 1800-pixel image window at its fit scale 1800 / 512: the beam stop is the
// lowest colour (white), the first powder ring (70 pixels out) darker than the
// background between the rings (95 pixels out), across and down. The empty
// window is white all over, and a smooth picture has no such ring both ways.
#pragma once
#include "tests/ui/viewer_window.h"

namespace xviewer {
inline bool sample_rings_shown(const capture& c)
{
    const double scale = 1800.0 / 512, beam_x = 263.5, beam_y = 249.0;
    auto gray = [&](double px, double py) { return c.gray(int(px * scale), int(py * scale)); };
    if (!c.inside(1799, 1799)) return false;
    return gray(beam_x, beam_y) > 230 && gray(beam_x, beam_y - 70) + 60 < gray(beam_x, beam_y - 95) &&
           gray(beam_x - 70, beam_y) + 60 < gray(beam_x - 95, beam_y);
}
}  // namespace xviewer
