// What the numeric text fields of the dialog windows let the user type.
#pragma once

// Whether an insertion of length characters at position into a field that now
// holds current may go in. Only single characters are judged: a digit, a sign
// at position 0, one '.' and one 'e' per field; nothing outside ASCII. Longer
// insertions (pastes, values set by the program) and deletions always go in.
bool numeric_insert_accepted(const char* current, const char* inserted, int length, long position);
