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
