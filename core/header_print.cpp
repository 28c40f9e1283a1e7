#include "core/header_print.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/detect.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "hdf5/reader.h"

namespace {

// The file whose header was printed last. Kept whole, so names of any length
// compare exactly.
std::string last_header_name;

const char* header_to_print() { return file_type == format_hdf5 ? hdf5_header_text() : image_header; }

}  // namespace

void print_header(const char* name)
{
    if (!name) {
        const char* text = header_to_print();
        if (text) report_warning("%s\n", text);
        return;
    }
    if (last_header_name == name) return;
    last_header_name = name;
    const char* text = header_to_print();
    if (!text) return;
    report_warning("Begin Header for %s\n", name);
    report_warning("%s\n", text);
    report_warning("End Header for %s\n", name);
}
