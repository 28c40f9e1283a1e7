#include "formats/mrc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/checked_size.h"
#include "core/float_to_int.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/text.h"
#include "formats/array_convert_impl.h"
#include "formats/array_read.h"

namespace {

// How the file's bytes relate to the host's order.
enum class mrc_order {
    host,      // nothing to do
    reversed,  // the other byte order: every value reversed by its own size
    swabbed,   // the bytes of every 16-bit unit exchanged, characters included
};

// Little-endian 32-bit value at bytes, whatever the host.
int32_t little_endian_at(const unsigned char* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

bool beyond_16_bits(int32_t v)
{
    return v > 65535 || v < -65535;
}

// The stamp 0x11 marks big-endian files; 0x41 0x44 a little-endian "DA"
// stamp whose 16-bit units were swapped. Without a stamp, a MODE or NX that
// reads as more than 16 bits in little-endian order means big-endian.
mrc_order file_order(const unsigned char* raw)
{
    bool big = raw[212] == 0x11;
    if (!big && raw[212] == 0x41 && raw[213] == 0x44) return mrc_order::swabbed;
    if (!big)
        big = beyond_16_bits(little_endian_at(raw + 12)) || beyond_16_bits(little_endian_at(raw));
    return needs_reversal(big) ? mrc_order::reversed : mrc_order::host;
}

// The numeric words of the header: everything before MAP, and RMS and NLABL.
// MAP, the machine stamp and the labels are characters.
constexpr int numeric_ranges[2][2] = {{0, 208}, {216, 224}};

void order_header(unsigned char* raw, mrc_order order)
{
    if (order == mrc_order::swabbed) reverse_elements(raw, mrc_header_bytes, 2);
    for (const auto& range : numeric_ranges) {
        if (order == mrc_order::reversed) reverse_elements(raw + range[0], range[1] - range[0], 4);
        apply_swap_options(raw + range[0], range[1] - range[0]);
    }
}

void order_section(unsigned char* data, int64_t bytes, int element_bytes, mrc_order order)
{
    if (order == mrc_order::reversed) reverse_elements(data, bytes, element_bytes);
    if (order == mrc_order::swabbed) reverse_elements(data, bytes, 2);
    apply_swap_options(data, bytes);
}

template <typename T>
void field_at(const unsigned char* bytes, int offset, T& field)
{
    std::memcpy(&field, bytes + offset, sizeof field);
}

// Element size of the modes read, 0 for the others.
int element_bytes(int32_t mode)
{
    switch (mode) {
    case 0: return 1;
    case 1:
    case 6: return 2;
    case 2: return 4;
    default: return 0;
    }
}

int refuse_mode(int32_t mode)
{
    if (mode == 3) report_warning("Can't display 16-bit complex integer data, MODE=%d\n", mode);
    else if (mode == 4) report_warning("Can't display 32-bit complex float data, MODE=%d\n", mode);
    else report_warning("Unknown MODE: %d\n", mode);
    return -1;
}

// A single-section file reads its one section; otherwise the chosen slabs
// must lie within the file, else the header is kept for the user to read.
int check_slabs(int32_t nz)
{
    if (nz == 1) {
        slab_thickness = 1;
        current_slab = 0;
        return 1;
    }
    bool good = true;
    if (current_slab < 0 || current_slab > nz - 1) {
        report_warning("WARNING: Bad slab value. Range is %d - %d\n", 1, nz);
        good = false;
    }
    if (slab_thickness < 1 || slab_thickness > nz) {
        report_warning("WARNING: Bad slab thickness. Range is %d - %d\n", 1, nz);
        good = false;
    }
    if (int64_t(current_slab) + slab_thickness > nz) {
        report_warning("WARNING: current_slab + slab_thickness > total_slabs\n");
        good = false;
    }
    if (good) return 1;
    slabs_refused = 1;
    std::memcpy(image_header, header_text, sizeof image_header);
    return -1;
}

// One value as this format converts it: rounded to the nearest integer
// (halves to even), after "-offset" and "-iscale" when they are given.
template <typename T>
int32_t mrc_value(T v)
{
    return round_even_to_int(scale_or_offset() ? offset_sum(v) * iscale : double(v));
}

int32_t saturating_add(int32_t a, int32_t b)
{
    return saturate_to_int(int64_t(a) + b);
}

// Integer modes: each further section is converted and added.
template <typename T>
void add_integer_section(int32_t* data, const unsigned char* section, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        data[i] = saturating_add(data[i], mrc_value(element_at<T>(section, i)));
}

// Float mode: the sums stay floats in the data buffer until the last section.
void add_float_section(int32_t* data, const unsigned char* section, int64_t count)
{
    unsigned char* sums = reinterpret_cast<unsigned char*>(data);
    for (int64_t i = 0; i < count; ++i) {
        float sum = element_at<float>(sums, i) + element_at<float>(section, i);
        std::memcpy(sums + i * 4, &sum, 4);
    }
}

void convert_first_section(int32_t mode, int32_t* data, int64_t count)
{
    if (mode == 0) convert_in_place<int8_t>(data, count, mrc_value<int8_t>);
    if (mode == 1) convert_in_place<int16_t>(data, count, mrc_value<int16_t>);
    if (mode == 6) convert_in_place<uint16_t>(data, count, mrc_value<uint16_t>);
}

void add_section(int32_t mode, int32_t* data, const unsigned char* section, int64_t count)
{
    if (mode == 0) add_integer_section<int8_t>(data, section, count);
    if (mode == 1) add_integer_section<int16_t>(data, section, count);
    if (mode == 6) add_integer_section<uint16_t>(data, section, count);
    if (mode == 2) add_float_section(data, section, count);
}

int section_read_error(const char* path)
{
    report_error("Read error on %s.", path);
    return -1;
}

// Reads slab_thickness sections from current_slab on into data and converts them.
int read_sections(const char* path, byte_source& source, const mrc_header& header, mrc_order order,
                  int32_t* data, int64_t count)
{
    int size = element_bytes(header.mode);
    int64_t section_bytes = count * size;
    int64_t skip = 0;
    if (header.nsymbt < 0 || !checked_size({current_slab, section_bytes}, int64_t(1) << 62, skip) ||
        !source_skip(source, int64_t(header.nsymbt) + skip))
        return section_read_error(path);
    unsigned char* first = reinterpret_cast<unsigned char*>(data);
    if (source_read(source, first, section_bytes) != section_bytes) return section_read_error(path);
    order_section(first, section_bytes, size, order);
    convert_first_section(header.mode, data, count);
    if (slab_thickness > 1) {
        std::unique_ptr<unsigned char, decltype(&std::free)> section(
            static_cast<unsigned char*>(std::malloc(size_t(section_bytes))), &std::free);
        if (!section) {
            report_error("Memry allocation error on %s.", path);
            return -1;
        }
        for (int k = 1; k < slab_thickness; ++k) {
            if (source_read(source, section.get(), section_bytes) != section_bytes)
                return section_read_error(path);
            order_section(section.get(), section_bytes, size, order);
            add_section(header.mode, data, section.get(), count);
        }
    }
    if (header.mode == 2) convert_in_place<float>(data, count, mrc_value<float>);
    return 1;
}

}  // namespace

mrc_header decode_mrc_header(const unsigned char* bytes)
{
    mrc_header h;
    int32_t* integers[] = {&h.nx,      &h.ny,      &h.nz, &h.mode, &h.nxstart,
                           &h.nystart, &h.nzstart, &h.mx, &h.my,   &h.mz};
    for (int i = 0; i < 10; ++i) field_at(bytes, 4 * i, *integers[i]);
    field_at(bytes, 40, h.cella);
    field_at(bytes, 52, h.cellb);
    field_at(bytes, 64, h.mapc);
    field_at(bytes, 68, h.mapr);
    field_at(bytes, 72, h.maps);
    field_at(bytes, 76, h.dmin);
    field_at(bytes, 80, h.dmax);
    field_at(bytes, 84, h.dmean);
    field_at(bytes, 88, h.ispg);
    field_at(bytes, 92, h.nsymbt);
    field_at(bytes, 104, h.exttyp);  // MRC2014 places these two after 8 unused bytes
    field_at(bytes, 108, h.nversion);
    field_at(bytes, 196, h.origin);
    field_at(bytes, 208, h.map);
    field_at(bytes, 212, h.machst);
    field_at(bytes, 216, h.rms);
    field_at(bytes, 220, h.nlabl);
    field_at(bytes, 224, h.labels);
    return h;
}

void print_mrc_header(const mrc_header& h)
{
    std::string text = "\n";
    const struct {
        const char* name;
        int32_t value;
    } first[] = {{"NX", h.nx},           {"NY", h.ny},
                 {"NZ", h.nz},           {"MODE", h.mode},
                 {"NXSTART", h.nxstart}, {"NYSTART", h.nystart},
                 {"NZSTART", h.nzstart}, {"MX", h.mx},
                 {"MY", h.my},           {"MZ", h.mz}};
    for (const auto& f : first) append_format(text, "%11s %5d\n", f.name, f.value);
    append_format(text, "%11s %9.3f %9.3f %9.3f \n", "CELLA", h.cella[0], h.cella[1], h.cella[2]);
    append_format(text, "%11s %9.3f %9.3f %9.3f \n", "CELLB", h.cellb[0], h.cellb[1], h.cellb[2]);
    append_format(text, "%11s %5d\n%11s %5d\n%11s %5d\n", "MAPC", h.mapc, "MAPR", h.mapr, "MAPS",
                  h.maps);
    append_format(text, "%11s %9.3f\n%11s %9.3f\n%11s %9.3f\n", "DMIN", h.dmin, "DMAX", h.dmax,
                  "DMEAN", h.dmean);
    append_format(text, "%11s %5d\n%11s %5d\n%11s %5d\n%11s %5d\n", "ISPG", h.ispg, "NSYMBT",
                  h.nsymbt, "EXTTYP", h.exttyp, "NVERSION", h.nversion);
    append_format(text, "%11s %9.3f %9.3f %9.3f\n", "ORIGIN", h.origin[0], h.origin[1],
                  h.origin[2]);
    if (h.map[0] == 0) append_format(text, "%11s    \n", "MAP");
    else append_format(text, "%11s %6.4s\n", "MAP", h.map);
    // Each stamp byte is shown as a signed byte widened to int, as %x shows it.
    auto stamp = [&h](int i) { return unsigned(int(static_cast<signed char>(h.machst[i]))); };
    append_format(text, "%11s %#5x %#x %#x %#x\n", "MACHST", stamp(0), stamp(1), stamp(2),
                  stamp(3));
    append_format(text, "%11s %9.3f\n", "RMS", h.rms);
    append_format(text, "%11s %5d\n", "NLABL", h.nlabl);
    for (int i = 0; i < std::min(h.nlabl, 10); ++i) append_format(text, "%.80s\n", h.labels[i]);
    header_text[0] = '\0';
    append_bounded(header_text, sizeof header_text, text);
}

int read_mrc(const char* path, image_record& record, FILE* file, const unsigned char* ahead,
             int ahead_len)
{
    byte_source source{file, ahead, ahead_len};
    unsigned char raw[mrc_header_bytes];
    if (source_read(source, raw, mrc_header_bytes) != mrc_header_bytes) {
        report_warning("%s: read error  on %s\n", progname, path);
        return -1;
    }
    mrc_order order = file_order(raw);
    order_header(raw, order);
    mrc_header header = decode_mrc_header(raw);

    record.overflow_pixels = 0;
    total_slabs = header.nz;
    int64_t count = 0;
    if (check_image_size(path, header.nx, header.ny, count) < 0) return -1;
    record.total_pixels_x = header.nx;
    record.total_pixels_y = header.ny;
    print_mrc_header(header);
    if (check_slabs(header.nz) < 0) return -1;
    if (prepare_image_buffer(record, count) < 0) return -1;
    if (element_bytes(header.mode) == 0) return refuse_mode(header.mode);
    return read_sections(path, source, header, order, record.Idata, count);
}
