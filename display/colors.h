// Colour cells, colour schemes and the colour bar, as the loading core sees
// them. The X side (colormaps and cells) is in display/colors_x.h.
#pragma once

// Draws the colour bar (highest colour at the top) and its value labels into
// color_window with image_gc; nothing while the bar's window does not exist.
void draw_colorscale();
