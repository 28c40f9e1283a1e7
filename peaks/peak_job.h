// The display-less "-find_peaks" job.
#pragma once

// Loads image, runs the fast peak search (300 spots, spacing 6, I/sigma 5.0)
// and writes the peak files: 0, 1 when a peak file could not be written, -1
// when the image could not be loaded.
int run_peak_job(const char* image);
