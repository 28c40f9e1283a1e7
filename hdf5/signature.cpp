/*
 * Recognises a file by its leading bytes, comparing them with a fixed signature only when enough
 * are held, so a short buffer gives 0.
 */
#include <cstring>

#include "hdf5/reader.h"

int check_hdf5_signature(const unsigned char* bytes, int64_t count)
{
    static const unsigned char signature[8] = {0x89, 'H', 'D', 'F', 0x0D, 0x0A, 0x1A, 0x0A};
    return count >= 8 && std::memcmp(bytes, signature, 8) == 0 ? 1 : 0;
}

int check_hdf4_signature(const unsigned char* bytes, int64_t count)
{
    static const unsigned char signature[4] = {0x0E, 0x03, 0x13, 0x01};
    return count >= 4 && std::memcmp(bytes, signature, 4) == 0 ? 1 : 0;
}
