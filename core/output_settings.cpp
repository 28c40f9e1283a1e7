#include "core/output_settings.h"

int peaks_qel = 0;
int sa_crop_w = 0;
int sa_crop_h = 0;
int sa_crop_x = 0;
int sa_crop_y = 0;
int ps_level = 2;
int jpeg_quality = 75;
float jpeg_scale = 100.0f;
int tiff32 = 0;
int smv32bits = 0;

void reset_output_settings()
{
    peaks_qel = 0;
    sa_crop_w = 0;
    sa_crop_h = 0;
    sa_crop_x = 0;
    sa_crop_y = 0;
    ps_level = 2;
    jpeg_quality = 75;
    jpeg_scale = 100.0f;
    tiff32 = 0;
    smv32bits = 0;
}
