#include "formats/cbf_module.h"

#include "core/modules.h"

// Defined by formats/cbf.cpp, in the module or in a program that carries it.
extern "C" const cbf_entries qelm_cbf_entries __attribute__((weak));

namespace {
module_place cbf_place{"cbf.so", "qelm_cbf_entries", "the CBF reader", nullptr};
}  // namespace

const cbf_entries* cbf_module()
{
    return static_cast<const cbf_entries*>(module_entries(&qelm_cbf_entries, cbf_place));
}
