#include "core/pixel_mask.h"

#include <cstdio>

#include "core/settings.h"

// Images cannot be read yet, so no mask can be had; the loader will read the
// file here with load_image_group and copy its values into pixel_mask.
void read_pixel_mask()
{
    std::fprintf(stderr, "qelm: reading pixel masks is not supported yet\n");
    std::fprintf(stderr, "Error reading pixel mask file %s\n", pixel_mask_file);
    pixel_mask_mode = 0;
}

void apply_pixel_mask(int32_t* data, const int32_t* mask, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        if (mask[i] != 0) data[i] = -1;
}
