// Messages to the user. Every message goes to the standard error stream; in
// window mode the display installs a sink (core/hooks.h) that also appends it
// to the Control window's message area. Errors are lines for the user (stderr
// and the message area), warnings are diagnostics for stderr alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

// 2048-byte scratch text into which messages are formatted before print_message
// (each thread has its own, so a reader on a thread of its own formats apart).
extern thread_local char message_buffer[2048];

// A thread's output held back: what it would write is kept, in order, as
// calls that write it, for another thread to make later (held_output_put).
using held_output = std::vector<std::function<void()>>;

// From now on the calling thread's messages, warnings and trace lines go to
// keep instead of stderr and the message sink; null writes them again.
void hold_output(held_output* keep);

// While into is not null, every warning the calling thread writes
// (report_warning) is also appended to it as formatted: what a reader said
// while it read, so that a failed read can show its reason in the message
// area (show_in_message_area).
void collect_warnings(std::string* into);

// Hands each non-empty line of text to the message sink, outside standalone
// mode, without writing it to stderr again (it has been written there).
void show_in_message_area(const std::string& text);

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
