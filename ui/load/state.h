// Load window state read by the other windows.
#pragma once

extern int movie_forward;  // 1 while a movie plays forward
extern int movie_reverse;  // 1 while a movie plays backward
