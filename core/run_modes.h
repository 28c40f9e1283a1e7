// Run modes: what kind of run this is and how much it says. Flags hold 0 or 1.
// Set by the option parser; the start values are the ones reset_run_modes gives.
#pragma once

extern int debug;               // "-debug": trace lines naming routines and diagnostics
extern int verbose;             // "-verbose": information lines
extern int o_direct;            // "-o_direct": open images for direct I/O, page-aligned buffers
extern int parallel;            // "-parallel": heavy loops run as OpenMP regions
extern int printheader;         // "-printheader": print the header (job with "-sa", else after every load)
extern int find_peaks;          // "-find_peaks": run the peak search on the last file and exit
extern int exit_after_display;  // "-exit": end the process once the first image is shown
extern int autoload;            // "-autoload": follow the status file named by XFORMSTATUSFILE
extern char progname[1024];     // the program's invocation name, for messages

// Writes the start values of every variable above.
void reset_run_modes();
