// The image window's pointer readout.
#pragma once

// Draws the readout for image pixel (x, y) with its value, I/sigma and
// resolution in Angstrom; a negative resolution erases it (callers pass
// 0, 0, 0, 0.0, -1.0).
void draw_pixel_readout(int x, int y, int value, double isigma, double resolution);
