// The automatic-loading status file that data-collection software rewrites:
// its first line holds a counter and the path of the image to show.
#pragma once
#include <string>

extern char status_file_path[1024];  // the status file of "-autoload" ($XFORMSTATUSFILE)
extern int status_count;             // counter of the status-file line last loaded; -1 = none yet

// Writes the start values of the two above (no file, nothing loaded yet).
void reset_status_file();

struct status_line {
    int counter;       // 0 = nothing to load (also when no counter could be read)
    std::string path;  // image path, trailing white space removed; empty = none
};

// Reads "counter, blanks or tabs, path to the end of the line" from the first
// line of text (at most 255 characters of it count).
status_line parse_status_line(const char* text);
