#include "display/messages.h"

#include <Xm/Text.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "display/xstate.h"

char message_buffer[2048];

namespace {
constexpr size_t message_line_limit = 1023;  // characters of one line in the message area
}

void print_message(const char* text)
{
    if (!text) return;
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    if (!standalone_mode) append_message_text(text);
}

void append_message_text(const char* text)
{
    if (!textwindow || !text) return;
    std::string line(text, strnlen(text, message_line_limit));
    line += '\n';
    XmTextInsert(textwindow, XmTextGetLastPosition(textwindow), &line[0]);
}
