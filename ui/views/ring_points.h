// Where the samples of a circle lie: the points (cx + t cos a, cy - t sin a)
// at the angles a = k 2 pi / n, rounded to float as the profile samplers take
// them. The directions come from a short polynomial rather than the C
// library's cos and sin, which would cost more than the sampling itself; a
// point whose float rounding the polynomial's error could change is worked
// out again with cos and sin, so every point is bit for bit
// float(cx + t * cos(a)), float(cy - t * sin(a)) with a = double(k) * 2 pi / n.
// No X here.
#pragma once

constexpr int ring_batch = 256;  // most angles one set of directions holds

// Whether the processor has the AVX2 and FMA instructions of the wide forms
// below and of the samplers' (which give the same floats as the plain forms).
bool wide_lanes_available();

constexpr double direction_error = 2e-16;         // directions from the polynomial, from the library's
constexpr double turned_direction_error = 5e-15;  // directions turned by ring_steps, likewise

// Directions of the angles k0 .. k0 + count - 1 of a circle of n angles.
struct ring_directions {
    int n = 0, k0 = 0, count = 0;
    bool wide = false;     // made, and to be used, with the AVX2 and FMA forms
    double error = direction_error;  // bound on how far c and s lie from the C library's
    double c[ring_batch];  // cos a
    double s[ring_batch];  // sin a
};

// Fills d for count (at most ring_batch) angles from k0 of a circle of n,
// with the wide forms when wide is true (and available).
void find_ring_directions(int n, int k0, int count, bool wide, ring_directions& d);

// The turns from the first angle of a batch to the others on a circle of n
// angles: cos and sin of j 2 pi / n for j < count (at most ring_batch).
// Turning costs a few products an angle where the polynomial costs some forty.
struct ring_steps {
    int n = 0, count = 0;
    bool wide = false;
    double c[ring_batch];
    double s[ring_batch];
};

void find_ring_steps(int n, int count, bool wide, ring_steps& steps);

// Fills d for the count (at most steps.count) angles from k0 of the circle of
// steps.n: k0's direction from the polynomial, turned by the steps. The turned
// angles are not rounded as the library's are, so d.error is
// turned_direction_error; angles outside the turn take find_ring_directions.
void turn_ring_directions(const ring_steps& steps, int k0, int count, ring_directions& d);

// The float points at radius t about (cx, cy) of every angle of d.
void ring_points(const ring_directions& d, double cx, double cy, double t, float* xs, float* ys);
