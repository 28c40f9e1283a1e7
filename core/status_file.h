// The automatic-loading status file that data-collection software rewrites:
// its first line holds a counter and the path of the image to show.
#pragma once
#include <string>

struct status_line {
    int counter;       // 0 = nothing to load (also when no counter could be read)
    std::string path;  // image path, trailing white space removed; empty = none
};

// Reads "counter, blanks or tabs, path to the end of the line" from the first
// line of text (at most 255 characters of it count).
status_line parse_status_line(const char* text);
