#include "formats/tiff_module.h"

#include "core/modules.h"

// Defined by formats/tiff.cpp, in the module or in a program that carries it.
extern "C" const tiff_reader_entries qelm_tiff_reader_entries __attribute__((weak));

namespace {
// The TIFF writers (output/writer_modules.h) share the file: one libtiff.
module_place tiff_reader_place{"tiff.so", "qelm_tiff_reader_entries", "the TIFF reader", nullptr};
}  // namespace

const tiff_reader_entries* tiff_reader_module()
{
    return static_cast<const tiff_reader_entries*>(module_entries(&qelm_tiff_reader_entries, tiff_reader_place));
}
