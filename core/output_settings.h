// Output: the choices of the display-less jobs and the files they write. Set
// by the option parser.
#pragma once

extern int peaks_qel;     // "-peaks_qel": the peak search also writes peaks.qel
extern int sa_crop_w;     // "-sa_crop": crop width, pixels; 0 = no crop
extern int sa_crop_h;     // "-sa_crop": crop height, pixels
extern int sa_crop_x;     // "-sa_crop": crop left column
extern int sa_crop_y;     // "-sa_crop": crop top row
extern int ps_level;      // PostScript level of saved files: 2, or 1 with "-level1"
extern int jpeg_quality;  // "-jpeg_quality": 0 worst to 100 best
extern float jpeg_scale;  // "-jpeg_scale": output scale of the conversion job, percent (100 = full size)
extern int tiff32;        // "-tiff32": TIFF output as 32-bit signed integers
extern int smv32bits;     // "-smv32bits": SMV output as 32-bit signed integers

// Writes the start values of every variable above.
void reset_output_settings();
