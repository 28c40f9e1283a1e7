/*
 * Runs the header walk and the image probe in a child process, both under the same deadline, and
 * turns the reply on the pipe into 1 or -1. The walk replies with an int64_t length and the text,
 * which take_text checks before filling the parent's own hdf5_header. The probe replies with a
 * single byte.
 */
#include "hdf5/header_child.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/isolate.h"
#include "core/messages.h"
#include "hdf5/dataset.h"
#include "hdf5/header.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"

namespace {

// The walk, then length and text on the pipe.
bool send_header(void* context, int fd)
{
    const hid_t file = *static_cast<hid_t*>(context);
    build_hdf5_header_text(file);
    // A null buffer goes out as length 0, so the message is then just the length field.
    const int64_t length = hdf5_header ? hdf5_header_length : 0;
    return write_all(fd, &length, sizeof length) && (length == 0 || write_all(fd, hdf5_header, size_t(length)));
}

// The dataset choice and the storage checks, quietly: the parent repeats them.
bool probe_dataset(void* context, int fd)
{
    const hid_t file = *static_cast<hid_t*>(context);
    const int null = open("/dev/null", O_WRONLY);
    // Only the child's stderr is redirected; if /dev/null does not open, the probe still runs.
    if (null >= 0) dup2(null, STDERR_FILENO);
    hid_t dataset = open_image_dataset(file);
    bool ok = dataset >= 0 && check_dataset_storage(dataset, 0, "", true) != storage_damaged;
    if (dataset >= 0) H5Dclose(dataset);
    const char done = 1;
    return ok && write_all(fd, &done, 1);
}

// The child's message: length, then exactly that many characters.
bool take_text(const std::string& bytes)
{
    int64_t length = -1;
    if (bytes.size() < sizeof length) return false;
    std::memcpy(&length, bytes.data(), sizeof length);
    const size_t at = sizeof length;
    // The sign is tested first because the cast would turn -1 into a huge count. With an 8-byte
    // length field, 20 bytes received pass only when length is 12.
    if (length < 0 || bytes.size() - at != uint64_t(length)) return false;
    return set_hdf5_header_text(bytes.data() + at, length);
}

void report_damage(const char* what, const char* path)
{
    report_message("qelm: the HDF5 %s of %s could not be read (damaged file?)",
                  what, path);
}

}  // namespace

int build_hdf5_header_isolated(hid_t file, const char* path)
{
    clear_hdf5_header();
    std::string bytes;
    if (run_in_child(send_header, &file, hdf5_header_deadline_ms, bytes) && take_text(bytes)) return 1;
    clear_hdf5_header();
    report_damage("header", path);
    return -1;
}

int probe_image_dataset_isolated(hid_t file, const char* path)
{
    std::string bytes;
    // The byte is written only after the dataset opened and its storage was not found damaged.
    if (run_in_child(probe_dataset, &file, hdf5_header_deadline_ms, bytes) && bytes.size() == 1) return 1;
    report_damage("image", path);
    return -1;
}
