// The process entry, at the top of the layers: the windows fill the hook
// tables through which core and the display reach them, then run_start
// (core/start.h) decides everything else.
#include "core/start.h"
#include "ui/hooks.h"

int main(int argc, char** argv)
{
    install_window_hooks();
    return run_start(argc, argv);
}
