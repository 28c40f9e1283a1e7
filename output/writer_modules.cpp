/*
 * Hands out the writers' entry points and sends a captured picture to one of them. Each accessor
 * gives module_entries a weak table's address and the place that names its module. Writers are
 * called only through the returned pointers, so linking needs neither of them.
 */
#include "output/writer_modules.h"

#include "core/modules.h"

// Defined by output/tiff_write.cpp and output/jpeg_write.cpp, in the modules
// or in a program that carries them.
extern "C" const tiff_writer_entries qelm_tiff_writer_entries __attribute__((weak));
// Weak, so a program without the definition still links and the address is then null.
extern "C" const jpeg_writer_entries qelm_jpeg_writer_entries __attribute__((weak));

namespace {
module_place tiff_writer_place{"tiff.so", "qelm_tiff_writer_entries", "the TIFF writer", nullptr};
module_place jpeg_writer_place{"jpeg.so", "qelm_jpeg_writer_entries", "the JPEG writer", nullptr};
}  // namespace

const tiff_writer_entries* tiff_writer_module()
{
    return static_cast<const tiff_writer_entries*>(module_entries(&qelm_tiff_writer_entries, tiff_writer_place));
}

const jpeg_writer_entries* jpeg_writer_module()
{
    return static_cast<const jpeg_writer_entries*>(module_entries(&qelm_jpeg_writer_entries, jpeg_writer_place));
}

int write_captured_picture(bool tiff, XImage* image, const colormap_entry* lookup, const char* path,
                           existing_output rule)
{
    const int width = image->width, height = image->height;
    // Only the chosen format's module is asked for; a null table becomes -1.
    if (tiff) {
        const tiff_writer_entries* writer = tiff_writer_module();
        return writer ? writer->write_rgb(image, width, height, lookup, path, rule) : -1;
    }
    const jpeg_writer_entries* writer = jpeg_writer_module();
    return writer ? writer->write_rgb(image, width, height, lookup, path, rule) : -1;
}
