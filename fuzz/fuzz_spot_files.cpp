// The text spot lists on any bytes: each input read as a ".qel" list in the
// user's pixels, as the peak search's "peaks.qel" in image pixels, and as a
// DPS peak list ("peaks.file").
#include <unistd.h>

#include "core/raw_layout.h"
#include "fuzz/fuzz_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_support::write_input(data, size, ".qel");
    if (path.empty()) return 0;
    image_nx = image_ny = 1000;
    load_spot_file(path.c_str(), pred_list, spot_kind_qel);
    load_spot_file(path.c_str(), pred_list, spot_kind_qel, true);
    load_spot_file(path.c_str(), pred_list, spot_kind_dps);
    unlink(path.c_str());
    return 0;
}
