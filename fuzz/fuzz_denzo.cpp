// DENZO ".x" prediction files on any bytes: the preamble, the reflection
// records, the spot-shape mask and the trailer's geometry, read as the
// Predictions window's Load does (through the first-word dispatch).
#include <unistd.h>

#include "core/geometry.h"
#include "core/raw_layout.h"
#include "fuzz/fuzz_support.h"
#include "peaks/predictions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_support::write_input(data, size, ".x");
    if (path.empty()) return 0;
    image_nx = image_ny = 1000;  // the predictions land on an image of this size
    pixelsize = 0.1;
    load_pred_file(path.c_str());
    unlink(path.c_str());
    return 0;
}
