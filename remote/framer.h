// Cutting the client's byte stream into commands, without any I/O: bytes are
// appended to a buffer, and every command ended by a newline (kept) or by the
// token "qelm_exec_command" (dropped) is handed on, in order, unless it is
// blank. Zero bytes are dropped on the way in, so the buffer is always text.
#pragma once
#include <string>

// Receives one zero-terminated command; the text is valid only during the call.
using command_sink = void (*)(const char* command);

// Whether a waiting command may give way to a command of its own kind right
// behind it (a load whose frame the next load would replace at once).
using replaceable_test = bool (*)(const char* command);

// The buffer the framer works on: text[0..length-1], zero-terminated, at most capacity bytes.
struct frame_buffer {
    char* text;    // capacity + 1 bytes
    int* length;   // bytes held
    int capacity;  // bytes the buffer may hold
};

// Drops the zero bytes of bytes[0..count-1] in place; the bytes kept.
int drop_zero_bytes(char* bytes, int count);

// Appends count bytes (zero bytes dropped; never beyond the capacity),
// running nothing. The bytes appended.
int append_bytes(frame_buffer buffer, const char* bytes, int count);

// The command to run next: the first complete command that is not blank;
// when it and the complete commands right behind it all pass replaceable
// (null: none does), the last of that run, the others skipped unrun.
struct waiting_command {
    std::string text;  // the command, its newline kept, the token dropped
    int end = 0;       // bytes at the front of the buffer it and what it skipped take
    int skipped = 0;   // replaceable commands before it that never run
};

// Finds the command to run next, leaving it in the buffer; false when no
// complete command waits, the complete blank pieces then removed.
bool next_waiting_command(frame_buffer buffer, replaceable_test replaceable, waiting_command& next);

// The same behind the first from bytes (commands that have run but are not
// yet removed), removing nothing: end counts from the buffer's front, and
// when false it is the offset past the blank pieces there.
bool next_waiting_command_from(frame_buffer buffer, int from, replaceable_test replaceable, waiting_command& next);

// Bytes at the end of the buffer that no terminator ends yet.
int unterminated_bytes(frame_buffer buffer);

// Removes the first count bytes of the buffer.
void drop_front(frame_buffer buffer, int count);

// Appends count bytes as append_bytes does and runs every complete command.
// The bytes appended.
int frame_bytes(frame_buffer buffer, const char* bytes, int count, command_sink run);

// Runs every complete command at the front of the buffer and removes it.
void run_complete_commands(frame_buffer buffer, command_sink run);

// End of input: a non-blank rest runs with a newline appended; the buffer empties.
void run_last_command(frame_buffer buffer, command_sink run);
