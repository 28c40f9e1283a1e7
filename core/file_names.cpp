#include "core/file_names.h"

#include <cstdio>

char image_filename[1024] = "";
char pred_filename[1024] = "";
char pixel_mask_file[1024] = "";
char pixel_mask_dataset[1024] = "/entry/instrument/detector/detectorSpecific/pixel_mask";
char pixelmap_filename[256] = "";
char image_font_name[128] = "";
char ring_font_name[128] = "";

void reset_file_names()
{
    image_filename[0] = '\0';
    pred_filename[0] = '\0';
    pixel_mask_file[0] = '\0';
    std::snprintf(pixel_mask_dataset, sizeof pixel_mask_dataset, "%s", "/entry/instrument/detector/detectorSpecific/pixel_mask");
    pixelmap_filename[0] = '\0';
    image_font_name[0] = '\0';
    ring_font_name[0] = '\0';
}
