// Resolution geometry: the lattice spacing d (Angstrom) that diffracts into a
// point of the detector image, for a flat detector facing the beam, one swung
// by twotheta along either image axis, and the cylindrical PILATUS 12M.
// Every routine reads the geometry settings at each call (wavelength,
// distance, pixelsize, twotheta, twotheta_axis, rotate, flip_flags,
// pilatus12m, nx, ny, the beam centre) and has no side effects; no X header.
// Lengths are image pixels. A resolution of 9999 is the beam centre itself,
// 0 an undefined one; a ring radius of 1.0e10 is a ring past 90 degrees.
#pragma once

// Resolution of the point (dx, dy) image pixels from the beam centre (point
// minus beam_x_px / beam_y_px, as displayed). 0 unless wavelength, distance
// and pixelsize are all positive.
double resolution_at(double dx, double dy);

// Radius (pixels) of the ring of resolution d on an unswung flat detector;
// 1.0e10 past 90 degrees, not a number when d is below wavelength / 2 or
// the geometry is not positive.
double ring_radius(double d);

// Resolution at radius |r| pixels on an unswung flat detector; 0 for r = 0
// or a geometry that is not positive.
double resolution_at_radius(double r);

// The ring of resolution d on a swung flat detector, relative to the beam
// centre: its centre and its extremes along x and along y. Callers use the
// centre and the absolute differences of the extremes. All 0 for d <= 0.
struct ring_ellipse_extent {
    double cx, cy;  // centre offset
    double x1, x2;  // horizontal extremes
    double y1, y2;  // vertical extremes
};
ring_ellipse_extent ring_ellipse(double d);

// Degrees to radians (through twopi).
double deg_to_rad(double deg);

// Length of the vector (a, b).
double vector_length(double a, double b);
