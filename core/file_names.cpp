/*
 * Holds the file and font names in fixed buffers and restores their start contents through one
 * snapshot, defined after them.
 */
#include "core/file_names.h"

#include "core/start_values.h"

char image_filename[1024] = "";
char pred_filename[1024] = "";
char pixel_mask_file[1024] = "";
char pixel_mask_dataset[1024] = "/entry/instrument/detector/detectorSpecific/pixel_mask";
char pixelmap_filename[256] = "";
char image_font_name[128] = "";
char ring_font_name[128] = "";

namespace {
// pixel_mask_dataset is passed directly, not through zero_start, because it starts with a text
// that a reset must bring back.
const start_snapshot starts(zero_start(image_filename), zero_start(pred_filename), zero_start(pixel_mask_file),
                            pixel_mask_dataset, zero_start(pixelmap_filename), zero_start(image_font_name),
                            zero_start(ring_font_name));
}  // namespace

void reset_file_names()
{
    starts.restore();
}
