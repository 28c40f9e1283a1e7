#include "core/modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/messages.h"
#include "core/module_file.h"
#include "core/run_modes.h"

#ifndef QELM_MODULE_DIR
#define QELM_MODULE_DIR "."
#endif
// The folder the modules are installed in, absolute: taken when the running
// program file can not be named (no /proc).
#ifndef QELM_INSTALLED_MODULE_DIR
#define QELM_INSTALLED_MODULE_DIR ""
#endif

namespace {

// The module file's path, checked before the loader maps it; empty, after
// saying why, when the folder is unknown or the file is not a whole module.
std::string checked_module_path(const module_place& place)
{
    const std::string folder = module_folder();
    if (folder.empty()) {
        report_error("%s: can not load %s: %s: the program's own folder is unknown, and modules are loaded from "
                     "there only", progname, place.what, place.file);
        return "";
    }
    const std::string path = folder + "/" + place.file;
    // Not blocking: whatever the name stands for, the open returns at once.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const char* fault = fd < 0 ? std::strerror(errno) : module_file_fault(fd);
    if (fd >= 0) close(fd);
    if (!fault) return path;
    report_error("%s: can not load %s: %s: %s", progname, place.what, path.c_str(), fault);
    return "";
}

// The open handle of a module file, kept for the life of the process (a
// module's code and the pointers into it stay valid once taken).
void* load_module(const module_place& place)
{
    const std::string path = checked_module_path(place);
    if (path.empty()) return nullptr;
    // RTLD_NOW: a module that does not fit the program fails here, with the
    // missing symbol named, rather than at some later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) report_error("%s: can not load %s: %s", progname, place.what, dlerror());
    return handle;
}

// The handle when the module is loaded already, else null.
void* loaded_module(const module_place& place)
{
    const std::string folder = module_folder();
    if (folder.empty()) return nullptr;
    return dlopen((folder + "/" + place.file).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

}  // namespace

std::string choose_module_folder(const char* program, const char* module_dir, const char* installed_dir)
{
    const std::string relative = module_dir ? module_dir : "";
    if (!relative.empty() && relative[0] == '/') return relative;
    if (program && program[0] == '/') {
        const char* slash = std::strrchr(program, '/');
        return std::string(program, size_t(slash - program)) + "/" + relative;
    }
    if (installed_dir && installed_dir[0] == '/') return installed_dir;
    return "";
}

std::string module_folder()
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    return choose_module_folder(program, QELM_MODULE_DIR, QELM_INSTALLED_MODULE_DIR);
}

const void* module_entries(const void* linked, module_place& place)
{
    if (linked) return linked;
    if (place.entries) return place.entries;
    void* handle = load_module(place);
    if (!handle) return nullptr;
    place.entries = dlsym(handle, place.symbol);
    if (!place.entries) report_error("%s: can not load %s: %s", progname, place.what, dlerror());
    return place.entries;
}

const void* loaded_module_entries(const void* linked, module_place& place)
{
    if (linked) return linked;
    if (place.entries) return place.entries;
    // A module loaded under another place of the same file is found here too.
    if (void* handle = loaded_module(place)) place.entries = dlsym(handle, place.symbol);
    return place.entries;
}
