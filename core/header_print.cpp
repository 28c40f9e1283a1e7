#include "core/header_print.h"
#include "core/jobs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/detect.h"
#include "core/image.h"
#include "core/load.h"
#include "core/settings.h"
#include "hdf5/state.h"

namespace {

// The file whose header was printed last. Kept whole, so names of any length
// compare exactly.
std::string last_header_name;

// HDF5 images keep a header text of their own, built by the HDF5 reader; none
// exists until that reader has read a file.
const char* hdf5_header_text() { return hdf5_header; }

const char* header_to_print() { return file_type == format_hdf5 ? hdf5_header_text() : image_header; }

}  // namespace

void print_header(const char* name)
{
    if (!name) {
        const char* text = header_to_print();
        if (text) std::fprintf(stderr, "%s\n", text);
        std::fflush(stderr);
        return;
    }
    if (last_header_name == name) return;
    last_header_name = name;
    const char* text = header_to_print();
    if (!text) return;
    std::fprintf(stderr, "Begin Header for %s\n", name);
    std::fprintf(stderr, "%s\n", text);
    std::fprintf(stderr, "End Header for %s\n", name);
    std::fflush(stderr);
}

int run_header_job(const char* path)
{
    image_header[0] = 0;
    int status = load_image_group(path, main_image);
    // No after-load pass runs in this job, so the reader's text is published
    // here; after a failed read it holds what the reader found before failing.
    std::memcpy(image_header, header_text, sizeof image_header);
    print_header(path);
    return status == 1 ? 0 : 1;  // an unreadable input is a failed job
}
