#include "hdf5/storage_check.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/checked_size.h"
#include "core/messages.h"
#include "hdf5/filters.h"
#include "hdf5/state.h"

namespace {

int incomplete(const char* name, const char* what)
{
    report_warning("Qelm: %s: %s (the file may still be being written).\n", name, what);
    return storage_incomplete;
}

int damaged(const char* name, const char* what)
{
    report_warning("Qelm: %s: %s.\n", name, what);
    return storage_damaged;
}

bool ours(int id) { return id == h5z_filter_lz4 || id == h5z_filter_bitshuffle || id == h5z_filter_lzf; }

// Bytes that in (deflate data) inflates to, counted up to limit + 1.
int64_t inflated_bytes(const unsigned char* in, int64_t count, int64_t limit)
{
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return -1;
    static unsigned char scratch[65536];
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = uInt(count);
    int rc = Z_OK;
    while (rc == Z_OK && int64_t(z.total_out) <= limit) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        rc = inflate(&z, Z_NO_FLUSH);
    }
    int64_t total = int64_t(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END || total > limit ? total : -1;
}

struct pipeline {
    std::vector<int> ids;  // filter ids, index 0 applied first when writing, last when reading
};

pipeline filters_of(hid_t dcpl)
{
    pipeline p;
    int n = H5Pget_nfilters(dcpl);
    for (int i = 0; i < n; ++i) {
        unsigned flags = 0, config = 0, values[16];
        size_t count = 16;
        char filter_name[8];
        p.ids.push_back(int(H5Pget_filter2(dcpl, unsigned(i), &flags, &count, values, sizeof filter_name,
                                           filter_name, &config)));
    }
    return p;
}

// Our decoders check their own output when only size-keeping filters follow
// them on the way out: expected_chunk_bytes is then what they must deliver.
void arm_decoder_check(const pipeline& p, int64_t chunk_bytes)
{
    for (size_t i = 0; i < p.ids.size(); ++i) {
        if (ours(p.ids[i])) {
            expected_chunk_bytes = chunk_bytes;
            return;
        }
        if (p.ids[i] != H5Z_FILTER_SHUFFLE) return;
    }
}

// The decoded size of one stored chunk, -1 when it is damaged, -2 when it
// cannot be known before the read (a decoder of ours checks it then, or a
// filter whose output is not foreseen).
int64_t decoded_size(hid_t dataset, const hsize_t* offset, const pipeline& p, unsigned mask, int64_t stored,
                     int64_t chunk_bytes)
{
    int64_t size = stored;
    bool have_bytes = false;
    for (size_t k = p.ids.size(); k-- > 0;) {
        if (mask & (1u << k)) continue;
        const int id = p.ids[k];
        if (id == H5Z_FILTER_SHUFFLE) continue;
        if (id == H5Z_FILTER_FLETCHER32) {
            if (size < 4) return -1;
            size -= 4;  // the checksum stands at the end
            continue;
        }
        if (id != H5Z_FILTER_DEFLATE) return -2;
        if (!have_bytes) {
            if (stored > max_buffer_bytes) return -1;
            if (chunk_read_buffer_size < stored) {
                std::free(chunk_read_buffer);
                chunk_read_buffer = static_cast<unsigned char*>(std::malloc(size_t(stored > 0 ? stored : 1)));
                chunk_read_buffer_size = chunk_read_buffer ? stored : 0;
                if (!chunk_read_buffer) return -1;
            }
            uint32_t read_mask = 0;
            if (H5Dread_chunk(dataset, H5P_DEFAULT, offset, &read_mask, chunk_read_buffer) < 0) return -1;
            have_bytes = true;
        } else {
            return -2;  // deflate behind another size-changing filter
        }
        size = inflated_bytes(chunk_read_buffer, size, chunk_bytes);
        if (size < 0) return -1;
    }
    return size;
}

// Bytes of the image that one read of the dataset makes: a frame of a stack
// (its last two dimensions), else the whole dataset; max_buffer_bytes when
// larger.
int64_t frame_bytes_of(const hsize_t* dims, int rank, int64_t element_bytes)
{
    const bool stack = rank > 3 || (rank == 3 && dims[2] != 1);
    int64_t bytes = element_bytes;
    for (int i = stack ? rank - 2 : 0; i < rank; ++i)
        if (!checked_size({bytes, int64_t(dims[i])}, max_buffer_bytes, bytes)) return max_buffer_bytes;
    return bytes;
}

// The library decodes a whole chunk to read any part of it: one far larger
// than the frame it serves would cost seconds and its size in memory for
// every image. Real detector files chunk by frame or smaller.
bool chunk_far_too_large(int64_t chunk_bytes, int64_t frame_bytes)
{
    return chunk_bytes > far_chunk_floor_bytes && chunk_bytes > chunk_frames_allowed * frame_bytes;
}

// Every chunk that the selection [first, last] touches.
int check_chunks(hid_t dataset, hid_t dcpl, const char* name, int rank, const hsize_t* first, const hsize_t* last,
                 int64_t element_bytes, int64_t frame_bytes, bool variable, haddr_t file_size, bool written)
{
    hsize_t chunk[H5S_MAX_RANK];
    if (H5Pget_chunk(dcpl, rank, chunk) != rank) return damaged(name, "chunk shape unreadable");
    int64_t chunk_bytes = element_bytes;
    for (int i = 0; i < rank; ++i)
        if (chunk[i] == 0 || chunk[i] > hsize_t(max_buffer_bytes) ||
            !checked_size({chunk_bytes, int64_t(chunk[i])}, max_buffer_bytes, chunk_bytes))
            return damaged(name, "chunk size out of range");
    if (chunk_far_too_large(chunk_bytes, frame_bytes)) {
        report_warning("the chunks of %s are %lld MiB each, far larger than the image; it is not read\n", name,
                       static_cast<long long>(std::llround(double(chunk_bytes) / double(int64_t(1) << 20))));
        return storage_damaged;
    }
    const pipeline p = filters_of(dcpl);
    // Elements of variable length are stored at another size than they are read.
    const bool sized = !variable;
    if (sized) arm_decoder_check(p, chunk_bytes);
    hsize_t index[H5S_MAX_RANK], offset[H5S_MAX_RANK];
    for (int i = 0; i < rank; ++i) index[i] = first[i] / chunk[i];
    for (;;) {
        for (int i = 0; i < rank; ++i) offset[i] = index[i] * chunk[i];
        unsigned mask = 0;
        haddr_t address = HADDR_UNDEF;
        hsize_t stored = 0;
        if (H5Dget_chunk_info_by_coord(dataset, offset, &mask, &address, &stored) < 0)
            return damaged(name, "chunk index unreadable");
        if (address == HADDR_UNDEF || stored == 0) {
            if (written) return incomplete(name, "a chunk of the data is not written");
        } else if (address > file_size || stored > file_size - address) {
            return incomplete(name, "a chunk lies beyond the end of the file");
        } else if (sized) {
            int64_t size = decoded_size(dataset, offset, p, mask, int64_t(stored), chunk_bytes);
            if (size == -1 || (size >= 0 && size != chunk_bytes))
                return damaged(name, "a chunk does not decode to its size");
        }
        int i = rank - 1;
        for (; i >= 0; --i) {
            if (++index[i] <= last[i] / chunk[i]) break;
            index[i] = first[i] / chunk[i];
        }
        if (i < 0) return storage_ok;
    }
}

// Bytes one element takes in the file, or 0 when that is not known here. The
// library reports a variable-length element at its size in memory; in the
// file it is a length and a global-heap id (address and index).
size_t stored_element_bytes(hid_t file, hid_t type, bool variable)
{
    const size_t bytes = H5Tget_size(type);
    if (!variable) return bytes;
    const bool whole = H5Tget_class(type) == H5T_VLEN || H5Tis_variable_str(type) > 0;
    hid_t fcpl = whole ? H5Fget_create_plist(file) : -1;
    size_t address_bytes = 0, length_bytes = 0;
    const bool sized = fcpl >= 0 && H5Pget_sizes(fcpl, &address_bytes, &length_bytes) >= 0;
    if (fcpl >= 0) H5Pclose(fcpl);
    return sized ? 4 + address_bytes + 4 : 0;
}

// Compact data is kept in the dataset's header at the size the header states;
// the library copies points x element bytes out of it without comparing the two.
int check_compact(hid_t dataset, hid_t file, hid_t type, hssize_t points, bool variable, const char* name)
{
    const size_t element = stored_element_bytes(file, type, variable);
    if (element == 0) return storage_ok;  // elements of variable parts inside: not foreseen
    const hsize_t stored = H5Dget_storage_size(dataset);
    if (hsize_t(points) > std::numeric_limits<hsize_t>::max() / element || stored != hsize_t(points) * element)
        return damaged(name, "the data kept in its header is not of the dataset's size");
    return storage_ok;
}

}  // namespace

int check_dataset_storage(hid_t dataset, hid_t file_space, const char* name, bool written)
{
    expected_chunk_bytes = 0;
    hid_t file = H5Iget_file_id(dataset);
    hid_t dcpl = H5Dget_create_plist(dataset);
    hid_t type = H5Dget_type(dataset);
    hid_t space = H5Dget_space(dataset);
    hsize_t dims[H5S_MAX_RANK] = {}, first[H5S_MAX_RANK] = {}, last[H5S_MAX_RANK] = {};
    const int rank = space < 0 ? -1 : H5Sget_simple_extent_dims(space, dims, nullptr);
    const hssize_t points = space < 0 ? -1 : H5Sget_simple_extent_npoints(space);
    const size_t element_bytes = type < 0 ? 0 : H5Tget_size(type);
    const bool variable = type >= 0 && (H5Tdetect_class(type, H5T_VLEN) > 0 || H5Tis_variable_str(type) > 0);
    hsize_t file_size = 0;
    int result = storage_ok;
    if (file < 0 || dcpl < 0 || rank < 0 || points < 0 || element_bytes == 0 || H5Fget_filesize(file, &file_size) < 0) {
        result = damaged(name, "dataset description unreadable");
    } else if (H5Pget_external_count(dcpl) != 0) {
        result = damaged(name, "the data is kept in other files, which are not read");
    } else if (points > 0) {
        for (int i = 0; i < rank; ++i) last[i] = dims[i] - 1;
        if (file_space > 0 && H5Sget_select_npoints(file_space) > 0) H5Sget_select_bounds(file_space, first, last);
        const H5D_layout_t layout = H5Pget_layout(dcpl);
        if (layout == H5D_CHUNKED) {
            result = check_chunks(dataset, dcpl, name, rank, first, last, int64_t(element_bytes),
                                  frame_bytes_of(dims, rank, int64_t(element_bytes)), variable, file_size, written);
        } else if (layout == H5D_CONTIGUOUS) {
            const haddr_t address = H5Dget_offset(dataset);
            const hsize_t elements = variable ? 0 : hsize_t(points);
            if (address == HADDR_UNDEF) {
                if (written) result = incomplete(name, "no data is written");
            } else if (address > file_size || elements > (file_size - address) / element_bytes)
                result = incomplete(name, "the data runs past the end of the file");
        } else if (layout == H5D_COMPACT) {
            result = check_compact(dataset, file, type, points, variable, name);
        }
    }
    if (space >= 0) H5Sclose(space);
    if (type >= 0) H5Tclose(type);
    if (dcpl >= 0) H5Pclose(dcpl);
    if (file >= 0) H5Fclose(file);
    return result;
}
