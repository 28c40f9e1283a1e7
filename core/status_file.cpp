/*
 * Keeps the status file's path and last loaded counter, with a snapshot that restores both;
 * parsing works on a local copy of the text and changes neither.
 */
#include "core/status_file.h"

#include <cstdio>
#include <cstring>

#include "core/names.h"
#include "core/start_values.h"

char status_file_path[1024] = "";
int status_count = -1;

namespace {
const start_snapshot starts(zero_start(status_file_path), status_count);
}  // namespace

void reset_status_file()
{
    starts.restore();
}

status_line parse_status_line(const char* text)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s", text ? text : "");
    line[std::strcspn(line, "\n")] = '\0';
    int counter = 0;
    char path[256] = "";
    // "12 /data/a b.img" gives 12 and "/data/a b.img", as blanks inside the path are kept; "12"
    // alone still counts as read, with an empty path.
    if (std::sscanf(line, "%d%*[ \t]%255[^\n]", &counter, path) < 1) counter = 0;
    trim_trailing_space(path);
    return {counter, path};
}
