#include "display/messages.h"

#include <cstdio>

#include "core/settings.h"

char message_buffer[2048];

void print_message(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!standalone_mode) append_message_text(text);
}

// The message area arrives with the Control window; until then there is
// nowhere further to put the line.
void append_message_text(const char*) {}
