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

// --- Display, colour and contrast settings (read by the display pipeline) ---
extern int ncolors;             // "-ncolors": image colours in use, 1..1024 (0 asks for the most available)
extern int colorflag;           // "-colors": colour scheme, 0 Heat, 1 Gray, 2 Rainbow
extern int invert_colors;       // "-invert_colors": colour table reversed end for end
extern float alpha;             // contrast parameter of the colour table (Control slider: 0.5..7.0)
extern float colormap_power;    // exponent of the ramps' contrast curves
extern int ovf_value;           // "-overload": values at or above it are overloads
extern int unf_value;           // "-underload": values below it are underloads
extern int show_ovf;            // 1: overloads drawn in the overload colour
extern int show_unf;            // "-show_underload": underloads drawn in the underload colour
extern int weak_data;           // "-weak_data"/"-padsmooth": weak-data (padded) zoom-out display
extern int contrast_min;        // data value mapped to the first colour; -9999 = not set
extern int contrast_max;        // data value mapped to the last colour; -9999 = not set
extern int contrast_min_given;  // "-contrast_min": keep the given minimum for every image
extern int contrast_max_given;  // "-contrast_max": keep the given maximum for every image
extern int fix_contrast;        // "-fix_contrast"/"-contrast": keep the contrast range for new images
extern int oldcontrast;         // "-oldcontrast": the older automatic-contrast rule
extern int hist32bits;          // "-hist32bits": always use the general histogram binning
extern double iscale;           // "-iscale": factor applied to the values after reading
extern int ioffset;             // "-offset": offset added to the values after reading
extern int log_pixels;          // "-log": values replaced by their logarithm after reading
extern int slab_sum;            // "-slab_combine": 1 slabs summed, 0 averaged
extern int slab_thickness;      // "-slabs": number of slabs combined
extern int file_type;           // format code of the current image (2 MAR, 4/5 R-AXIS II/IV, 6 none)
