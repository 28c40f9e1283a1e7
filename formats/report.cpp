/*
 * Lets a caller print a failure and return -1 in one statement.
 */
#include "formats/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "display/messages.h"

int report_failure(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
    va_end(args);
    size_t n = std::strlen(message_buffer);
    // Drops one newline at most; n > 0 keeps an empty message from indexing before the buffer.
    if (n > 0 && message_buffer[n - 1] == '\n') message_buffer[n - 1] = '\0';
    print_message(message_buffer);
    return -1;
}
