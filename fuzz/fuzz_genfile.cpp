// Genfiles on any bytes: the file header, the search for the shown frame's
// pack, the layout check and the records' conversion to image pixels.
#include <unistd.h>

#include <cstdio>

#include "core/file_names.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "fuzz/fuzz_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_support::write_input(data, size, ".gen");
    if (path.empty()) return 0;
    // The test genfiles hold frame 1, the frame of this image name.
    std::snprintf(image_filename, sizeof image_filename, "/data/scan_0001.img");
    image_nx = image_ny = 1000;
    beam_x_px = 500;
    beam_y_px = 400;
    load_spot_file(path.c_str(), pred_list, spot_kind_genfile);
    unlink(path.c_str());
    return 0;
}
