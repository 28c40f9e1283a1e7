// The image window's pointer readout.
#pragma once

// Draws the readout for image pixel (x, y) with its value, I/sigma and
// resolution in Angstrom; a negative resolution erases it (callers pass
// 0, 0, 0, 0.0, -1.0). Drawn on the window, never into the picture: with the
// picture in the background pixmap from glyphs, only the changed characters;
// otherwise as image strings (black on white).
void draw_pixel_readout(int x, int y, int value, double isigma, double resolution);
