// Colour cells, colour schemes and the colour bar.
#pragma once

// Redraws the Control window's colour bar with its scale.
void draw_colorscale();
