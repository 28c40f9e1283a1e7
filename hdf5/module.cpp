#include "hdf5/module.h"

#include "core/modules.h"

// Defined by hdf5/reader.cpp, in the module or in a program that carries it.
extern "C" const hdf5_entries qelm_hdf5_entries __attribute__((weak));

namespace {
module_place hdf5_place{"hdf5.so", "qelm_hdf5_entries", "the HDF5 reader", nullptr};
}  // namespace

const hdf5_entries* hdf5_module()
{
    return static_cast<const hdf5_entries*>(module_entries(&qelm_hdf5_entries, hdf5_place));
}

void close_hdf5_file_if_loaded()
{
    if (auto* reader = static_cast<const hdf5_entries*>(loaded_module_entries(&qelm_hdf5_entries, hdf5_place)))
        reader->close_file();
}
