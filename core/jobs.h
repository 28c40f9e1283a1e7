// The display-less jobs of core: header printout and conversion to SMV (the
// peak job is peaks/peak_job.h, the TIFF and JPEG conversion
// output/convert_picture.h). Each returns the process exit status.
#pragma once

// Output format of a conversion, chosen by the output name's suffix.
enum class output_kind { none, tiff, jpeg, smv };

// Loads image and prints its header, whether the read succeeded or not;
// 0 when it was read, 1 when not.
int run_header_job(const char* image);

// The first step of every conversion: loads input into main_image; 0, or -1
// after saying so. From here on a file-size limit fails the write instead of
// ending the process.
int load_conversion_input(const char* input);

// Loads input and writes it to output as an SMV image.
int run_conversion_job(const char* input, const char* output);
