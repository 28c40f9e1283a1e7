// The socket's byte stream on any bytes: cut into commands by the framer in
// the pieces a client's writes might arrive in (run at once, or queued with
// runs of loads cut short), and every command read by the parser with the
// values the Load window's commands settle on.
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

bool is_load(const char* command) { return parse_command(command).command == socket_command::load_image; }

// As the server's idle passes run them: one waiting command at a time, a run
// of loads as its last.
void run_waiting(const frame_buffer& buffer)
{
    waiting_command next;
    while (next_waiting_command(buffer, is_load, next)) {
        parse_one(next.text.c_str());
        drop_front(buffer, next.end);
    }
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
        // Odd reads run their commands as they come, even ones as the server queues them.
        if ((at / piece) % 2) {
            frame_bytes(buffer, bytes.data() + at, int(n), parse_one);
        } else {
            append_bytes(buffer, bytes.data() + at, int(n));
            run_waiting(buffer);
        }
    }
    run_last_command(buffer, parse_one);
    return 0;
}
