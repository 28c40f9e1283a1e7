/*
 * Bounded append onto a fixed character buffer, built on strnlen and memcpy.
 */
#include "core/text.h"

#include <algorithm>

void append_bounded(char* buffer, size_t buffer_size, const std::string& text)
{
    if (buffer_size == 0) return;
    // Eight bytes holding "abcde" give used 5, leaving n at most 2.
    size_t used = strnlen(buffer, buffer_size - 1);
    size_t n = std::min(text.size(), buffer_size - 1 - used);
    std::memcpy(buffer + used, text.data(), n);
    buffer[used + n] = '\0';
}
