// Messages to the user. Every message goes to the standard error stream; in
// window mode the display installs a sink (core/hooks.h) that also appends it
// to the Control window's message area. Errors are lines for the user (stderr
// and the message area), warnings are diagnostics for stderr alone.
#pragma once

// 2048-byte scratch text into which messages are formatted before print_message.
extern char message_buffer[2048];

// Writes text and a newline to stderr, flushed at once; outside standalone mode
// also hands it to the message sink.
void print_message(const char* text);

// Formats into message_buffer and prints it as print_message does (a trailing
// newline of the format is dropped: print_message ends the line). Returns -1,
// the readers' failure result.
int report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into message_buffer and prints it with print_message, text as formatted.
void report_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats the text to stderr exactly as given (no newline added) and flushes it.
void report_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A "-debug" or "-verbose" line: formatted to stderr exactly as given and
// flushed; the caller tests the option that asks for it.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
