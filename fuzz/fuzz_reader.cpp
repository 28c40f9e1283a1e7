// One reader family through the full read path; the family is chosen at build
// time by the file suffix (QELM_FUZZ_SUFFIX), which with the seed corpus of
// that family keeps the fuzzer on its reader.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::read_as_file(data, size, QELM_FUZZ_SUFFIX);
    return 0;
}
