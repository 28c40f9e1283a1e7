#include "core/print_header.h"

// The header printer arrives with the display-less modes; until then nothing is printed.
void print_header(const char*) {}
