// The message sink of window mode: messages (core/messages.h) are appended to
// the Control window's message area.
#pragma once

// Appends text as a line (cut at 1023 characters) to the message area.
void append_message_text(const char* text);
