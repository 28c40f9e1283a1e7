// Stand-in until the HDF5 input arrives: the signature is known, maps cannot be read.
#include <cstdio>
#include <cstring>

#include "hdf5/pixelmap.h"

int check_hdf5_signature(const unsigned char* bytes)
{
    static const unsigned char signature[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    return std::memcmp(bytes, signature, sizeof signature) == 0 ? 1 : 0;
}

void read_pixelmap(const char* path)
{
    std::fprintf(stderr, "qelm: reading the pixel map %s is not supported yet\n", path);
}
