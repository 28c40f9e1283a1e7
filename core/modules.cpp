#include "core/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

#include "core/messages.h"
#include "core/run_modes.h"

#ifndef QELM_MODULE_DIR
#define QELM_MODULE_DIR "."
#endif

namespace {

// The open handle of a module file, kept for the life of the process (a
// module's code and the pointers into it stay valid once taken).
void* open_module(const char* file, bool load)
{
    const std::string path = module_folder() + "/" + file;
    // RTLD_NOW: a module that does not fit the program fails here, with the
    // missing symbol named, rather than at some later call.
    return dlopen(path.c_str(), load ? RTLD_NOW | RTLD_LOCAL : RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

}  // namespace

std::string module_folder()
{
    const std::string relative = QELM_MODULE_DIR;
    if (!relative.empty() && relative[0] == '/') return relative;
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return relative;
    program[length] = '\0';
    const char* slash = std::strrchr(program, '/');
    const std::string folder(program, slash ? size_t(slash - program) : 0);
    return folder + "/" + relative;
}

const void* module_entries(const void* linked, module_place& place)
{
    if (linked) return linked;
    if (place.entries) return place.entries;
    void* handle = open_module(place.file, true);
    if (handle) place.entries = dlsym(handle, place.symbol);
    if (!place.entries) report_error("%s: can not load %s: %s", progname, place.what, dlerror());
    return place.entries;
}

const void* loaded_module_entries(const void* linked, module_place& place)
{
    if (linked) return linked;
    if (place.entries) return place.entries;
    // A module loaded under another place of the same file is found here too.
    if (void* handle = open_module(place.file, false)) place.entries = dlsym(handle, place.symbol);
    return place.entries;
}
