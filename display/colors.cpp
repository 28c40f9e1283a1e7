#include "display/colors.h"

// The colour bar arrives with the Control window; until then there is nothing to draw.
void draw_colorscale() {}
