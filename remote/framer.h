// Cutting the client's byte stream into commands, without any I/O: bytes are
// appended to a buffer, and every command ended by a newline (kept) or by the
// token "qelm_exec_command" (dropped) is handed on, in order, unless it is
// blank. Zero bytes are dropped on the way in, so the buffer is always text.
#pragma once

// Receives one zero-terminated command; the text is valid only during the call.
using command_sink = void (*)(const char* command);

// The buffer the framer works on: text[0..length-1], zero-terminated, at most capacity bytes.
struct frame_buffer {
    char* text;    // capacity + 1 bytes
    int* length;   // bytes held
    int capacity;  // bytes the buffer may hold
};

// Drops the zero bytes of bytes[0..count-1] in place; the bytes kept.
int drop_zero_bytes(char* bytes, int count);

// Appends count bytes (zero bytes dropped; never beyond the capacity) and
// runs every complete command. The bytes appended.
int frame_bytes(frame_buffer buffer, const char* bytes, int count, command_sink run);

// Runs every complete command at the front of the buffer and removes it.
void run_complete_commands(frame_buffer buffer, command_sink run);

// End of input: a non-blank rest runs with a newline appended; the buffer empties.
void run_last_command(frame_buffer buffer, command_sink run);
