#include "remote/framer.h"

#include <cstring>

#include "core/names.h"

namespace {

constexpr char exec_token[] = "qelm_exec_command";
constexpr int exec_token_length = sizeof exec_token - 1;

// The first complete piece at or after from: its text, and the offset just
// past its terminator; false when no terminator follows from.
bool piece_at(const char* text, int from, std::string& piece, int& end)
{
    const char* start = text + from;
    const char* newline = std::strchr(start, '\n');
    // Only a token before the newline ends this piece: looked for there alone,
    // so that cutting a long buffer costs its length once, not once a line.
    const char* token = newline ? static_cast<const char*>(memmem(start, size_t(newline - start), exec_token,
                                                                   size_t(exec_token_length)))
                                : std::strstr(start, exec_token);
    if (!newline && !token) return false;
    if (newline && (!token || newline < token)) {
        end = int(newline - text) + 1;
        piece.assign(start, size_t(end - from));
    } else {
        piece.assign(start, size_t(token - start));
        end = int(token - text) + exec_token_length;
    }
    return true;
}

// The first complete piece at or after from that is not blank.
bool command_at(const char* text, int from, std::string& command, int& end)
{
    while (piece_at(text, from, command, end)) {
        if (!is_blank(command.c_str())) return true;
        from = end;
    }
    return false;
}

// The offset past the complete pieces at or after from; called when all of them are blank.
int past_blank_pieces(const char* text, int from)
{
    std::string piece;
    int end = 0;
    while (piece_at(text, from, piece, end)) from = end;
    return from;
}

}  // namespace

int drop_zero_bytes(char* bytes, int count)
{
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (bytes[i] != '\0') bytes[kept++] = bytes[i];
    return kept;
}

int append_bytes(frame_buffer buffer, const char* bytes, int count)
{
    int appended = 0;
    for (int i = 0; i < count && *buffer.length < buffer.capacity; i++)
        if (bytes[i] != '\0') {
            buffer.text[(*buffer.length)++] = bytes[i];
            appended++;
        }
    buffer.text[*buffer.length] = '\0';
    return appended;
}

int unterminated_bytes(frame_buffer buffer)
{
    const char* text = buffer.text;
    const void* newline = memrchr(text, '\n', size_t(*buffer.length));
    int from = newline ? int(static_cast<const char*>(newline) - text) + 1 : 0;
    for (const char* token; (token = std::strstr(text + from, exec_token));) from = int(token - text) + exec_token_length;
    return *buffer.length - from;
}

bool next_waiting_command(frame_buffer buffer, replaceable_test replaceable, waiting_command& next)
{
    if (next_waiting_command_from(buffer, 0, replaceable, next)) return true;
    if (next.end > 0) drop_front(buffer, next.end);
    return false;
}

bool next_waiting_command_from(frame_buffer buffer, int from, replaceable_test replaceable, waiting_command& next)
{
    next.skipped = 0;
    if (!command_at(buffer.text, from, next.text, next.end)) {
        next.end = past_blank_pieces(buffer.text, from);
        return false;
    }
    if (!replaceable) return true;
    std::string behind;
    int behind_end = 0;
    while (replaceable(next.text.c_str()) && command_at(buffer.text, next.end, behind, behind_end) &&
           replaceable(behind.c_str())) {
        next.text.swap(behind);
        next.end = behind_end;
        next.skipped++;
    }
    return true;
}

void drop_front(frame_buffer buffer, int count)
{
    int rest = *buffer.length - count;
    std::memmove(buffer.text, buffer.text + count, size_t(rest));
    *buffer.length = rest;
    buffer.text[rest] = '\0';
}

void run_complete_commands(frame_buffer buffer, command_sink run)
{
    waiting_command next;
    while (next_waiting_command(buffer, nullptr, next)) {
        run(next.text.c_str());
        // The command leaves the buffer once it has run.
        drop_front(buffer, next.end);
    }
}

int frame_bytes(frame_buffer buffer, const char* bytes, int count, command_sink run)
{
    int appended = append_bytes(buffer, bytes, count);
    run_complete_commands(buffer, run);
    return appended;
}

void run_last_command(frame_buffer buffer, command_sink run)
{
    if (*buffer.length > 0) {
        std::string rest(buffer.text, size_t(*buffer.length));
        rest += '\n';
        if (!is_blank(rest.c_str())) run(rest.c_str());
    }
    *buffer.length = 0;
    buffer.text[0] = '\0';
}
