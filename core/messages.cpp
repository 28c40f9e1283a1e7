#include "core/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/settings.h"

char message_buffer[2048];

void print_message(const char* text)
{
    if (!text) return;
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!standalone_mode) hooks.append_message(text);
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
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}
