// Messages to the user: the standard error stream and, with windows, the
// Control window's message area.
#pragma once

// 2048-byte scratch text into which messages are formatted before print_message.
extern char message_buffer[2048];

// Writes text and a newline to stderr, flushed at once; outside standalone mode
// also appends it to the message area.
void print_message(const char* text);

// Appends text as a line (cut at 1023 characters) to the message area.
void append_message_text(const char* text);
