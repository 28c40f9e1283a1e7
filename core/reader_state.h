// What reading an image file writes besides its image record: the header
// texts, the format code and the readers' flags, the geometry, beam centre
// and swing axis, the loader's image size, the slab settings, the overload a
// header gives, the statistics and histogram a reader's fast path makes, and
// the headers kept for the header printouts and the SMV writer. A read that
// must leave the image shown as it was keeps them first and puts them back
// after: a failed load, the pixel mask, a background file.
#pragma once
#include <vector>

struct kept_bytes {
    void* where;                       // the variable
    std::vector<unsigned char> bytes;  // its bytes (a text: up to its terminator)
};

using reader_state = std::vector<kept_bytes>;

reader_state keep_reader_state();
void put_back_reader_state(const reader_state& kept);
