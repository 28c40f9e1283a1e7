/*
 * Holds the output settings and resets them from one snapshot of their initial values.
 */
#include "core/output_settings.h"

#include "core/start_values.h"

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

namespace {
// A new setting must be listed here too, or reset_output_settings leaves it unchanged.
const start_snapshot starts(peaks_qel, sa_crop_w, sa_crop_h, sa_crop_x, sa_crop_y, ps_level, jpeg_quality, jpeg_scale,
                            tiff32, smv32bits);
}  // namespace

void reset_output_settings()
{
    starts.restore();
}
