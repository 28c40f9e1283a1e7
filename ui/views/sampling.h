// Reading the image at non-integer positions for the profile plots: three
// point samplers, and the line, circle and radial sampling with thickness and
// oversampling. No X here. Positions are image pixels, x to the right, y down.
#pragma once
#include <cstddef>
#include <cstdint>

// The value at (x, y): nearest pixel, bilinear, or 7 x 7 bicubic spline; 0
// outside the image.
double interp_nearest(int width, int height, const int32_t* data, double x, double y);
double interp_linear(int width, int height, const int32_t* data, double x, double y);
double interp_spline(int width, int height, const int32_t* data, double x, double y);

using sampler_fn = double (*)(int width, int height, const int32_t* data, double x, double y);

// The image a profile reads and how.
struct sample_source {
    const int32_t* data;  // row-major width x height values
    int width;            // pixels
    int height;           // pixels
    sampler_fn sampler;   // one of the interp_* routines
    bool plain = false;   // true: circles never use the AVX2 forms (their floats are the same)
};

// The sampler for a lineinterp setting: 0 nearest, 1 linear, 2 spline; any
// other value is reported and sampled bilinearly.
sampler_fn choose_sampler(int interp);

// Where samples go: values and their q (1/Angstrom), both holding capacity floats.
struct sample_target {
    float* values;
    float* q;
    size_t capacity;
};

// Samples on a line of length (single precision) with oversampling s >= 1.
int line_sample_count(float length, int s);

// Samples count points (count >= 2) evenly from (x0, y0) to (x1, y1), each the
// mean over the thickness across the line with oversampling s, with its q.
// Writes no more than the target's capacity.
void sample_line(const sample_source& src, const sample_target& out, int count, double x0, double y0, double x1,
                 double y1, int thickness, int s);

// Angular samples about (cx, cy) over radii r1 .. r2 (either order), each the
// mean over whole-pixel radii; q at the ring's middle radius per angle.
// Returns the number of angles N (writes min(N, capacity) of them).
int sample_circle(const sample_source& src, const sample_target& out, int sample, double cx, double cy, double r1,
                  double r2);

// Angles sample_circle takes for an outer radius.
int circle_sample_count(double outer, int sample);

// Circular averages out[0 .. rmax * sample] about (cx, cy) for radii i / sample,
// over rings of the given thickness; q of each angle goes to q (q_capacity
// floats), as sample_circle writes it; each ring counts no more angles than q holds.
void radius(const sample_source& src, int rmax, int sample, float* out, double cx, double cy, int thickness,
            float* q, size_t q_capacity);

// Scattering-vector length 4 pi sin(theta) / wavelength at image pixel (x, y)
// from the beam centre, distance, pixel size, wavelength and detector swing;
// 0 when the geometry is not positive or at the beam.
double q_at_pixel(double x, double y);
