// The heavy readers and writers and the windows are modules: shared objects
// installed in the program's module folder (QELM_MODULE_DIR, relative to the
// program file) and loaded the first time a job needs one, so that a job maps
// only the libraries its files ask for (HDF5, CBFlib, libtiff, libjpeg,
// Motif, X and OpenGL each come with their module). A module file is checked
// against its own ELF headers before it is mapped: one cut short is refused
// with a message naming it. A module calls the program's own routines, which
// the program exports. A program that carries a module's code itself (the
// unit tests) uses it without loading anything.
#pragma once
#include <string>

// Where a module's table of entry points is found.
struct module_place {
    const char* file;    // file name in the module folder, "hdf5.so"
    const char* symbol;  // the table the module exports, "qelm_hdf5_entries"
    const char* what;    // what it holds, for the message when it is missing ("the HDF5 reader")
    const void* entries; // the table once found; null before
};

// The table of entry points: linked when the program carries the module's code
// (pass the address of the weak declaration, null when absent), else loaded
// from the module on first use. Null, after saying why, when the module can
// not be loaded; the next call tries again.
const void* module_entries(const void* linked, module_place& place);

// The table when it is linked or its module is already loaded, else null;
// never loads (for work that matters only once the module is in use).
const void* loaded_module_entries(const void* linked, module_place& place);

// The folder modules are loaded from: QELM_MODULE_DIR resolved against the
// folder of the running program file (/proc/self/exe); without /proc, the
// absolute folder they are installed in, fixed when the program was built.
// Never relative (the loader would look in the current directory): empty when
// no absolute folder can be had, and then no module is loaded.
std::string module_folder();

// The choice module_folder makes: module_dir when absolute, else module_dir
// under the folder of program when that is an absolute path, else
// installed_dir when absolute, else empty. Any argument may be null or empty.
std::string choose_module_folder(const char* program, const char* module_dir, const char* installed_dir);
