// The CBF reader as the program reaches it: a module of its own, loaded with
// CBFlib on the first full CBF file (or a miniCBF digest check), so that a job
// on any other file, miniCBF included, maps no CBF library.
#pragma once
#include <cstddef>

#include "core/image.h"

// The routines of formats/cbf.h the rest of the program calls.
struct cbf_entries {
    int (*read)(const char* path, image_record& record, const char* header_text);
    void (*content_md5)(const unsigned char* data, size_t size, char text[25]);
};

// The reader's entry points, the module loaded on first use; null, after
// saying why, when it can not be loaded.
const cbf_entries* cbf_module();
