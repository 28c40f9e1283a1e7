// The display-less jobs of core: header printout and conversion (the peak
// job is peaks/peak_job.h). Each returns the process exit status.
#pragma once

// Output format of a conversion, chosen by the output name's suffix.
enum class output_kind { none, tiff, jpeg, smv };

// Loads image and prints its header, whether the read succeeded or not;
// 0 when it was read, 1 when not.
int run_header_job(const char* image);

// Loads input and writes it to output as kind.
int run_conversion_job(const char* input, const char* output, output_kind kind);
