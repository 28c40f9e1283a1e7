// The socket command interpreter: runs one command through the same
// settings, fields and callbacks the windows use, so windows and socket agree.
#pragma once

// Runs one zero-terminated command text. Nothing is answered to the client;
// messages go to stderr (and "Unknown file type" also to the message area).
void parse_input(const char* command);

// True for a "load_image" of an image (a name the Load window takes for no
// prediction file): a load the next such command would replace before anyone
// could look at it, so a queue of them may run only its last.
bool replaced_by_next_load(const char* command);
