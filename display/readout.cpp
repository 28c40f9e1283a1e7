#include "display/readout.h"

// The image window arrives with the display pipeline; until then there is no readout.
void draw_pixel_readout(int, int, int, double, double) {}
