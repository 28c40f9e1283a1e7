#include "remote/framer.h"

#include <cstring>
#include <string>

#include "core/names.h"

namespace {

constexpr char exec_token[] = "qelm_exec_command";
constexpr int exec_token_length = sizeof exec_token - 1;

// Hands a copy of text[0..length-1] and suffix on unless it is blank: the
// buffer moves once the command has run.
void run_piece(const char* text, int length, const char* suffix, command_sink run)
{
    std::string command(text, size_t(length));
    command += suffix;
    if (!is_blank(command.c_str())) run(command.c_str());
}

// Removes the first count bytes of the buffer.
void drop_front(frame_buffer buffer, int count)
{
    int rest = *buffer.length - count;
    std::memmove(buffer.text, buffer.text + count, size_t(rest));
    *buffer.length = rest;
    buffer.text[rest] = '\0';
}

}  // namespace

int drop_zero_bytes(char* bytes, int count)
{
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (bytes[i] != '\0') bytes[kept++] = bytes[i];
    return kept;
}

void run_complete_commands(frame_buffer buffer, command_sink run)
{
    for (;;) {
        const char* text = buffer.text;
        const char* newline = std::strchr(text, '\n');
        const char* token = std::strstr(text, exec_token);
        if (!newline && !token) return;
        int used = 0;
        if (newline && (!token || newline < token)) {
            used = int(newline - text) + 1;
            run_piece(text, used, "", run);
        } else {
            int length = int(token - text);
            run_piece(text, length, "", run);
            used = length + exec_token_length;
        }
        drop_front(buffer, used);
    }
}

int frame_bytes(frame_buffer buffer, const char* bytes, int count, command_sink run)
{
    int appended = 0;
    for (int i = 0; i < count && *buffer.length < buffer.capacity; i++)
        if (bytes[i] != '\0') {
            buffer.text[(*buffer.length)++] = bytes[i];
            appended++;
        }
    buffer.text[*buffer.length] = '\0';
    run_complete_commands(buffer, run);
    return appended;
}

void run_last_command(frame_buffer buffer, command_sink run)
{
    if (*buffer.length > 0) run_piece(buffer.text, *buffer.length, "\n", run);
    *buffer.length = 0;
    buffer.text[0] = '\0';
}
