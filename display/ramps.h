// Placeholder until the colour-ramp routines arrive: only the TrueColor pixel
// rule that the colour set-up needs.
#pragma once
#include "display/state.h"

// Sets entry's pixel from its red, green and blue through the visual's masks
// and shifts. Returns 1.
int truecolor_pixel(colormap_entry* entry);
