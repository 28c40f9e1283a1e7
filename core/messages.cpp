#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/settings.h"

char message_buffer[2048];

namespace {

// The reporter's sink: with print_message, the one place that writes to stderr.
void write_to_stderr(const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    std::fflush(stderr);
}

}  // namespace

void print_message(const char* text)
{
    if (!text) return;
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
