// The display-less jobs: peak search, header printout and conversion. Each
// returns the process exit status.
#pragma once

// Output format of a conversion, chosen by the output name's suffix.
enum class output_kind { none, tiff, jpeg, smv };

// Loads image, runs the fast peak search (300 spots, spacing 6, I/sigma 5.0)
// and writes the peak files: 0, 1 when a peak file could not be written, -1
// when the image could not be loaded.
int run_peak_job(const char* image);

// Loads image and prints its header, whether the read succeeded or not;
// 0 when it was read, 1 when not.
int run_header_job(const char* image);

// Loads input and writes it to output as kind.
int run_conversion_job(const char* input, const char* output, output_kind kind);
