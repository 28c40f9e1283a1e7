// The TIFF reader as the program reaches it: a module of its own, loaded with
// libtiff (and the codecs' libraries it brings) on the first TIFF file.
#pragma once
#include <cstddef>

#include "core/image.h"

// The routine of formats/tiff.h the rest of the program calls.
struct tiff_reader_entries {
    int (*read)(const char* path, image_record& record, char* header, size_t header_size);
};

// The reader's entry points, the module loaded on first use; null, after
// saying why, when it can not be loaded.
const tiff_reader_entries* tiff_reader_module();
