// Load window state that the loader reads and writes.
#pragma once
#include "ui/support/text_fields.h"

extern int movie_forward;         // 1 while a movie plays forward
extern int movie_reverse;         // 1 while a movie plays backward
extern Widget fcdir_textField;    // Directory field; null until built
extern Widget fcfile_textField;   // File field; null until built
