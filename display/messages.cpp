/*
 * Appends lines to a Motif text widget, dropping them while there is no widget.
 */
#include "display/messages.h"

#include <Xm/Text.h>

#include <cstring>
#include <string>

#include "display/xstate.h"

namespace {
constexpr size_t message_line_limit = 1023;  // characters of one line in the message area
}

void append_message_text(const char* text)
{
    if (!textwindow || !text) return;
    // strnlen stops at the limit, so longer text is cut before the newline.
    std::string line(text, strnlen(text, message_line_limit));
    line += '\n';
    XmTextInsert(textwindow, XmTextGetLastPosition(textwindow), &line[0]);
}
