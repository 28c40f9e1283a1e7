#include "core/pixel_mask.h"

#include <cstdio>

#include "core/file_names.h"
#include "core/messages.h"

int pixel_mask_mode = 0;
int32_t* pixel_mask = nullptr;
int pixel_mask_width = 0;
int pixel_mask_height = 0;

void reset_pixel_mask()
{
    pixel_mask_mode = 0;
    pixel_mask = nullptr;
    pixel_mask_width = 0;
    pixel_mask_height = 0;
}

// Images cannot be read yet, so no mask can be had; the loader will read the
// file here with load_image_group and copy its values into pixel_mask.
void read_pixel_mask()
{
    report_warning("qelm: reading pixel masks is not supported yet\n");
    report_warning("Error reading pixel mask file %s\n", pixel_mask_file);
    pixel_mask_mode = 0;
}

void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        if (mask[i] != 0) data[i] = -1;
}
