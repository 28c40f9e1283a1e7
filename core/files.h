// File predicates on path names; each answers 0 for a null or empty path.
#pragma once
#include <sys/types.h>

#include <cstdint>

// 1 when path is non-empty, is there and may be read (a directory counts);
// else 0. Tested without opening it.
int file_exists(const char* path);

// 1 when path names a regular file (links followed); else 0.
int is_regular_file(const char* path);

// 1 when path is not null or empty and names a directory (links followed), else 0.
int32_t is_directory(const char* path);

// The mode a plain create gives a file now: 0666 less the process umask.
mode_t created_file_mode();
