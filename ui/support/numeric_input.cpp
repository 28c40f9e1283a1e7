/*
 * A single typed character is judged by its value, its position and the field's present text.
 */
#include "ui/support/numeric_input.h"

#include <cstring>

bool numeric_insert_accepted(const char* current, const char* inserted, int length, long position)
{
    if (length != 1 || !inserted) return true;
    unsigned char c = static_cast<unsigned char>(inserted[0]);
    if (c > 127) return false;
    if (c >= '0' && c <= '9') return true;
    if ((c == '+' || c == '-') && position == 0) return true;
    // A null current counts as an empty field.
    if (c == '.' || c == 'e') return !current || !std::strchr(current, c);
    return false;
}
