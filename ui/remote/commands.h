// The socket command interpreter: runs one command through the same
// settings, fields and callbacks the windows use, so windows and socket agree.
#pragma once

// Runs one zero-terminated command text. Nothing is answered to the client;
// messages go to stderr (and "Unknown file type" also to the message area).
void parse_input(const char* command);
