// Genfiles: binary predictions for a series of frames, a pack of reflection
// records per frame. The pack of the shown image's frame is converted to
// image pixels through the detector and spindle orientation.
#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/detect.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "peaks/predictions.h"

namespace {

constexpr int file_header_bytes = 720;
constexpr int pixel_size_offset = 232;
constexpr int pack_header_bytes = 180;
constexpr int record_bytes = 36;
// A genfile_layout of 0 has check_gen_layout decide between these; another value is taken as it
// stands.
constexpr int old_layout = 1, new_layout = 2;
constexpr int last_index = 998;  // a record whose h is above it ends the pack

// Copies the bytes instead of casting the pointer, so offset need not be aligned for T. The value
// is in the machine's own byte order.
template <typename T>
T field(const unsigned char* bytes, int offset)
{
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

// ccomega is an angle in degrees by which read_records turns each record's position; ccx and ccy
// shift the result, and xtofra scales it.
struct gen_pack {
    int id, nspot, nfull, ccx, ccy;
    float ccomega, xtofra;
};

// b must hold at least 40 bytes; bytes 12 to 23 are passed over.
gen_pack pack_from(const unsigned char* b)
{
    return {field<int32_t>(b, 0),  field<int32_t>(b, 4),  field<int32_t>(b, 8), field<int32_t>(b, 24),
            field<int32_t>(b, 28), field<float>(b, 32), field<float>(b, 36)};
}

struct gen_record {
    int h, k, l;
    int spot_class, partial;
    int x, y;
};

// The indices and the position lie at the same offsets in both layouts; only the class and the
// partial flag move. Bytes 6 and 7 holding 2 and 1 are class 2, partial 1 in the old layout, but
// on a little-endian machine the single partial value 258 in the new one.
gen_record record_from(const unsigned char* b, int layout)
{
    gen_record r{field<int16_t>(b, 0), field<int16_t>(b, 2), field<int16_t>(b, 4), 0, 0,
                 field<int16_t>(b, 8), field<int16_t>(b, 10)};
    if (layout == old_layout) {
        r.spot_class = field<int8_t>(b, 6);
        r.partial = field<int8_t>(b, 7);
    } else {
        r.spot_class = field<int16_t>(b, 12);
        r.partial = field<int16_t>(b, 6);
    }
    return r;
}

// Counting and reading share this test, so the layout is judged on the same records that are later
// listed.
bool left_out(const gen_record& r) { return r.spot_class == 1 || r.spot_class == 4; }

// spot_class of a record that is taken: 0 full, 1 partial, 2 overlap, 3 too wide.
int item_class(const gen_record& r)
{
    // The result indexes the four counters in read_records, so it must stay within 0 to 3. A class
    // other than 2 or 3 falls back on the partial flag: class 0 with partial 7 gives 1.
    if (r.spot_class == 2 || r.spot_class == 3) return r.spot_class;
    return r.partial ? 1 : 0;
}

bool read_bytes(FILE* stream, unsigned char* bytes, int n) { return std::fread(bytes, 1, size_t(n), stream) == size_t(n); }

void say_read_error() { report_warning("qelm: load_pred_file: read error.\n"); }

// Image pixels from the rotated coordinates: (m11, m12, m21, m22).
struct orientation {
    float m11, m12, m21, m22;
};

orientation gen_orientation()
{
    // Rows: scan origin 1..4, fast scan horizontal then vertical; columns:
    // spindle horizontal, vertical.
    static const orientation table[4][2][2] = {
        {{{-1, 0, 0, -1}, {0, 1, -1, 0}}, {{0, -1, -1, 0}, {-1, 0, 0, 1}}},
        {{{1, 0, 0, -1}, {0, -1, -1, 0}}, {{0, -1, 1, 0}, {-1, 0, 0, -1}}},
        {{{-1, 0, 0, 1}, {0, 1, 1, 0}}, {{0, 1, -1, 0}, {1, 0, 0, 1}}},
        {{{1, 0, 0, 1}, {0, 1, 1, 0}}, {{0, -1, 1, 0}, {1, 0, 0, -1}}},
    };
    // An origin outside 1 to 4 is treated as 1, which keeps the table index in range.
    const int origin = scan_origin_px >= 1 && scan_origin_px <= 4 ? scan_origin_px - 1 : 0;
    orientation o = table[origin][fast_scan_px == 1 ? 0 : 1][spindle_orient_h ? 0 : 1];
    // Negating all four terms is a half turn; the mar step below is a quarter turn that sends (x,
    // y) to (y, -x). From {-1, 0, 0, -1} the first gives {1, 0, 0, 1} and the second then {0, 1,
    // -1, 0}.
    if (spindle_rot_clock) o = {-o.m11, -o.m12, -o.m21, -o.m22};
    if (file_type == format_mar && mar_rotate) o = {o.m21, o.m22, -o.m11, -o.m12};
    return o;
}

// Finds the pack with the given id, skipping the others (sought, in 64 bits);
// false after the read error.
bool find_pack(FILE* stream, int frame, gen_pack& pack)
{
    unsigned char header[pack_header_bytes];
    for (;;) {
        if (!read_bytes(stream, header, pack_header_bytes)) {
            say_read_error();
            return false;
        }
        pack = pack_from(header);
        if (pack.id == frame) return true;
        // A pack without records is followed directly by the next header, so nothing is skipped.
        // Each round consumes a header, so an id that is absent ends in a short read.
        if (pack.nspot > 0 && fseeko(stream, off_t(pack.nspot) * record_bytes, SEEK_CUR) != 0) {
            say_read_error();
            return false;
        }
    }
}

// Records one layout would take (and the full ones among them), reading
// nspot records from where the stream stands.
void count_taken(FILE* stream, int nspot, int layout, int& taken, int& full)
{
    taken = full = 0;
    unsigned char bytes[record_bytes];
    for (int i = 0; i < nspot; i++) {
        if (!read_bytes(stream, bytes, record_bytes)) {
            say_read_error();
            // The counts reached so far stand, and the caller still compares them.
            return;
        }
        const gen_record r = record_from(bytes, layout);
        if (left_out(r)) continue;
        taken++;
        if (item_class(r) == 0) full++;
    }
}

// Reads the pack's records into list; false when the array could not grow.
bool read_records(FILE* stream, const gen_pack& pack, int layout, float pixel_size, prediction_list& list)
{
    const orientation o = gen_orientation();
    // A scale that is zero, negative or NaN would collapse or mirror the pattern, so 1 is used.
    const float xtofra = pack.xtofra > 0 ? pack.xtofra : 1.0f;
    const float inverse = 1.0f / pixel_size;
    const double omega = pack.ccomega * 2 * M_PI / 360, c = std::cos(omega), s = std::sin(omega);
    int counts[4] = {0, 0, 0, 0};
    unsigned char bytes[record_bytes];
    for (int i = 0; i < pack.nspot; i++) {
        if (!read_bytes(stream, bytes, record_bytes)) {
            say_read_error();
            // True even here: the records already appended are kept, and false is reserved for an
            // array that could not grow.
            return true;
        }
        const gen_record r = record_from(bytes, layout);
        // Turn by omega, shift, then scale. With omega 0, scale 1, ccx 30 and ccy 20, a record at
        // (100, 50) gives F = 120 and L = 20; at pixel size 0.5 and orientation {-1, 0, 0, -1} it
        // lands 40 pixels below beam_x_px and 240 below beam_y_px.
        const float F = float(xtofra * (r.x * c - r.y * s + pack.ccy));
        const float L = float(xtofra * (r.y * c + r.x * s - pack.ccx));
        prediction_item p{};
        p.x = float(((o.m11 * L + o.m12 * F) * inverse) + beam_x_px);
        p.y = float(((o.m21 * L + o.m22 * F) * inverse) + beam_y_px);
        p.h = r.h, p.k = r.k, p.l = r.l;
        if (left_out(r)) continue;
        p.spot_class = item_class(r);
        counts[p.spot_class]++;
        // Left-out records were skipped above, so only a taken one can end the pack; the summary
        // is then not printed.
        if (r.h > last_index) return true;
        if (!append_prediction(list, p)) return false;
    }
    report_warning("%d spots. (%d full, %d partial, %d overlap, %d too wide)\n", list.count, counts[0],
                 counts[1], counts[2], counts[3]);
    report_warning("Blue: fulls, Yellow: partials, Red: overlaps\n");
    report_warning("Green: too wide in phi.\n");
    return true;
}

}  // namespace

// Takes the last run of digits before the last dot, at most its final four, which also keeps n
// small: "lys_0012.img" gives 12, "run12345.img" 2345 and "a7_x.img" 7. Without a dot, or a digit
// before it, the result is -1.
int get_frame_number(const char* name)
{
    if (!name || !name[0]) return -1;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return -1;
    const char* end = dot;
    while (end > name && !(end[-1] >= '0' && end[-1] <= '9')) end--;
    if (end == name) return -1;
    const char* start = end - 1;
    while (start > name && end - start < 4 && start[-1] >= '0' && start[-1] <= '9') start--;
    int n = 0;
    for (const char* p = start; p < end; p++) n = 10 * n + (*p - '0');
    return n;
}

// Reads the records once under each layout and puts the stream back after each pass, so it must be
// seekable and stand at the pack's first record. The old layout wins only when it alone takes all
// nspot records: with nspot 100, old 100 and new 93 give old, while 100 and 100 give new. nfull is
// only traced.
int check_gen_layout(FILE* stream, int nspot, int nfull)
{
    const off_t at = ftello(stream);
    int new_taken = 0, new_full = 0, old_taken = 0, old_full = 0;
    if (nspot > 0) {
        count_taken(stream, nspot, new_layout, new_taken, new_full);
        fseeko(stream, at, SEEK_SET);
    }
    if (debug) trace("NEW GEN: nspots: %d nfull %d\n", new_taken, new_full);
    if (nspot > 0) {
        count_taken(stream, nspot, old_layout, old_taken, old_full);
        fseeko(stream, at, SEEK_SET);
    }
    if (debug) {
        trace("OLD GEN: nspots: %d nfull %d\n", old_taken, old_full);
        trace("PACK   : nspots: %d nfull %d\n", nspot, nfull);
    }
    if (nspot <= 0) return new_layout;
    return old_taken == nspot && new_taken != nspot ? old_layout : new_layout;
}

// Goes from file header to the pack of the shown image's frame, then to the layout and the
// records. The stream must stand at the start of the file and is left open. Only an array that
// could not grow gives false; a bad header, a missing pack or an empty one gives true after a
// message.
bool read_genfile(const char*, FILE* stream, prediction_list& list)
{
    const int frame = get_frame_number(image_filename);
    unsigned char header[file_header_bytes];
    if (!read_bytes(stream, header, file_header_bytes)) {
        report_warning("qelm: load_genfile: read error.\n");
        return true;
    }
    const float pixel_size = field<float>(header, pixel_size_offset);
    // Written as a negated comparison so that NaN is refused too; read_records divides by this
    // value.
    if (!(pixel_size > 0) || !std::isfinite(pixel_size)) {
        report_warning("qelm: load_genfile: bad pixel size %g in genfile.\n", double(pixel_size));
        return true;
    }
    gen_pack pack;
    if (!find_pack(stream, frame, pack)) return true;
    if (debug)
        trace("PACK: nspot=%d nfull=%d ccx=%d ccy=%d ccomega=%f xtofra=%f\n", pack.nspot, pack.nfull,
                     pack.ccx, pack.ccy, double(pack.ccomega), double(pack.xtofra));
    const int layout = genfile_layout == 0 ? check_gen_layout(stream, pack.nspot, pack.nfull) : genfile_layout;
    if (pack.nspot < 1) {
        report_warning("warning: %d reflections in genfile\n", pack.nspot);
        return true;
    }
    return read_records(stream, pack, layout, pixel_size, list);
}

// The same read with its result dropped, for a caller that need not know whether the array could
// grow.
void load_genfile(const char* path, FILE* stream, prediction_list& list) { read_genfile(path, stream, list); }
