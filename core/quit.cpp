/*
 * Ends the process after flushing its output, unconditionally or only under exit_after_display.
 */
#include "core/quit.h"

#include <cstdio>
#include <cstdlib>

#include "core/run_modes.h"

void quit(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void quit_if_exit_after_display(int status)
{
    if (exit_after_display) quit(status);
}
