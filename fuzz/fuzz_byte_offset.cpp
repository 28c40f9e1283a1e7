// The CBF byte-offset decoders on any bytes, both forms, into a small image.
#include <vector>

#include "formats/cbf_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int64_t pixels = 1 + (data[0] | (data[1] << 8)) % 4096;  // the first two bytes size the image
    std::vector<int32_t> out(static_cast<size_t>(pixels));
    uncompress_byte_offset(data + 2, size - 2, out.data(), pixels);
    int64_t decoded = 0;
    uncompress_byte_offset_count(data + 2, size - 2, pixels, out.data(), &decoded);
    return 0;
}
