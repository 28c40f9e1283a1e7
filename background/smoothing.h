// The two smoothing passes that turn the spot-free image into the local
// background: a relative-gradient map of its 9 x 9 moving mean, then an
// 11 x 11 moving mean that shrinks to 3 x 3 wherever a steep pixel is near.
// Values of 0 or less are never averaged and pass through unchanged.
#pragma once
#include <cstdint>

constexpr int steep_gradient = 49;  // gradient-map values above this (per mille) are steep

// Gradient of A's 9 x 9 mean, per mille of the local level, into G (0 where
// the mean is 0 or less; all 0 when the mean's temporary cannot be had).
void gradient_map(const int32_t* A, int w, int h, int32_t* G);

// The 11 x 11 mean of A into out, or the 3 x 3 mean where the 11 x 11 window
// holds a pixel of A that is valid and steep in G.
void adaptive_smooth(const int32_t* A, int w, int h, const int32_t* G, int32_t* out);

// The column cache holds at least w columns in each of at least bands bands;
// false (with a message) when it cannot grow, and then it counts as not
// allocated.
bool ready_smoothing_cache(int w, int bands);
