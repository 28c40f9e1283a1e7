// The ice-ring filter: flags the whole-pixel radii about the beam centre that
// lie near a sharp step of the image's radial profile.
#pragma once
#include <cstdint>

// Refills ice_ring_radii (peaks/state.h) for the image of nx x ny pixels
// about beam_x_px, beam_y_px: all clear, then 1 for the 21 radii about the
// middle of every run of three outlying profile gradients. Writes warnings
// on stderr for a beam centre too far off, and with debug its tables on stdout.
void find_ice_rings(const int32_t* data, int nx, int ny);
