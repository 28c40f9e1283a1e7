// The spots along a line profile and the lattice spacing they imply, and the
// moments of a sample. No X here.
#pragma once
#include <cstdint>

// One spot of the lattice search.
struct lattice_peak {
    float x, y;        // image pixels
    double azimuth;    // radians about the beam centre
    double twotheta;   // scattering angle, radians
    int index;         // profile sample of the spot
    float isigma;      // I/sigma at the spot
    float value;       // pixel value at the spot
    int used;          // 1 once a pair at the lattice spacing holds it
};

// Lattice spacing along the line of count samples (oversampling s) from
// (x0, y0) to (x1, y1) of the image data (width x height): the angle between
// neighbouring diffracted beams times the distance in pixels; 0 when none.
// *spot_distance gets the mean image-pixel distance of neighbouring spots.
double find_lattice(const int32_t* data, int width, int height, const float* values, int count, int s, int x0,
                    int y0, int x1, int y1, float* spot_distance);

// Real-space spacing (Angstrom) of a lattice whose neighbouring spots lie
// separation pixels apart: wavelength / sin(separation * pixel size / distance);
// 0 when the geometry is not positive.
double lattice_spacing(double separation);

// The spline-refined maximum of the 9 x 9 block about (x, y), in steps of a
// quarter pixel; (x, y) and its value when nothing is found.
void refine_peak_spline(const int32_t* data, int width, int height, int x, int y, float* rx, float* ry,
                        float* value);

// Angle between two peaks' diffracted beams times the distance in pixels.
double peak_separation(const lattice_peak* peaks, int i, int j);

// Mean, average deviation, standard deviation, variance, skewness and kurtosis of n values.
void moments(const float* data, int n, float* mean, float* adev, float* sdev, float* var, float* skew,
             float* kurt);

// quick_sort comparator: larger I/sigma first.
int compare_isigma(const void* a, const void* b);
