// The socket's byte stream on any bytes: cut into commands by the framer in
// the pieces a client's writes might arrive in, and every command read by the
// parser with the values the Load window's commands settle on.
#include <cstdint>
#include <cstring>
#include <vector>

#include "remote/framer.h"
#include "remote/parse.h"

namespace {

constexpr int buffer_capacity = 10240;  // as the server's

void parse_one(const char* command)
{
    const parsed_command c = parse_command(command);
    if (c.has_number && !c.refused) {
        slab_refusal(requested_slabs(c, 3, 2), 10, command);
        slab_refusal(requested_slabs(c, 0, 1), 0, command);
        requested_group(c.number);
    }
    wants_tiff(c.argument.c_str());
    printable_text(command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char text[buffer_capacity + 1];
    int length = 0;
    text[0] = '\0';
    const frame_buffer buffer{text, &length, buffer_capacity};
    // The first byte sets the size of the reads the bytes arrive in.
    const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    std::vector<char> bytes(data, data + size);
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        // The server reads into a buffer of its own and drops what does not fit.
        frame_bytes(buffer, bytes.data() + at, int(n), parse_one);
    }
    run_last_command(buffer, parse_one);
    return 0;
}
