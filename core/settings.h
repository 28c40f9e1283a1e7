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

// Geometry and its Fix flags: a fixed value is never replaced by a header value.
extern double distance;         // "-distance": crystal-to-detector distance, mm (0 = not known)
extern double wavelength;       // "-wavelength": wavelength, Angstrom (0 = not known)
extern double pixelsize;        // "-pixelsize": pixel size, mm (0 = not known)
extern int fix_distance;        // 1: distance fixed by the user
extern int fix_wavelength;      // 1: wavelength fixed by the user
extern int fix_pixelsize;       // 1: pixel size fixed by the user
extern int fix_beam_center;     // 1: beam centre fixed by the user
extern int fix_overload;        // 1: overload value fixed by the user
extern double beam_x_px;        // beam centre x, image pixels (0-based, x to the right)
extern double beam_y_px;        // beam centre y, image pixels (0-based, y downwards)
extern int ovf_value;           // "-overload": overload threshold, counts

// Raw-data byte order, applied to slab data as read.
extern int swap_bytes;          // "-swab": swap the two bytes of every 16-bit word
extern int swap_words;          // "-swaw": swap the 16-bit halves of every 32-bit word
extern int swap_dwords;         // "-swadw": swap the 32-bit halves of every 64-bit word
extern double iscale;           // "-iscale": intensity scale
extern int ioffset;             // "-offset": intensity offset, counts

// Slabs of multi-slab files.
extern int total_slabs;         // number of slabs in the current file (set by the readers)
extern int current_slab;        // "-slab" - 1: first slab shown, 0-based
extern int slab_thickness;      // "-slabs": number of consecutive slabs combined
extern int slab_sum;            // "-slab_combine": 1 Sum, 0 Avg

// HDF5 input.
extern int dectris_kludge;           // "-dectris_kludge": convert unsigned 16-bit data as signed
extern int no_dectris_kludge;        // "-no_dectris_kludge": never convert unsigned 16-bit as signed
extern int pixel_mask_mode;          // 0 no mask, 2 while the mask file is read, 1 mask loaded
extern char pixel_mask_dataset[1024];// "-pixel_mask_dataset": HDF5 path of the mask dataset
extern char pixelmap_filename[256];  // "-pixelmap": the pixel-map file named
extern int pixelmap_type;            // format code of the pixel-map file (20 = HDF5), 0 = none
extern int info_dataset_chosen;      // 1 while reloading the dataset chosen in the Info window
