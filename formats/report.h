// Failure messages of the format readers and writers.
#pragma once

// Formats the message into message_buffer and hands it to print_message (a
// trailing newline of the format is dropped: print_message ends the line).
// Returns -1, the readers' failure result.
int report_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));
