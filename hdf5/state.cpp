#include "hdf5/state.h"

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
