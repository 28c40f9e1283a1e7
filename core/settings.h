// Settings: the program's module-level configuration, written by the option
// parser (and later by the windows and the socket), read everywhere else.
#pragma once
#include <cstdint>

extern int debug;            // "-debug": trace lines naming routines and diagnostics
extern int verbose;          // "-verbose": information lines
extern int o_direct;         // "-o_direct": open images for direct I/O, page-aligned buffers
extern int standalone_mode;  // 1 in the display-less jobs: messages go to stderr only
extern int parallel;         // "-parallel": heavy loops run as OpenMP regions
extern int nx;               // current image width in pixels ("-nx" for raw data)
extern int ny;               // current image height in pixels ("-ny" for raw data)
extern char progname[1024];  // the program's invocation name, for messages

// --- Display settings read by the zoom-out filters ---
extern int ovf_value;    // overload value in counts: a pixel at or above it is overloaded (default 65000)
extern int show_ovf;     // 1 while overloaded pixels are highlighted (default 1)
extern int smooth_mode;  // zoom-out smoothing: 0 off, 25/50 below scale 0.25/0.5, 100 small spots (default 50)
extern int weak_data;    // 1: the weak-data (padded smoothing) display is on (default 0)

// --- Per-image value limits, set by the after-load pass ---
extern int minval;        // validity threshold in counts: values above it are valid data
extern int data_min;      // smallest value of the current image, counts (every pixel)
extern int data_max;      // largest value of the current image, counts
extern float image_mean;  // mean of all pixels of the current image, counts
