/*
 * Picks the format code for an open stream and stores it in file_type. A forced raw type or a
 * ".pck" name settles it before any byte is read; otherwise 512 bytes are read ahead and
 * detect_from_bytes tries its rules from top to bottom. The first match wins, so the order of the
 * rules is part of the result. Signatures, options and name suffixes are mixed in that order, and
 * moving one changes which files it can claim.
 */
#include "core/detect.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "core/load_state.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/text.h"

namespace {

// The suffix alone or followed by one of the compression suffixes.
bool name_ends_maybe_compressed(const char* name, const char* suffix)
{
    static const char* const compressed[] = {"", ".Z", ".gz", ".bz", ".bz2"};
    for (const char* c : compressed) {
        // The longest result from the callers here is ".mccd.bz2", nine characters, well within
        // the 32 bytes; a much longer suffix would be cut off and match wrongly.
        char both[32];
        std::snprintf(both, sizeof both, "%s%s", suffix, c);
        if (name_has_suffix_any_case(name, both)) return true;
    }
    return false;
}

bool starts_with(const unsigned char* bytes, const char* magic, size_t n)
{
    // The explicit length lets a signature contain a zero byte: for "II*\0" strlen would stop at 3
    // and leave the fourth byte untested.
    return std::memcmp(bytes, magic, n) == 0;
}

bool starts_with(const unsigned char* bytes, const char* magic)
{
    return starts_with(bytes, magic, std::strlen(magic));
}

// The read-ahead as text: it is followed by a zero byte, but may hold zeros
// itself, so searches run over all 512 bytes.
const unsigned char* find(const unsigned char* bytes, size_t n, const char* text)
{
    const void* at = memmem(bytes, n, text, std::strlen(text));
    return static_cast<const unsigned char*>(at);
}

// A miniCBF header names its detector right after the header convention key.
bool is_minicbf_header(const unsigned char* bytes)
{
    const char* key = "_array_data.header_convention";
    const unsigned char* at = find(bytes, read_ahead_bytes, key);
    if (!at) return false;
    const unsigned char* after = at + std::strlen(key);
    size_t left = size_t(bytes + read_ahead_bytes - after);
    // The detector name must lie wholly within the 16 bytes after the key, so "PILATUS" may start
    // at most 9 bytes behind it. Near the end of the read-ahead the span shrinks: a key ending at
    // byte 500 leaves 12.
    size_t span = left < 16 ? left : 16;
    return find(after, span, "PILATUS") || find(after, span, "SLS");
}

// Old MAR image plates start with the image width, in either byte order.
bool plausible_mar_width(const unsigned char* bytes)
{
    // Copied with memcpy because the bytes need not be aligned for a 32-bit read. On a
    // little-endian host the bytes 00 00 04 B0 read as a negative number, and swapped they give
    // 1200, which passes.
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    int32_t host = int32_t(word);
    int32_t swapped = int32_t(__builtin_bswap32(word));
    return (host >= 1 && host <= 20000) || (swapped >= 1 && swapped <= 20000);
}

// The forced raw types, decided without reading. 0 when none is forced.
bool forced_raw_type(int& code)
{
    // With several options set, the first in this chain wins. When none is set, code keeps the
    // caller's value.
    if (force_int) code = format_raw_int;
    else if (force_long) code = format_raw_long;
    else if (force_ushort) code = format_raw_ushort;
    else if (force_uchar) code = format_raw_uchar;
    else if (force_char) code = format_raw_char;
    else if (force_short) code = format_raw_short;
    else if (force_float) code = format_raw_float;
    else if (force_double) code = format_raw_double;
    else if (force_uint) code = format_raw_uint;
    else return false;
    return true;
}

int set_code(int code)
{
    // Returns the success value, so a rule can store its code and leave in one statement.
    file_type = code;
    return 1;
}

int detect_cbf(const unsigned char* bytes)
{
    // The forcing option comes first and so outranks no_qelm_cbf and slow_cbf, which otherwise
    // send a recognized miniCBF header to the general CBF format.
    if (force_minicbf) return set_code(format_minicbf);
    if (is_minicbf_header(bytes) && !no_qelm_cbf && !slow_cbf) {
        report_warning("Recognized MINICBF format data.\n");
        return set_code(format_minicbf);
    }
    report_warning("Recognized CBF format data.\n");
    return set_code(format_cbf);
}

// The rules that look at the bytes and the name after the read-ahead is filled.
int detect_from_bytes(const char* path, const unsigned char* bytes)
{
    const size_t name_length = std::strlen(path);
    if (bytes[0] == '{' && find(bytes, read_ahead_bytes, "HEADER_BYTES")) return set_code(format_smv);
    if (starts_with(bytes, "###CBF:") || starts_with(bytes, "###_CRYSTALLOGRAPHIC_BINARY_FILE"))
        return detect_cbf(bytes);
    if (name_length > 4 && force_minicbf) return set_code(format_minicbf);
    if (name_has_suffix_any_case(path, ".cbf")) {
        report_warning("Recognized CBF file extension.\n");
        return set_code(format_cbf);
    }
    if (starts_with(bytes, "\x89HDF\r\n\x1a\n", 8)) {
        report_warning("Recognized HDF5 format data.\n");
        return set_code(format_hdf5);
    }
    // Only a message: the later rules still run, so a ".tif" name or a forcing option can yet
    // decide. Without one the result is -1, since these four bytes exceed 20000 in either byte
    // order and fail the width test too.
    if (starts_with(bytes, "\x0e\x03\x13\x01", 4))
        report_warning("Looks like HDF4 format data. Qelm can not read HDF4.\n");
    if (starts_with(bytes, "R-AXIS2")) {
        report_warning("Recognized R-AXIS2 format data.\n");
        return set_code(format_raxis2);
    }
    if (starts_with(bytes, "RAXIS4") || starts_with(bytes, "RAXIS") || starts_with(bytes, "R-AXIS4")) {
        report_warning("Recognized R-AXIS4 format data.\n");
        return set_code(format_raxis4);
    }
    if (force_marccd) return set_code(format_marccd);
    // The TIFF names must be tested before the next signature, because an ordinary little-endian
    // TIFF starts with the same four bytes. Without such a name or force_tiff, that file is taken
    // as marccd.
    if (name_has_suffix_any_case(path, ".tif") || name_has_suffix_any_case(path, ".tiff") || force_tiff) return set_code(format_tiff);
    if (starts_with(bytes, "II*\0", 4)) return set_code(format_marccd);
    if (name_ends_maybe_compressed(path, ".mccd")) return set_code(format_marccd);
    // These options precede the suffix rules below, so force_edf wins over a ".npy" name, but not
    // over the signatures and the ".mccd" name above.
    if (force_edf) return set_code(format_edf);
    if (force_bruker) return set_code(format_bruker);
    if (force_numpy) return set_code(format_numpy);
    if (force_mrc) return set_code(format_mrc);
    if (name_ends_maybe_compressed(path, ".edf")) return set_code(format_edf);
    if (name_ends_maybe_compressed(path, ".sfrm")) return set_code(format_bruker);
    if (name_ends_maybe_compressed(path, ".npy")) return set_code(format_numpy);
    if (name_ends_maybe_compressed(path, ".mrc") || name_ends_maybe_compressed(path, ".mrcs"))
        return set_code(format_mrc);
    // Kept last because it is the weakest test: any file whose first four bytes happen to give 1
    // to 20000 would pass.
    if (plausible_mar_width(bytes)) return set_code(format_mar);
    return -1;
}

}  // namespace

int detect_file_type(const char* path, image_stream& stream)
{
    // Cleared before the early returns, so a format chosen without reading leaves no read-ahead
    // length or packed flag from an earlier file.
    stream.len = 0;
    raw_is_packed = 0;
    int code = format_none;
    if (forced_raw_type(code)) {
        if (code == format_raw_long && (iscale != 1.0 || ioffset != 0))
            report_warning("Warning: qelm compiled for 32-bit data. 64 bit data may need -iscale.\n");
        return set_code(code);
    }
    if (name_has_suffix_any_case(path, ".pck")) {
        raw_is_packed = 1;
        return set_code(format_raw_short);
    }
    // A file shorter than 512 bytes fails here too, whatever its name, unless a raw type was
    // forced or it ends in ".pck".
    if (read_stream(stream, stream.buf, read_ahead_bytes) < read_ahead_bytes) {
        report_warning("%s: read error on  %s\n", progname, path);
        return -1;
    }
    stream.len = read_ahead_bytes;
    // The closing zero sits behind the data, so the buffer needs at least read_ahead_bytes + 1
    // bytes.
    stream.buf[read_ahead_bytes] = 0;
    return detect_from_bytes(path, stream.buf);
}
