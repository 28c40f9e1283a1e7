// Stand-in until the loader arrives: no image can be shown yet.
#include <cstdio>
#include <cstdlib>

#include "core/load.h"
#include "core/settings.h"
#include "display/messages.h"

int load_image(const char* path, image_record&)
{
    if (path && *path) print_message("qelm: showing images is not built yet");
    if (exit_after_display) std::exit(0);
    return -1;
}
