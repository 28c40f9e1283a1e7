// The TIFF and JPEG writers as the program reaches them: modules loaded with
// libtiff or libjpeg on the first picture of that format, so that a job that
// writes none maps neither library. The TIFF writers share their module with
// the TIFF reader.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "core/output_file.h"
#include "display/state.h"

// The routines of output/tiff_write.h.
struct tiff_writer_entries {
    int (*write_rgb)(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                     existing_output rule);
    int (*write_8bit)(const uint8_t* data, int width, int height, const char* path, existing_output rule);
    int (*write_raw)(const int32_t* data, int width, int height, const char* path, existing_output rule);
};

// The routines of output/jpeg_write.h.
struct jpeg_writer_entries {
    int (*write_rgb)(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                     existing_output rule);
    int (*write_8bit)(const uint8_t* data, int width, int height, const char* path, existing_output rule);
};

// Each writer's entry points, its module loaded on first use; null, after
// saying why, when it can not be loaded.
const tiff_writer_entries* tiff_writer_module();
const jpeg_writer_entries* jpeg_writer_module();

// The captured image (its whole width and height) through the TIFF (tiff
// true) or JPEG colour writer. 1, or -1 after saying why, the writer's module
// missing too.
int write_captured_picture(bool tiff, XImage* image, const colormap_entry* lookup, const char* path,
                           existing_output rule);
