/*
 * Defines the storage for the HDF5 input's shared state and gives each variable its start value. A
 * snapshot built after the variables holds those start values, and the reset writes them back once
 * the file is closed and the heap buffers are freed. Choosing a dataset changes only the first
 * entry of the name table, so a reset drops that choice too.
 */
#include "hdf5/state.h"

#include <cstdlib>
#include <cstring>

#include "core/start_values.h"
#include "hdf5/module.h"
#include "hdf5/reader.h"

int filters_registered = 0;  // not reset: the library keeps the filters it was given for the process
hid_t hdf5_file = -1;
char hdf5_file_path[hdf5_path_size] = "";
unsigned char* hdf5_file_image = nullptr;
int64_t hdf5_file_image_size = 0;
int unsigned_as_signed = 0;
hdf5_file_stamp hdf5_file_opened_as;
int64_t hdf5_file_read_at = 0;
int hdf5_file_beam_center = 0;
float hdf5_file_lambda = 0.0f;
float hdf5_file_distance = 0.0f;
char hdf5_sources_checked[hdf5_path_size] = "";
unsigned char* slab_read_buffer = nullptr;
int64_t slab_read_buffer_size = 0;
unsigned char* chunk_read_buffer = nullptr;
int64_t chunk_read_buffer_size = 0;
int64_t expected_chunk_bytes = 0;
int hdf5_header_deadline_ms = 5000;
int hdf5_header_failed = 0;

char* hdf5_header = nullptr;
int64_t hdf5_header_size = 0;
int64_t hdf5_header_length = 0;

char hdf5_dataset_names[hdf5_dataset_slots][hdf5_dataset_name_size] = {
    "",
    "",
    "/data",
    "/data/data",
    "/intensities",
    "/real",
    "/entry/data",
    "/entry/data/data",
    "/entry_1/data_1/data",
    "/entry_1/image_1/data",
    "/entry_1/instrument_1/detector_1/data",
    "/entry/instrument/detector/data",
};

float* pixelmap_x = nullptr;
float* pixelmap_y = nullptr;
int pixelmap_width = 0;
int pixelmap_height = 0;
int32_t* pixelmap_index = nullptr;
int assembled_width = 0;
int assembled_height = 0;
int pixelmap_index_built = 0;
double pixelmap_index_pixelsize = 0.0;

namespace {
// Stands below the variables because objects in one source file are initialized in order of
// definition. A variable left out of this list keeps its value through a reset.
const start_snapshot starts(hdf5_file, zero_start(hdf5_file_path), hdf5_file_image, hdf5_file_image_size,
                            unsigned_as_signed, hdf5_file_opened_as, hdf5_file_read_at, hdf5_file_beam_center,
                            hdf5_file_lambda, hdf5_file_distance,
                            zero_start(hdf5_sources_checked),
                            slab_read_buffer, slab_read_buffer_size, chunk_read_buffer, chunk_read_buffer_size,
                            expected_chunk_bytes, hdf5_header_deadline_ms, hdf5_header_failed,
                            hdf5_header, hdf5_header_size, hdf5_header_length, hdf5_dataset_names, pixelmap_x,
                            pixelmap_y, pixelmap_width, pixelmap_height, pixelmap_index, assembled_width,
                            assembled_height, pixelmap_index_built, pixelmap_index_pixelsize);
}  // namespace

void reset_hdf5_state()
{
    // filters_registered stays: the library keeps the filters it was given.
    close_hdf5_file_if_loaded();
    // Freed only after the close above, since HDF5 reads an open piped file directly from these
    // bytes.
    std::free(hdf5_file_image);
    std::free(slab_read_buffer);
    std::free(chunk_read_buffer);
    std::free(hdf5_header);
    std::free(pixelmap_x);
    std::free(pixelmap_y);
    std::free(pixelmap_index);
    // Must come last: it turns the pointers just freed back to null and their sizes to 0, so a
    // second reset frees nothing twice.
    starts.restore();
}

int choose_hdf5_dataset(const char* name)
{
    const size_t length = std::strlen(name);
    // The terminator needs a byte too: 79 characters fit, 80 are refused and the slot keeps its
    // former name.
    if (length >= size_t(hdf5_dataset_name_size)) return 0;
    // Copies the terminator as well, so an empty name clears the slot.
    std::memcpy(hdf5_dataset_names[0], name, length + 1);
    return 1;
}
