#include "hdf5/reader.h"

#include <hdf5.h>
#include <hdf5_hl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/checked_size.h"
#include "core/detect.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "core/image.h"
#include "core/load_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/user_values.h"
#include "core/window_start.h"
#include "formats/pack.h"
#include "hdf5/dataset.h"
#include "hdf5/filters.h"
#include "hdf5/geometry.h"
#include "hdf5/header.h"
#include "hdf5/header_child.h"
#include "hdf5/link_targets.h"
#include "hdf5/module.h"
#include "hdf5/pixelmap.h"
#include "hdf5/slabs.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"
#include "hdf5/unlocked_open.h"

namespace {

constexpr int packed_width = 2463;   // a CCP4-packed image stored as opaque bytes is
constexpr int packed_height = 2527;  // always of this size
constexpr int64_t pipe_step = 16384; // the piped-file buffer keeps this much room ahead

// Everything one read has open, closed together on every path.
struct read_objects {
    hid_t dataset = -1;
    hid_t stored_type = -1;
    hid_t native_type = -1;
    hid_t memory_space = -1;
    hid_t file_space = -1;
    int32_t* assembly = nullptr;  // raw image before the pixel map places it

    void close()
    {
        if (memory_space >= 0) H5Sclose(memory_space);
        if (file_space >= 0) H5Sclose(file_space);
        if (native_type >= 0) H5Tclose(native_type);
        if (stored_type >= 0) H5Tclose(stored_type);
        if (dataset >= 0) H5Dclose(dataset);
        std::free(assembly);
        *this = read_objects();
    }
};

// A failed read leaves no file cached; most failures also show the item list.
int fail(read_objects& objects, bool show_header)
{
    objects.close();
    close_hdf5_file();
    if (show_header) show_image_header_if_gui();
    std::fflush(stderr);
    return -1;
}

// Source of the bytes of a file held in memory, for read_hdf5_memory.
struct memory_source {
    const unsigned char* bytes;
    int64_t count;
    int64_t position;
};

int64_t read_memory(void* context, void* buffer, int64_t capacity)
{
    auto* source = static_cast<memory_source*>(context);
    int64_t n = std::min(capacity, source->count - source->position);
    std::memcpy(buffer, source->bytes + source->position, size_t(n));
    source->position += n;
    return n;
}

// Grows hdf5_file_image to keep pipe_step bytes of room after held.
bool file_image_room(int64_t held)
{
    if (hdf5_file_image_size - held > pipe_step - 1 && hdf5_file_image) return true;
    // At most max_pipe_bytes of file, the cap of every piped format.
    int64_t size = std::min(std::max(hdf5_file_image_size * 2, held + pipe_step), max_pipe_bytes + pipe_step);
    if (held + pipe_step > size) return false;
    auto* grown = static_cast<unsigned char*>(std::realloc(hdf5_file_image, size_t(size)));
    if (!grown) return false;
    hdf5_file_image = grown;
    hdf5_file_image_size = size;
    return true;
}

// Collects the whole piped file into hdf5_file_image; returns the bytes held or -1.
int64_t collect_piped_file(const void* head, int64_t head_bytes, hdf5_pipe_reader read_more, void* context)
{
    if (head_bytes < 0 || !file_image_room(head_bytes)) return -1;
    if (head_bytes > 0) std::memcpy(hdf5_file_image, head, size_t(head_bytes));
    int64_t held = head_bytes;
    for (;;) {
        if (!file_image_room(held)) return -1;
        int64_t n = read_more(context, hdf5_file_image + held, hdf5_file_image_size - held);
        if (n <= 0) return held;
        held += n;
    }
}

// How a read reaches the file: by name, or from a decompressor pipe.
struct file_source {
    const void* head = nullptr;
    int64_t head_bytes = 0;
    hdf5_pipe_reader read_more = nullptr;  // null: open by name
    void* context = nullptr;
};

hid_t open_file(const char* path, const file_source& source)
{
    // HDF5 opens the name itself: a FIFO put there since the file was recognised would stall the open.
    if (!source.read_more)
        return opens_as_regular_file(path) ? open_hdf5_unlocked(path, H5F_ACC_RDONLY | H5F_ACC_SWMR_READ) : -1;
    int64_t held = collect_piped_file(source.head, source.head_bytes, source.read_more, source.context);
    if (held < 0) {
        report_warning("Qelm: memory allocation error (or more than %lld bytes decompressed)\n",
                     static_cast<long long>(max_pipe_bytes));
        return -2;
    }
    return H5LTopen_file_image(hdf5_file_image, size_t(held), H5LT_FILE_IMAGE_DONT_COPY | H5LT_FILE_IMAGE_DONT_RELEASE);
}

// What path names now; known stays 0 when it names nothing.
hdf5_file_stamp stamp_of(const char* path)
{
    hdf5_file_stamp stamp;
    struct stat st;
    if (stat(path, &st) != 0) return stamp;
    stamp.known = 1;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.bytes = int64_t(st.st_size);
    stamp.modified_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
    return stamp;
}

// True while path is the cached file's and still names the file opened then,
// unchanged: a file rewritten in place or replaced under its name (as
// detectors do, by rename) is another file, with another header.
bool cache_holds(const char* path)
{
    if (hdf5_file < 0 || std::strcmp(path, hdf5_file_path) != 0) return false;
    const hdf5_file_stamp now = stamp_of(path), then = hdf5_file_opened_as;
    return now.known && then.known && now.device == then.device && now.inode == then.inode &&
           now.bytes == then.bytes && now.modified_ns == then.modified_ns;
}

// Opens path as a new file (the cached one closed first) and lists its objects.
int open_new(const char* path, const file_source& source)
{
    close_hdf5_file();
    // Looked at before the open: a file replaced in between is taken for
    // changed at the next read, never the other way round.
    hdf5_file_opened_as = stamp_of(path);
    hid_t file = open_file(path, source);
    if (file < 0) {
        if (file == -1) report_warning("Qelm: can not open HDF5 file %s.\n", path);
        return -1;
    }
    hdf5_file = file;
    // A path too long for the cache is never taken for the cached one.
    std::snprintf(hdf5_file_path, sizeof hdf5_file_path, "%s", std::strlen(path) < sizeof hdf5_file_path ? path : "");
    unsigned_as_signed = 0;
    hdf5_sources_checked[0] = '\0';
    // An empty text when the walk fails: the frame may still read.
    hdf5_header_failed = build_hdf5_header_isolated(hdf5_file, path) < 0 ? 1 : 0;
    return 1;
}

// The cached file, or a newly opened one with its header text. The header's
// geometry is taken for a new file and again whenever another image was read
// since the file's last read, which left its own distance, wavelength, pixel
// size, centre and overload behind; reading the next slab of the same file
// leaves the settings as they are (a value the user changed stays).
int open_cached(const char* path, image_record& record, const file_source& source)
{
    const bool cached = cache_holds(path);
    if (!cached && open_new(path, source) < 0) return -1;
    const bool fresh = !cached || image_reads - hdf5_file_read_at > 1;
    if (fresh) {
        record.lambda = record.distance = 0.0f;  // none in the file: the defaults, not another image's
        hdf5_file_beam_center = get_hdf5_header_values(record);
        hdf5_file_lambda = record.lambda;
        hdf5_file_distance = record.distance;
    } else if (continue_shown_image_values()) {
        // A load of the next slab: the image shown was this file's, and its
        // values (with the user's changes since) stay.
        record.lambda = float(xray_wavelength);
        record.distance = float(detector_distance);
    } else {
        record.lambda = hdf5_file_lambda;
        record.distance = hdf5_file_distance;
    }
    if (!fresh && hdf5_file_beam_center && !fix_beam_center) beam_center_known = 1;
    hdf5_file_read_at = image_reads;
    return 1;
}

// One of the element types read_hdf5_slabs converts, with its read-error prefix.
struct native_kind {
    hid_t native;
    hid_t memory;
    const char* error_prefix;
};

bool find_kind(hid_t native, native_kind& kind)
{
    const native_kind table[] = {
        {H5T_NATIVE_SCHAR, H5T_NATIVE_SCHAR, "7"}, {H5T_NATIVE_UCHAR, H5T_NATIVE_UCHAR, "8"},
        {H5T_NATIVE_SHORT, H5T_STD_I16LE, "9"},    {H5T_NATIVE_USHORT, H5T_NATIVE_USHORT, "10"},
        {H5T_NATIVE_INT, H5T_NATIVE_INT, "11"},    {H5T_NATIVE_UINT, H5T_NATIVE_UINT, "12"},
        {H5T_NATIVE_LONG, H5T_NATIVE_LONG, "0"},   {H5T_NATIVE_ULONG, H5T_NATIVE_ULONG, "1"},
        {H5T_NATIVE_LLONG, H5T_NATIVE_LLONG, "2"}, {H5T_NATIVE_ULLONG, H5T_NATIVE_ULLONG, "3"},
        {H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT, "4"}, {H5T_NATIVE_DOUBLE, H5T_NATIVE_DOUBLE, "5"},
    };
    for (const native_kind& entry : table)
        if (H5Tequal(native, entry.native) > 0) {
            kind = entry;
            return true;
        }
    return false;
}

// The image's shape and slab selection.
struct image_shape {
    int64_t width = 0, height = 0;
    bool opaque = false;
};

bool fits_int(hsize_t v) { return v <= hsize_t(INT32_MAX); }

// The slab range against the stack; prints the warning or the "Reading" line.
bool slab_range_ok()
{
    const std::string fault = slab_range_fault(current_slab, slab_thickness, total_slabs);
    if (!fault.empty()) {
        report_warning("%s\n", fault.c_str());
        slabs_refused = 1;
        return false;
    }
    if (slab_thickness == 1)
        report_message("Reading slab %d of %d", current_slab + 1, total_slabs);
    else
        report_message("Reading slabs %d-%d of %d", current_slab + 1, current_slab + slab_thickness, total_slabs);
    return true;
}

// Selects slab_thickness slabs from current_slab along dimension slab_dim of a
// rank-3 or rank-4 dataset (index 0 of the first dimension for rank 4).
bool select_slabs(read_objects& objects, const hsize_t* dims, int rank)
{
    const int slab_dim = rank - 3;
    if (!fits_int(dims[slab_dim])) return false;
    total_slabs = int(dims[slab_dim]);
    if (!slab_range_ok()) return false;
    hsize_t memory_dims[3] = {hsize_t(slab_thickness), dims[rank - 2], dims[rank - 1]};
    hsize_t start[4] = {0, 0, 0, 0}, stride[4] = {1, 1, 1, 1}, count[4] = {1, 1, 1, 1};
    start[slab_dim] = hsize_t(current_slab);
    count[slab_dim] = hsize_t(slab_thickness);
    count[rank - 2] = dims[rank - 2];
    count[rank - 1] = dims[rank - 1];
    objects.memory_space = H5Screate_simple(3, memory_dims, nullptr);
    objects.file_space = H5Dget_space(objects.dataset);
    return objects.memory_space >= 0 && objects.file_space >= 0 &&
           H5Sselect_hyperslab(objects.file_space, H5S_SELECT_SET, start, stride, count, nullptr) >= 0;
}

void not_two_dimensional(int rank)
{
    report_warning("Dataset is not two-dimensional\n");
    report_warning("Qelm: HDF5 dataset is %d dimensional.\n", rank);
}

// The image shape by rank; false after a message when the dataset cannot be an image.
bool dataset_shape(read_objects& objects, image_shape& shape)
{
    hsize_t dims[H5S_MAX_RANK] = {};
    hid_t space = H5Dget_space(objects.dataset);
    int rank = space < 0 ? -1 : H5Sget_simple_extent_dims(space, dims, nullptr);
    if (space >= 0) H5Sclose(space);
    total_slabs = 1;
    const bool opaque = H5Tget_class(objects.native_type) == H5T_OPAQUE;
    if (opaque && rank != 1) {
        report_warning("Qelm: opaque HDF5 data of %d dimensions can not be read.\n", rank);
        return false;
    }
    if (rank == 2 || (rank == 3 && dims[2] == 1)) {
        shape.width = int64_t(dims[1]);
        shape.height = int64_t(dims[0]);
        return true;
    }
    if (rank == 3 || rank == 4) {
        if (rank == 3 && dims[0] == 1) {
            slab_thickness = 1;
            current_slab = 0;
        }
        if (rank == 4)
            report_warning("Dimensions: %llu x %llu x %llu x %llu\n", (unsigned long long)dims[0],
                         (unsigned long long)dims[1], (unsigned long long)dims[2], (unsigned long long)dims[3]);
        shape.width = int64_t(dims[rank - 1]);
        shape.height = int64_t(dims[rank - 2]);
        return select_slabs(objects, dims, rank);
    }
    if (rank == 1 && opaque) {
        report_warning("Read Opaque data here. %llu bytes\n", (unsigned long long)dims[0]);
        shape.width = packed_width;
        shape.height = packed_height;
        shape.opaque = true;
        return true;
    }
    not_two_dimensional(rank);
    return false;
}

// String data and unknown element types are refused.
bool type_ok(read_objects& objects)
{
    objects.stored_type = H5Dget_type(objects.dataset);
    if (objects.stored_type < 0) return false;
    if (H5Tget_class(objects.stored_type) == H5T_STRING) {
        report_warning("Warning: Qelm can not read H5T_STRING data.\n");
        return false;
    }
    objects.native_type = H5Tget_native_type(objects.stored_type, H5T_DIR_ASCEND);
    if (objects.native_type < 0) return false;
    H5T_class_t cls = H5Tget_class(objects.native_type);
    native_kind kind;
    if (cls == H5T_COMPOUND || cls == H5T_OPAQUE || find_kind(objects.native_type, kind)) return true;
    report_warning("Warning: Unknown type.\n");
    return false;
}

bool pixelmap_in_use() { return pixelmap_filename[0] && pixelmap_type == format_hdf5; }

// The assembled size replaces the raw one when a pixel map is in use.
bool apply_pixelmap(image_shape& shape)
{
    if (!pixelmap_filename[0]) return true;
    if (!pixelmap_in_use()) {
        report_warning("CrystFEL format no longer supported.\n");
        return true;
    }
    if (!pixelmap_x || !pixelmap_y) {
        report_warning("Qelm: no pixel map was read from %s.\n", pixelmap_filename);
        return false;
    }
    if (shape.width != pixelmap_width || shape.height != pixelmap_height)
        report_warning("Warning: Image size: %lld x %lld, Geom size: %d x %d\n", (long long)shape.width,
                     (long long)shape.height, pixelmap_width, pixelmap_height);
    return update_pixelmap_index() == 1;
}

// The record's buffer: a first frame's record grows its own; a further
// frame must match the first frame.
int32_t* target_buffer(image_record& record, int64_t pixels, int64_t& capacity)
{
    if (grows_own_idata(record)) {
        capacity = pixels;
        return alloc_record_idata(record, pixels) == 1 ? record.Idata : nullptr;
    }
    if (debug) trace("marimage == mar2\n");
    const image_record& first = first_frame_record();
    if (record.total_pixels_x != first.total_pixels_x || record.total_pixels_y != first.total_pixels_y) {
        report_warning("Qelm: error: file1: %d x %d, file2: %d x %d\n", first.total_pixels_x,
                     first.total_pixels_y, record.total_pixels_x, record.total_pixels_y);
        return nullptr;
    }
    capacity = idata_capacity_of(record);
    if (capacity < pixels || !record.Idata) {
        report_warning("Qelm: no buffer of %lld values for the further frame.\n", (long long)pixels);
        return nullptr;
    }
    return record.Idata;
}

// The raw image is read here before the pixel map places it, -1 where nothing is read.
int32_t* assembly_buffer(int64_t raw_pixels, int64_t assembled_pixels, int64_t& capacity)
{
    capacity = std::max({raw_pixels, assembled_pixels, int64_t(pixelmap_width) * pixelmap_height});
    int64_t bytes = 0;
    int32_t* buffer = nullptr;
    if (checked_size({capacity, 4}, max_buffer_bytes, bytes))
        buffer = static_cast<int32_t*>(std::malloc(size_t(bytes)));
    if (!buffer) {
        report_message("not enough memory: %lld bytes.", (long long)bytes);
        return nullptr;
    }
    std::fill(buffer, buffer + capacity, -1);
    return buffer;
}

// Opaque data: one CCP4-packed image of packed_width x packed_height pixels
// (target holds that many). A stream that ends early leaves the rest 0, as a
// short file does.
bool read_packed(read_objects& objects, int32_t* target)
{
    hid_t space = H5Dget_space(objects.dataset);
    hssize_t points = space < 0 ? -1 : H5Sget_simple_extent_npoints(space);
    if (space >= 0) H5Sclose(space);
    int64_t bytes = 0;
    if (points < 0 || !checked_size({int64_t(points), int64_t(H5Tget_size(objects.native_type))}, max_buffer_bytes,
                                    bytes))
        return false;
    std::vector<unsigned char> packed;
    try {
        packed.resize(size_t(bytes > 0 ? bytes : 1));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (check_dataset_storage(objects.dataset, 0, "packed image", true) != storage_ok ||
        H5Dread(objects.dataset, objects.native_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, packed.data()) < 0)
        return false;
    unpack_packed_buffer(packed.data(), bytes, packed_width, packed_height, target);
    return true;
}

// The pixel data into target through the slab converters.
bool read_pixels(const char* path, read_objects& objects, int32_t* target, int64_t capacity, bool opaque)
{
    if (opaque) return read_packed(objects, target);
    if (H5Tget_class(objects.native_type) == H5T_COMPOUND) {
        report_warning("Warning: Can't read H5T_COMPOUND data type.\n");
        return false;
    }
    native_kind kind;
    find_kind(objects.native_type, kind);
    int status = read_hdf5_slabs(objects.dataset, kind.memory, objects.memory_space > 0 ? objects.memory_space : 0,
                                 objects.file_space > 0 ? objects.file_space : 0, target, capacity);
    if (status >= 0) return true;
    report_message("%sread error %d on %s", kind.error_prefix, status, path);
    return false;
}

// A virtual dataset whose source files are not all there reads, as the
// library reads it; the first absent file is named once for the open file.
void warn_absent_sources_once(hid_t dataset)
{
    char name[hdf5_path_size] = "";
    if (H5Iget_name(dataset, name, sizeof name) <= 0 || std::strcmp(name, hdf5_sources_checked) == 0) return;
    std::memcpy(hdf5_sources_checked, name, sizeof name);
    warn_absent_virtual_source(dataset, name);
}

int read_with(const char* path, image_record& record, const file_source& source)
{
    register_hdf5_filters();
    if (open_cached(path, record, source) < 0) return -1;

    read_objects objects;
    if (hdf5_header_failed && probe_image_dataset_isolated(hdf5_file, path) < 0) return fail(objects, false);
    objects.dataset = open_image_dataset(hdf5_file);
    // No dataset of the list would be the frame whose data file is not there yet.
    if (objects.dataset < 0) return fail(objects, objects.dataset != image_data_awaited);
    warn_absent_sources_once(objects.dataset);
    // Decided by the dataset read, not the file: a master file's link reaches
    // the data file's own filters, so a frame reads alike through both.
    unsigned_as_signed = dectris_kludge == 1 || has_detector_filter(objects.dataset) ? 1 : 0;
    image_shape shape;
    if (!type_ok(objects) || !dataset_shape(objects, shape)) return fail(objects, true);

    int64_t raw_pixels = 0;
    const bool sized = shape.width <= INT32_MAX && shape.height <= INT32_MAX &&
                       checked_pixels(shape.width, shape.height, raw_pixels);
    record.overflow_pixels = 0;
    record.total_pixels_x = sized ? int32_t(shape.width) : 0;
    record.total_pixels_y = sized ? int32_t(shape.height) : 0;
    if (!sized) {
        report_warning("Qelm: file %s is %lld x %lld pixels.\n", path, (long long)shape.width,
                     (long long)shape.height);
        return fail(objects, true);
    }
    std::free(record.orig_idata);
    record.orig_idata = nullptr;

    if (!apply_pixelmap(shape)) return fail(objects, true);
    const bool assembled = pixelmap_in_use();
    if (assembled) {
        record.total_pixels_x = assembled_width;
        record.total_pixels_y = assembled_height;
    }
    const int64_t pixels = int64_t(record.total_pixels_x) * record.total_pixels_y;
    int64_t capacity = 0;
    int32_t* target = target_buffer(record, pixels, capacity);
    if (!target) return fail(objects, !grows_own_idata(record));
    int32_t* raw = target;
    if (assembled) {
        raw = objects.assembly = assembly_buffer(raw_pixels, pixels, capacity);
        if (!raw) return fail(objects, true);
    }
    if (!read_pixels(path, objects, raw, capacity, shape.opaque)) return fail(objects, true);
    if (assembled) assemble_pixelmap_image(target, raw);
    objects.close();
    return 1;
}

}  // namespace

int read_hdf5(const char* path, image_record& record)
{
    return read_with(path, record, file_source());
}

int read_hdf5_piped(const char* path, image_record& record, const void* head, int64_t head_bytes,
                    hdf5_pipe_reader read_more, void* context)
{
    file_source source;
    source.head = head;
    source.head_bytes = head_bytes;
    source.read_more = read_more;
    source.context = context;
    return read_with(path, record, source);
}

int read_hdf5_memory(const char* path, image_record& record, const void* bytes, int64_t count)
{
    memory_source memory{static_cast<const unsigned char*>(bytes), count < 0 ? 0 : count, 0};
    return read_hdf5_piped(path, record, nullptr, 0, read_memory, &memory);
}

void close_hdf5_file()
{
    if (hdf5_file >= 0) H5Fclose(hdf5_file);
    hdf5_file = -1;
    hdf5_file_path[0] = '\0';
}

void show_image_header_if_gui()
{
    if (!standalone_mode) hooks.show_image_header();
}

// The module's table of entry points (hdf5/module.h).
extern "C" const hdf5_entries qelm_hdf5_entries = {read_hdf5, read_hdf5_piped, close_hdf5_file, read_pixelmap};
