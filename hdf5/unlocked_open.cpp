#include "hdf5/unlocked_open.h"

herr_t unlock_file_access(hid_t fapl)
{
    // The lock is left off also where the file system has none to take.
    return H5Pset_file_locking(fapl, false, true);
}

hid_t open_hdf5_unlocked(const char* name, unsigned flags)
{
    const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    if (fapl < 0) return -1;
    const hid_t file = unlock_file_access(fapl) < 0 ? hid_t(-1) : H5Fopen(name, flags, fapl);
    H5Pclose(fapl);
    return file;
}
