#include "core/jobs.h"

#include <cstdio>
#include <cstring>

#include "core/header_print.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/user_values.h"
#include "formats/smv_write.h"
// Each job's image starts from the user's values and the start values, as a
// load in the viewer does, whatever the pixel mask's file said.
int load_conversion_input(const char* input)
{
    start_image_values();
    if (load_image_group(input, main_image) != 1) {
        report_warning("qelm: error loading %s\n", input);
        return -1;
    }
    return 0;
}

int run_conversion_job(const char* input, const char* output)
{
    if (load_conversion_input(input) != 0) return -1;
    return convert_to_smv(input, output);
}

int run_header_job(const char* path)
{
    image_header[0] = 0;
    start_image_values();
    int status = load_image_group(path, main_image);
    // No after-load pass runs in this job, so the reader's text is published
    // here; after a failed read it holds what the reader found before failing.
    std::memcpy(image_header, header_text, sizeof image_header);
    print_header(path);
    return status == 1 ? 0 : 1;  // an unreadable input is a failed job
}
