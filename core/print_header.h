// Printing the header text of the current image.
#pragma once

// With a name: prints the header framed by begin and end lines, once per name.
// Without (nullptr): prints the bare header text.
void print_header(const char* name);
