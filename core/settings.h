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

// Image layout and conversion.
extern double iscale;        // "-iscale": intensity scale applied once per image
extern int32_t ioffset;      // "-offset": added to each value before the scale
extern int swap_bytes;       // "-swab", "-swap", "-swapbytes": swap the bytes of each 16-bit word
extern int swap_words;       // "-swaw": swap the 16-bit halves of each 32-bit word
extern int swap_dwords;      // "-swadw": swap the 32-bit halves of each 64-bit word

// CBF handling.
extern int force_minicbf;    // "-minicbf": read CBF-looking files as miniCBF
extern int slow_cbf;         // "-slowcbf", "-slow_cbf": CBF arrays decoded by CBFlib's own decoders
extern int no_qelm_cbf;      // "-noqelmcbf", "-no_qelm_cbf": never take the miniCBF fast path
extern int pilatus12m;       // "-pilatus12m", or a header naming that detector; stays set for the run

// Geometry as the user sees and fixes it (0 = not known yet).
extern double distance;      // crystal-to-detector distance, mm ("-distance")
extern double wavelength;    // X-ray wavelength, Angstrom ("-wavelength")
extern double pixelsize;     // pixel size, mm ("-pixelsize")
extern double twotheta;      // detector swing angle, degrees ("-twotheta")
extern int fix_distance;     // 1: distance is the user's, never taken from a header
extern int fix_wavelength;   // 1: wavelength is the user's
extern int fix_pixelsize;    // 1: pixel size is the user's
extern int fix_twotheta;     // 1: two-theta is the user's
extern int fix_beam_center;  // 1: beam centre is the user's ("-beam_center")
extern int fix_overload;     // 1: overload value is the user's ("-overload", QELM_SHOW_PIXELS)
extern int32_t ovf_value;    // overload threshold, counts ("-overload"); 65000 at start
extern int beam_center_known;  // 1 when the reader of the current image took the beam centre from it
extern int scan_origin_mm;   // millimetre readout origin: 1 UL, 2 UR, 3 LL, 4 LR ("-scan_origin_mm")
extern int fast_scan_mm;     // 1: millimetre readout's fast direction is horizontal ("-fast_scan_mm")
