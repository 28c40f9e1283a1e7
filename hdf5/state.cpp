#include "hdf5/state.h"

#include <cstdlib>
#include <cstring>

#include "core/start_values.h"
#include "hdf5/module.h"
#include "hdf5/reader.h"

int filters_registered = 0;
hid_t hdf5_file = -1;
char hdf5_file_path[hdf5_path_size] = "";
unsigned char* hdf5_file_image = nullptr;
int64_t hdf5_file_image_size = 0;
int unsigned_as_signed = 0;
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
const start_copy<decltype(hdf5_dataset_names)> start_dataset_names(hdf5_dataset_names);
}  // namespace

void reset_hdf5_state()
{
    // filters_registered stays: the library keeps the filters it was given.
    close_hdf5_file_if_loaded();
    hdf5_file = -1;
    reset_value(hdf5_file_path);
    std::free(hdf5_file_image);
    hdf5_file_image = nullptr;
    hdf5_file_image_size = 0;
    unsigned_as_signed = 0;
    std::free(slab_read_buffer);
    slab_read_buffer = nullptr;
    slab_read_buffer_size = 0;
    std::free(chunk_read_buffer);
    chunk_read_buffer = nullptr;
    chunk_read_buffer_size = 0;
    expected_chunk_bytes = 0;
    hdf5_header_deadline_ms = 5000;
    hdf5_header_failed = 0;
    std::free(hdf5_header);
    hdf5_header = nullptr;
    hdf5_header_size = 0;
    hdf5_header_length = 0;
    start_dataset_names.restore(hdf5_dataset_names);
    std::free(pixelmap_x);
    pixelmap_x = nullptr;
    std::free(pixelmap_y);
    pixelmap_y = nullptr;
    pixelmap_width = 0;
    pixelmap_height = 0;
    std::free(pixelmap_index);
    pixelmap_index = nullptr;
    assembled_width = 0;
    assembled_height = 0;
    pixelmap_index_built = 0;
    pixelmap_index_pixelsize = 0.0;
}

int choose_hdf5_dataset(const char* name)
{
    const size_t length = std::strlen(name);
    if (length >= size_t(hdf5_dataset_name_size)) return 0;
    std::memcpy(hdf5_dataset_names[0], name, length + 1);
    return 1;
}
