// The Save window's text renderings: the image's or a region's values, the
// last profile and a histogram, each written to an open stream. Every writer
// returns 0, or -1 when the stream reports an error (ferror or a failed flush).
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/image.h"

// width x height values, row after row, each as "%d " and a line end per row.
int write_values_text(FILE* out, const int32_t* values, int width, int height);

// The record's values (total_pixels_x by total_pixels_y) as text, then a flush.
int write_ascii_image(FILE* out, const image_record& record);

// The last profile, as the profile views leave it.
struct profile_text {
    int npoints;          // values held in values
    int x0, y0;           // line start, or the centre
    int x1, y1;           // line end, or the radius and 0
    int linewidth;        // thickness, pixels
    int interp;           // oversampling: 1, 2, 4 or 8
    const float* values;  // npoints samples; may be null when npoints is 0
};

// Header lines for the profile tool rb_mode (4 line; 0, 1 circle; 3 radial
// average), then "%d %f" per value. Another rb_mode writes nothing and
// returns 1 after "Bad rb_mode: %d\n" on stderr.
int write_profile_text(FILE* out, const char* image_name, int rb_mode, const profile_text& profile);

// Bins 0 up to the last non-empty bin before the first -1 (at most 65535) of
// a 65537-bin histogram as "%d %d": the value the bin stands for and its
// count. bins null, or bin 0 at -1, is a histogram never filled: the two
// header lines alone. A factor of 0 (no binning to invert) writes bin numbers.
int write_histogram_text(FILE* out, const char* image_name, const int32_t* bins, double offset, double factor);
