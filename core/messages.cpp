/*
 * Formats messages and diagnostics and routes them to stderr, to the window's message sink or to a
 * list held for later. print_message and write_to_stderr both look at held first and, when it is
 * set, store a call that repeats the output instead of writing it. The message buffer and both
 * redirections are thread-local, so setting them affects only the calling thread.
 */
#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hooks.h"
#include "core/window_start.h"

thread_local char message_buffer[2048];

namespace {

thread_local held_output* held = nullptr;  // where this thread's output is kept, or null
thread_local std::string* collected = nullptr;  // where this thread's warnings are also gathered, or null

// The reporter's sink: with print_message, the one place that writes to stderr.
void write_to_stderr(const char* format, va_list args)
{
    if (held) {
        // Measuring uses up a va_list, so it works on a copy and args stays valid for the second
        // pass. The text is formatted now because the arguments may no longer exist when the
        // stored call runs.
        va_list measure;
        va_copy(measure, args);
        int n = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        std::string line(size_t(n > 0 ? n : 0), '\0');
        if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
        // Passing the line through "%s" keeps a percent sign in it from being read as a format
        // again.
        held->push_back([line] { report_warning("%s", line.c_str()); });
        return;
    }
    std::vfprintf(stderr, format, args);
    std::fflush(stderr);
}

}  // namespace

void hold_output(held_output* keep) { held = keep; }

void collect_warnings(std::string* into) { collected = into; }

void show_in_message_area(const std::string& text)
{
    if (standalone_mode) return;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) hooks.append_message(text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

void print_message(const char* text)
{
    if (!text) return;
    if (held) {
        // The closure owns a copy, since text is often message_buffer, which the next message
        // overwrites.
        held->push_back([line = std::string(text)] { print_message(line.c_str()); });
        return;
    }
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!standalone_mode) hooks.append_message(text);
}

void report_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
    va_end(args);
    print_message(message_buffer);
}

int report_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
    va_end(args);
    size_t n = std::strlen(message_buffer);
    if (n > 0 && message_buffer[n - 1] == '\n') message_buffer[n - 1] = '\0';
    print_message(message_buffer);
    return -1;
}

void report_warning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Gathering comes before the write, so it also happens while output is held. The gathered copy
    // is cut at 2047 characters; the written text is not.
    if (collected) {
        va_list copy;
        va_copy(copy, args);
        char text[2048];
        std::vsnprintf(text, sizeof text, format, copy);
        va_end(copy);
        *collected += text;
    }
    write_to_stderr(format, args);
    va_end(args);
}

void trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    write_to_stderr(format, args);
    va_end(args);
}
