// The conversion job's TIFF and JPEG branch: the loaded image through the
// colour table into an 8-bit picture (or its raw values with "-tiff32"),
// scaled by "-jpeg_scale" and cropped by "-sa_crop".
#pragma once

// Writes main_image, just read from input_path, to output_path: a JPEG when
// jpeg is true, else a TIFF. An existing output_path is refused. Returns the job's exit status:
// 0 once written; 1 when the output exists, the crop lies outside the image,
// the output scale would leave fewer than 8 pixels on a side or the writer fails; -1 for an image without pixels or memory that cannot be had.
int convert_to_picture(const char* input_path, const char* output_path, bool jpeg);

// The "-sa" job to TIFF or JPEG: loads input_path (-1 when it cannot), then
// convert_to_picture.
int run_picture_job(const char* input_path, const char* output_path, bool jpeg);
