// Shells of integer radius about a beam centre: the clipped mean of each
// shell's pixels and the images filled from those means. A pixel (x, y)
// lies in shell trunc(sqrt(dx^2 + dy^2) + 0.5), dx = cx - x, dy = cy - y;
// every pixel's shell must be at most max_shell_radius.
#pragma once
#include <cmath>
#include <cstdint>

constexpr int max_shell_radius = 8192;  // MAX_RAD: the largest radial shell

// The shell of a pixel dx, dy from the centre.
inline int64_t shell_of(int64_t dx, int64_t dy) { return int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5); }

// The shell at squared distance d2 of a pixel one step along a row from a
// pixel of shell s. shell_of gives n exactly when n^2 - n < d2 <= n^2 + n
// (for shells below 2^20 the root's rounding never crosses those bounds), and
// one step moves the distance, and so the rounded distance, by one at most.
inline int64_t step_shell(int64_t s, int64_t d2)
{
    const int64_t s2 = s * s;
    return s + (d2 > s2 + s) - (s > 0 && d2 <= s2 - s);  // branch-free: shells change every pixel or two
}

// Every pixel's shell, row-major, in room from allocate_image_memory (free()
// releases it); null when the room cannot be had.
uint16_t* radial_shell_map(int w, int h, int64_t cx, int64_t cy);

// The clipped mean of each shell of the image B (pixels above 0 only), whose
// pixels' shells shell_map gives, into final_mean[0..max_shell_radius]: mean
// and sigma, the mean of the values up to mean + 8 sigma and their sigma,
// then the mean of the values within 2 of those sigmas of it. Sums in double
// precision, each shell's in row order. False when the work's room cannot
// be had (final_mean then unwritten).
bool clipped_shell_means(const int32_t* B, const uint16_t* shell_map, int w, int h, double* final_mean);

// The same, with the shells about (cx, cy) mapped here.
bool radial_shell_means(const int32_t* B, int w, int h, int64_t cx, int64_t cy, double* final_mean);

// The radial background final_mean applied to src into dst: mode 0 the
// background itself (rounded, halves to even), 9 src minus fraction times it
// (0 where src is 0 or less), 10 src divided by it relative to its mean over
// the image, blended by fraction (src where it is 0).
void apply_radial(const double* final_mean, const uint16_t* shell_map, const int32_t* src, int w, int h,
                  int32_t* dst, int mode, double fraction);
