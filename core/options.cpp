/*
 * Turns the command line and two environment variables into the program's global settings.
 * parse_options puts the settings back to their start values, applies the environment and then
 * walks the arguments, in that order, so that a typed option wins over a variable. The walk looks
 * each dashed argument up in option_table; the row found says how its value is read and where it
 * goes, or names a routine that does both. What a row or routine returns is a step, which
 * walk_arguments turns into a parse_outcome and parse_options into an exit status or "carry on".
 * The first argument without a dash ends the options and is taken as a file name.
 */
#include "core/options.h"

#include <fcntl.h>
#include <omp.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "core/background_settings.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/output_settings.h"
#include "core/pixel_mask.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/socket_settings.h"
#include "core/text.h"
#include "core/usage.h"
#include "core/user_values.h"
#include "core/window_start.h"
#include "hdf5/module.h"
#include "hdf5/state.h"

namespace {

// ---------------------------------------------------------------- numbers

bool only_blanks(const char* p)
{
    while (*p == ' ' || *p == '\t') p++;
    // Blanks may follow a number but nothing else may: "12 " passes, "12x" does not.
    return *p == '\0';
}

// X read as a double and truncated toward zero into an int.
bool read_truncated_int(const char* text, int& value)
{
    double x = 0.0;
    // The bounds lie one outside the int range because truncation brings a fraction back in:
    // 2147483647.9 becomes 2147483647, while 2147483648 is refused. Converting a double beyond
    // them to int would be undefined.
    if (!read_double(text, x) || !(x > double(INT_MIN) - 1.0 && x < double(INT_MAX) + 1.0))
        return false;
    value = static_cast<int>(x);
    return true;
}

bool read_float(const char* text, float& value)
{
    double x = 0.0;
    // Tested as a double, before the cast: 1e39 is finite there but has no float value. The
    // setting keeps its old value on refusal.
    if (!read_double(text, x) || std::fabs(x) > FLT_MAX) return false;
    value = static_cast<float>(x);
    return true;
}

// A whole-string unsigned number in base 10 or 16 (the digits only, no sign).
bool read_unsigned(const char* text, int base, uint64_t& value)
{
    // strtoull would skip leading blanks and accept a sign, turning "-1" into the largest value
    // there is, so the first character must already be a digit of the base.
    if (base == 16 ? !std::isxdigit(static_cast<unsigned char>(*text))
                   : !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // look like a failure here.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, base);
    if (errno == ERANGE || !only_blanks(end)) return false;
    value = v;
    return true;
}

bool all_digits(const char* text)
{
    // Empty text counts as no number. A sign is not a digit either, so an option that follows is
    // not mistaken for a value.
    if (!*text) return false;
    for (; *text; text++)
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    return true;
}

bool host_is_big_endian()
{
    // The value 1 in two bytes is 01 00 on a little-endian machine and 00 01 on a big-endian one,
    // so the first byte in memory decides.
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// ---------------------------------------------------------------- the walk

// What one option asks of the walk.
enum class step { next, stop, short_usage, long_usage, fatal, failed };

// The argument list and the index of the argument being looked at.
struct arg_cursor {
    int argc;
    char** argv;
    // Stands on the last argument consumed: a routine moves it over its own values, and the loop
    // in walk_arguments makes the step to the next argument.
    int i;
};

// Takes the argument after the current one as a value; false when there is none.
bool take(arg_cursor& c, const char*& value)
{
    // The value is not inspected, so one that begins with a dash is taken too. That is what lets
    // "-minval -5" work, and it also means that an option typed where a value belongs is swallowed
    // as the value.
    if (c.i + 1 >= c.argc) return false;
    value = c.argv[++c.i];
    return true;
}

bool copy_text(char* buffer, size_t size, const char* text)
{
    size_t n = std::strlen(text);
    // The terminating zero needs a byte as well: a buffer of 10 holds 9 characters. On refusal the
    // buffer keeps its old text.
    if (n >= size) return false;
    std::memcpy(buffer, text, n + 1);
    return true;
}

using option_action = step (*)(arg_cursor&);

// How an option row takes its value.
enum class value_kind {
    flag,       // no value: int_setting = flag_value
    accepted,   // no value, no effect
    int_n,      // N (strtol) into int_setting
    int_x,      // X (strtod, truncated toward zero) into int_setting
    double_x,   // X (strtod) into double_setting
    text,       // copied into text_setting (text_size bytes)
    action,     // the row's own routine
};

// One line of option_table. kind decides which of the pointers apply_option follows; the helpers
// below fill in that one and leave the others null, so a row should be built through them and not
// by hand.
struct option_row {
    const char* name;
    bool any_case;              // name compared without regard to case
    value_kind kind;
    int* int_setting;
    double* double_setting;
    char* text_setting;
    size_t text_size;
    int flag_value;
    int* also_set;              // set to 1 as well once the value is taken (Fix flags ...)
    bool long_usage_if_missing; // a missing value shows the long usage
    option_action action;
};

// A value other than 1 lets several options share one setting: "-nosmooth", "-no_small_spots" and
// "-small_spots" store 0, 25 and 100 in smooth_mode, and each raises smoothing_set through also.
constexpr option_row flag(const char* name, int& setting, int value = 1, int* also = nullptr)
{
    return {name, false, value_kind::flag, &setting, nullptr, nullptr, 0, value, also, false, nullptr};
}

constexpr option_row flag_any_case(const char* name, int& setting, int value = 1)
{
    return {name, true, value_kind::flag, &setting, nullptr, nullptr, 0, value, nullptr, false, nullptr};
}

constexpr option_row accepted(const char* name)
{
    return {name, false, value_kind::accepted, nullptr, nullptr, nullptr, 0, 0, nullptr, false, nullptr};
}

// long_usage applies to a malformed value as well as to a missing one, since apply_option sends
// both through missing_value.
constexpr option_row int_value(const char* name, int& setting, int* also = nullptr,
                               bool long_usage = false)
{
    return {name, false, value_kind::int_n, &setting, nullptr, nullptr, 0, 0, also, long_usage, nullptr};
}

// For integer settings that may be typed with a fraction: "12.7" is stored as 12, where int_value
// would refuse it.
constexpr option_row truncated_value(const char* name, int& setting, int* also = nullptr)
{
    return {name, false, value_kind::int_x, &setting, nullptr, nullptr, 0, 0, also, false, nullptr};
}

constexpr option_row double_value(const char* name, double& setting, int* also = nullptr)
{
    return {name, false, value_kind::double_x, nullptr, &setting, nullptr, 0, 0, also, false, nullptr};
}

constexpr option_row text_value(const char* name, char* buffer, size_t size)
{
    return {name, false, value_kind::text, nullptr, nullptr, buffer, size, 0, nullptr, false, nullptr};
}

// apply_option returns the routine's own step directly. A routine therefore has to take its
// values, raise its own Fix flags and choose its own usage text; the row's also_set and
// long_usage_if_missing do not act for it.
constexpr option_row action(const char* name, option_action fn, bool any_case = false,
                            bool long_usage = false)
{
    return {name, any_case, value_kind::action, nullptr, nullptr, nullptr, 0, 0, nullptr, long_usage, fn};
}

// ---------------------------------------------------------------- option routines

step h5_preset(arg_cursor&)
{
    // A preset writes the ordinary settings, so order matters: "-h5 -nx 100" ends with a width of
    // 100, "-nx 100 -h5" with 2399.
    raw_skip = 2144;
    image_nx = image_ny = 2399;
    force_float = 1;
    return step::next;
}

step fuji_preset(arg_cursor&)
{
    fuji = 1;
    force_ushort = 1;
    image_nx = 2048;
    image_ny = 2560;
    pixelsize = 0.1;  // a default for the plate, not fixed
    return step::next;
}

step offset_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v) || !is_number_list(v) || !read_int(v, ioffset)) return step::short_usage;
    return step::next;
}

step rotate_value(arg_cursor& c)
{
    const char* v;
    int n = 0;
    if (!take(c, v) || !read_int(v, n)) return step::short_usage;
    // The remainder keeps its sign, so both ends need a correction: 270 becomes -90, -270 becomes
    // 90, 450 becomes 90, and -180 becomes 180. The half turn is thus stored in one form only, and
    // the test below needs just four values.
    n %= 360;  // the same as subtracting or adding 360 until within -179..180
    if (n > 180) n -= 360;
    if (n < -179) n += 360;
    rotate_degrees = n;
    if (n != 0 && n != 90 && n != -90 && n != 180) {
        report_warning("for -rotate, angle must be 0, 90, 180 or 270\n");
        return step::fatal;
    }
    return step::next;
}

// H sets bit 0, V bit 1 of bits; anything else is refused.
step flip_bits_value(arg_cursor& c, int& bits)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    // Only the first letter counts, so "horizontal" works like "h". The bits add up over repeated
    // options: "-flip h -flip v" leaves 3.
    int first = std::tolower(static_cast<unsigned char>(v[0]));
    if (first == 'h')
        bits |= 1;
    else if (first == 'v')
        bits |= 2;
    else
        return step::short_usage;
    return step::next;
}

step flip_value(arg_cursor& c) { return flip_bits_value(c, flip_flags); }
step flip_beam_value(arg_cursor& c) { return flip_bits_value(c, flip_beam); }

step beam_center_value(arg_cursor& c)
{
    const char* x;
    const char* y;
    if (!take(c, x) || !take(c, y) || !read_float(x, cmdline_beam_x) || !read_float(y, cmdline_beam_y))
        return step::short_usage;
    // Raised only after both coordinates have been read.
    fix_beam_center = 1;
    return step::next;
}

step mosflm_preset(arg_cursor&)
{
    // The rotation is replaced, but the vertical flip is added to whatever earlier -flip options
    // set. Both origins become 1, the code origin_code gives for UL.
    rotate_degrees = 90;
    flip_flags |= 2;
    scan_origin_px = 1;
    scan_origin_mm = 1;
    scan_mm_given = 1;
    return step::next;
}

// UL, UR, LL, LR (both letters lower or both upper case) as 1..4; 0 for anything else.
int origin_code(const char* v)
{
    static const char* const names[] = {"ul", "ur", "ll", "lr"};
    // Keeps the tests below from reading past the end of an empty or one-letter value.
    if (!v[0] || !v[1]) return 0;
    // Mixed case is refused: "UL" and "ul" give 1, "Ul" gives 0. Characters after the second are
    // not looked at.
    bool lower = std::islower(static_cast<unsigned char>(v[0])) && std::islower(static_cast<unsigned char>(v[1]));
    bool upper = std::isupper(static_cast<unsigned char>(v[0])) && std::isupper(static_cast<unsigned char>(v[1]));
    if (!lower && !upper) return 0;
    for (int k = 0; k < 4; k++)
        if (std::tolower(static_cast<unsigned char>(v[0])) == names[k][0] &&
            std::tolower(static_cast<unsigned char>(v[1])) == names[k][1])
            return k + 1;
    return 0;
}

step scan_origin_px_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    // An unknown code gives 0, which leaves the origin as it was and lets the walk go on.
    if (int code = origin_code(v)) scan_origin_px = code;
    return step::next;
}

step scan_origin_mm_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    if (int code = origin_code(v)) scan_origin_mm = code;
    scan_mm_given = 1;
    return step::next;
}

// 1 when the value's first character is letter in any case, else 0.
bool first_is(const char* v, char letter)
{
    return std::tolower(static_cast<unsigned char>(v[0])) == letter;
}

step fast_scan_px_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    // Two states only: a value beginning with h or H gives 1, any other value gives 0. The mm scan
    // and the spindle options below decide in the same way.
    fast_scan_px = first_is(v, 'h');
    return step::next;
}

step fast_scan_mm_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    fast_scan_mm = first_is(v, 'h');
    scan_mm_given = 1;
    return step::next;
}

step spindle_orient_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    spindle_orient_h = first_is(v, 'h');
    return step::next;
}

step spindle_rot_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    spindle_rot_clock = first_is(v, 'c');
    return step::next;
}

step colors_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    if (!strcasecmp(v, "gray") || !strcasecmp(v, "grey"))
        colorflag = 1;
    else if (!strcasecmp(v, "heat"))
        colorflag = 0;
    else if (!strcasecmp(v, "rainbow"))
        colorflag = 2;
    else
        return step::short_usage;
    return step::next;
}

step visual_value(arg_cursor& c)
{
    // The index found is the number stored, so the order must stay as it is. It follows the X11
    // visual classes, from StaticGray as 0 to DirectColor as 5.
    static const char* const classes[] = {"staticgray",  "grayscale",   "staticcolor",
                                          "pseudocolor", "truecolor",   "directcolor"};
    const char* v;
    if (!take(c, v)) return step::short_usage;
    // The hexadecimal form has to be tested before the decimal one, because its leading 0 is a
    // digit as well. The prefix is skipped since read_unsigned wants digits first: "0x21" gives
    // 33.
    if (v[0] == '0' && v[1] == 'x') return read_unsigned(v + 2, 16, visual_id) ? step::next : step::short_usage;
    if (std::isdigit(static_cast<unsigned char>(v[0])))
        return read_unsigned(v, 10, visual_id) ? step::next : step::short_usage;
    for (int k = 0; k < 6; k++)
        if (!strcasecmp(v, classes[k])) {
            visual_class = k;
            return step::next;
        }
    return step::short_usage;
}

step noborder(arg_cursor&)
{
    // Clears all bits except the one -border sets, so the two options leave 2 in whichever order
    // they are typed.
    border_flags &= 2;
    return step::next;
}

step border(arg_cursor&)
{
    border_flags |= 2;
    return step::next;
}

step overload_value(arg_cursor& c)
{
    const char* v;
    int n = 0;
    if (!take(c, v) || !read_truncated_int(v, n)) return step::short_usage;
    // Goes through n so that a refused value changes neither setting.
    ovf_value = header_overload = n;
    fix_overload = 1;
    return step::next;
}

// Splits one number list at quotes, commas and blanks into ring_list.
bool add_ring_values(const char* list)
{
    const char* p = list;
    while (*p) {
        if (*p == '"' || *p == ',' || is_blank_char(*p)) {
            p++;
            continue;
        }
        const char* start = p;
        while (*p && *p != '"' && *p != ',' && !is_blank_char(*p)) p++;
        // Each number is copied out because read_double accepts only a string that is a number to
        // its end; in "3.5,2.1" the comma would make it refuse the first value. A piece such as
        // "1-2" gets through is_number_list and is refused here.
        std::string piece(start, p);
        double d = 0.0;
        if (!read_double(piece.c_str(), d)) return false;
        // Values beyond max_rings are still checked as numbers but are not stored.
        if (ring_count < max_rings) ring_list[ring_count++] = d;
        user_rings = 1;
    }
    return true;
}

step rings_value(arg_cursor& c)
{
    ring_mode = 1;
    // Takes as many following arguments as look like number lists: "-rings 3.5 2.1 a.img" reads
    // two values and leaves a.img for the walk. With no list at all, the option only sets
    // ring_mode.
    while (c.i + 1 < c.argc && is_number_list(c.argv[c.i + 1]))
        if (!add_ring_values(c.argv[++c.i])) return step::short_usage;
    // Sorts the whole list, largest first, including values from an earlier -rings: 2.1 and 3.5
    // are kept as 3.5, 2.1.
    if (ring_count > 1) std::sort(ring_list, ring_list + ring_count, std::greater<double>());
    return step::next;
}

step shm_notice(arg_cursor&)
{
    report_warning("shared memory not supported.\n");
    return step::next;
}

step contrast_value(arg_cursor& c)
{
    const char* lo;
    const char* hi;
    if (!take(c, lo) || !take(c, hi) || !read_truncated_int(lo, contrast_min) ||
        !read_truncated_int(hi, contrast_max))
        return step::short_usage;
    fix_contrast = 1;
    return step::next;
}

// WxH+X+Y: exactly four integers separated by runs of non-digits.
step sa_crop_value(arg_cursor& c)
{
    // The order of the fields is the order of the numbers in the text: "100x200+30+40" is width
    // 100, height 200, x 30 and y 40.
    int* const fields[] = {&sa_crop_w, &sa_crop_h, &sa_crop_x, &sa_crop_y};
    const char* v;
    if (!take(c, v)) return step::short_usage;
    const char* p = v;
    int values[4];
    // The numbers are gathered in a local array first, so a refused text leaves the earlier crop
    // whole. A minus sign is just another separator here, so no value can be negative.
    for (int& value : values) {
        while (*p && !std::isdigit(static_cast<unsigned char>(*p))) p++;
        if (!*p) return step::short_usage;
        errno = 0;
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        // Only the upper limit needs a test, because the conversion starts on a digit. Where long
        // is wider than int, strtol itself would not report the excess.
        if (errno == ERANGE || n > INT_MAX) return step::short_usage;
        value = static_cast<int>(n);
        p = end;
    }
    // A fifth number refuses the value; other trailing characters are ignored.
    for (; *p; p++)
        if (std::isdigit(static_cast<unsigned char>(*p))) return step::short_usage;
    for (int k = 0; k < 4; k++) *fields[k] = values[k];
    if (verbose) trace("crop %dx%d+%d+%d\n", sa_crop_w, sa_crop_h, sa_crop_x, sa_crop_y);
    return step::next;
}

// A fraction of the full size from 0 to 1.0 (the whole), or a percentage
// above 1 up to 100; anything else is refused rather than taken as the whole.
step jpeg_scale_value(arg_cursor& c)
{
    const char* v;
    float s = 0.0f;
    if (!take(c, v) || !read_float(v, s)) return step::short_usage;
    // 0.5 becomes 50 and 1 becomes 100, while 50 stays 50. A value just above 1 is already a
    // percentage: 1.5 means 1.5 percent. Negative values also pass through here and are caught by
    // the next test.
    if (s <= 1.0f) s *= 100.0f;
    if (s < 0.0f || s > 100.0f) {
        report_warning("-jpeg_scale %s refused: the scale is 0 to 1.0 (the full size), or a percentage up to 100.\n",
                       v);
        return step::fatal;
    }
    jpeg_scale = s;
    return step::next;
}

step delay_value(arg_cursor& c)
{
    const char* v;
    int ms = 0;
    // The limit is checked before the multiplication below, which would overflow an int above
    // 2147483: "-delay 500" stores 500000. The routine returns long_usage itself because the row's
    // own flag is not consulted for routines.
    if (!take(c, v) || !read_int(v, ms) || ms > INT_MAX / 1000 || ms < INT_MIN / 1000)
        return step::long_usage;
    movie_delay = ms * 1000;
    return step::next;
}

// Options of the pre-scan that take a value: skipped here; no value ends the walk.
step skip_with_value(arg_cursor& c)
{
    if (c.i + 1 >= c.argc) return step::stop;
    c.i++;
    return step::next;
}

step socket_value(arg_cursor& c)
{
    socket_flag = 1;
    // The port is optional. An argument of digits only is taken as the port; anything else stays
    // for the walk, so in "-socket a.img" the name is still read as the image.
    if (c.i + 1 < c.argc && all_digits(c.argv[c.i + 1])) {
        // Digits alone can still exceed an int, which is an error and not a missing port. The
        // cursor moves only after the number has been accepted.
        if (!read_int(c.argv[c.i + 1], socket_port)) return step::short_usage;
        c.i++;
    }
    return step::next;
}

// "-slab N" (the first slab, 1-based) or "-slabs N" (the slabs combined):
// below 1 no stack holds them and the run ends; the file loaded checks the rest.
step slab_setting_value(arg_cursor& c, bool first_slab)
{
    const char* v;
    int n = 0;
    if (!take(c, v) || !read_int(v, n)) return step::short_usage;
    // Everything below 1 is passed on as index -1, because n - 1 would overflow for INT_MIN.
    const std::string fault = first_slab ? slab_range_fault(n < 1 ? -1 : n - 1, 1, 0) : slab_range_fault(0, n, 0);
    if (!fault.empty()) {
        report_warning("%s\n", fault.c_str());
        return step::fatal;
    }
    // current_slab counts from 0, so "-slab 3" stores 2; the thickness is stored as typed.
    if (first_slab)
        current_slab = n - 1;
    else
        slab_thickness = n;
    return step::next;
}

step slab_value(arg_cursor& c) { return slab_setting_value(c, true); }
step slabs_value(arg_cursor& c) { return slab_setting_value(c, false); }

// A stride of 0 would load the same image at every step.
step stride_value(arg_cursor& c)
{
    const char* v;
    int n = 0;
    if (!take(c, v) || !read_int(v, n)) return step::short_usage;
    // Only 0 is refused; a negative stride is accepted.
    if (n == 0) {
        report_warning("-stride 0 refused: a stride is a whole number other than 0.\n");
        return step::fatal;
    }
    step_stride = n;
    return step::next;
}

step slab_combine_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v)) return step::short_usage;
    // Only the beginning is compared, in any case: "sum" and "SUMMED" give 1, "av" and "average"
    // give 0.
    if (!strncasecmp(v, "sum", 3))
        slab_sum = 1;
    else if (!strncasecmp(v, "av", 2))
        slab_sum = 0;
    else
        return step::short_usage;
    return step::next;
}

step group_value(arg_cursor& c)
{
    const char* v;
    if (!take(c, v) || !read_int(v, group_size)) return step::short_usage;
    // Sizes below 1 are raised to 1 instead of being refused, unlike -slab and -stride.
    if (group_size < 1) group_size = 1;
    return step::next;
}

// The map is read at once, and only an HDF5 file is one: a map that cannot be
// had fails the run (status 1) before any image is read, since an unassembled
// conversion reported as success would be a wrong result.
step pixelmap_value(arg_cursor& c)
{
    const char* path;
    if (!take(c, path)) return step::short_usage;
    // Checked before the file is opened, so the copy into pixelmap_filename further down is sure
    // to fit.
    if (std::strlen(path) >= sizeof pixelmap_filename) return step::short_usage;
    // A FIFO, device or pseudo-file is refused here, before HDF5 opens the name.
    std::FILE* f = open_regular_file(path);
    if (!f) {
        report_warning("Can not open geometry file: %s\n", path);
        return step::failed;
    }
    // An HDF5 signature is 8 bytes long. A file shorter than that is reported as a read error,
    // before any question of its format.
    unsigned char head[8];
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!whole) {
        report_warning("Read error on geometry file: %s\n", path);
        return step::failed;
    }
    if (!check_hdf5_signature(head, sizeof head)) {
        report_warning("CrystFEL format no longer supported.\n");
        return step::failed;
    }
    copy_text(pixelmap_filename, sizeof pixelmap_filename, path);
    pixelmap_type = format_hdf5;
    const hdf5_entries* hdf5 = hdf5_module();
    // A null module and any result other than 1 both end the run; the walk goes on only with a map
    // that has been read.
    return hdf5 && hdf5->read_pixelmap(path) == 1 ? step::next : step::failed;
}

step parallel_on(arg_cursor&)
{
    parallel = 1;
    int processors = omp_get_num_procs();
    // The smallest of the three wins: 64 processors still give 16 threads, and a lower limit in
    // OMP_NUM_THREADS is respected through omp_get_max_threads.
    int threads = std::min({processors, omp_get_max_threads(), 16});
    omp_set_num_threads(threads);
    report_warning("Qelm will use %d of %d processors\n", threads, processors);
    return step::next;
}

// ---------------------------------------------------------------- the table

// "-debug" and "-verbose" come first; then every option, each name exactly as
// typed unless the row accepts any case.
const option_row option_table[] = {
    flag("-debug", debug),
    flag("-verbose", verbose),
    // raw input layout and conversion
    int_value("-nx", image_nx),
    int_value("-ny", image_ny),
    int_value("-skip", raw_skip),
    flag("-int", force_int),
    flag("-raw", force_int),
    flag("-long", force_long),
    flag("-uint", force_uint),
    flag("-ushort", force_ushort),
    flag("-short", force_short),
    flag("-sshort", force_short),
    flag("-uchar", force_uchar),
    flag("-char", force_char),
    flag("-float", force_float),
    flag("-double", force_double),
    action("-h5", h5_preset),
    action("-fuji", fuji_preset),
    action("-fuji10bit", fuji_preset),
    flag("-swab", swap_bytes),
    flag("-swap", swap_bytes),
    flag("-swapbytes", swap_bytes),
    flag("-swaw", swap_words),
    flag("-swadw", swap_dwords),
    double_value("-iscale", iscale),
    action("-offset", offset_value),
    flag("-log", log_pixels),
    int_value("-minval", minval, &minval_given, true),
    int_value("-zero", minval, &minval_given, true),
    action("-rotate", rotate_value),
    action("-flip", flip_value),
    flag("-norotate", mar_rotate, 0),
    action("-group", group_value),
    flag_any_case("-o_direct", o_direct),
    // forced formats
    flag("-marccd", force_marccd),
    flag("-bruker", force_bruker),
    flag("-edf", force_edf),
    flag("-numpy", force_numpy),
    flag("-mrc", force_mrc),
    flag("-tiff", force_tiff),
    flag("-minicbf", force_minicbf),
    flag("-slowcbf", slow_cbf),
    flag("-slow_cbf", slow_cbf),
    flag("-noqelmcbf", no_qelm_cbf),
    flag("-no_qelm_cbf", no_qelm_cbf),
    flag_any_case("-pilatus12m", pilatus12m),
    // geometry, Fix flags and coordinate conventions
    double_value("-distance", detector_distance, &fix_distance),
    double_value("-wavelength", xray_wavelength, &fix_wavelength),
    double_value("-pixelsize", pixelsize, &fix_pixelsize),
    double_value("-twotheta", detector_twotheta, &fix_twotheta),
    action("-beam_center_pixels", beam_center_value),
    action("-beam_center", beam_center_value),
    flag("-swap_beam_center", swap_beam_center),
    action("-flip_beam", flip_beam_value),
    flag("-no_qelm_beam_center", use_beam_center_file, 0),
    action("-mosflm", mosflm_preset),
    action("-scan_origin_px", scan_origin_px_value),
    action("-scan_origin_mm", scan_origin_mm_value),
    action("-fast_scan_px", fast_scan_px_value),
    action("-fast_scan_mm", fast_scan_mm_value),
    action("-spindle_orient", spindle_orient_value),
    action("-spindle_rot", spindle_rot_value),
    flag("-oldgen", genfile_layout, 1),
    flag("-newgen", genfile_layout, 2),
    // display
    action("-colors", colors_value),
    flag("-invert_colors", invert_colors),
    int_value("-ncolors", ncolors),
    flag("-colormap", private_colormap),
    action("-visual", visual_value),
    flag("-nopixmap", nopixmap),
    flag("-newpixmap", newpixmap),
    flag("-nodisplay", nodisplay),
    flag("-nobs", no_backing_store),
    action("-noborder", noborder),
    action("-border", border),
    flag("-nosmooth", smooth_mode, 0, &smoothing_set),
    flag("-no_small_spots", smooth_mode, 25, &smoothing_set),
    flag("-small_spots", smooth_mode, 100, &smoothing_set),
    flag("-weak_data", weak_data),
    flag("-padsmooth", weak_data),
    action("-overload", overload_value),
    truncated_value("-underload", unf_value),
    flag("-show_underload", show_unf),
    flag("-hist32bits", hist32bits),
    flag("-small_cursor", small_cursor),
    accepted("-thin_cursor"),
    flag("-itext", outline_text, 0),
    text_value("-ifont", image_font_name, sizeof image_font_name),
    text_value("-rfont", ring_font_name, sizeof ring_font_name),
    action("-rings", rings_value),
    flag("-rings_only", rings_only, 1, &ring_mode),
    flag("-q", qspace),
    flag_any_case("-uselabelPixmap", label_pixmap_mode, 1),
    flag_any_case("-nolabelPixmap", label_pixmap_mode, 0),
    flag("-gl", use_gl),
    flag("-use_gl", use_gl),
    flag("-gl_lines", gl_lines, 1, &use_gl),
    flag("-gl_quad_strip_bug", gl_quad_strip_bug),
    action("-shm", shm_notice),
    accepted("-noshm"),
    // contrast
    action("-contrast", contrast_value),
    truncated_value("-contrast_min", contrast_min, &contrast_min_given),
    truncated_value("-contrast_max", contrast_max, &contrast_max_given),
    flag("-fix_contrast", fix_contrast),
    flag("-oldcontrast", oldcontrast),
    flag("-auto_sigma", auto_sigma),
    // output and display-less modes
    flag("-sa", standalone_mode),
    flag("-printheader", printheader),
    flag("-find_peaks", find_peaks),
    flag("-peaks_qel", peaks_qel),
    flag("-peaksqel", peaks_qel),
    action("-sa_crop", sa_crop_value),
    flag("-level1", ps_level, 1),
    int_value("-jpeg_quality", jpeg_quality),
    action("-jpeg_scale", jpeg_scale_value),
    flag("-tiff32", tiff32),
    flag("-smv32bits", smv32bits),
    flag("-exit", exit_after_display),
    // windows, loading and movies
    flag("-ps", show_predictions_window),
    flag("-autoload", autoload),
    flag("-scandir", use_scandir),
    action("-delay", delay_value, false, true),
    action("-stride", stride_value),
    accepted("-no_default_win_pos"),
    action("-win_pos_delta_x", skip_with_value),
    action("-win_pos_delta_y", skip_with_value),
    action("-display", skip_with_value),
    action("-fp", skip_with_value),
    accepted("-nofp"),
    // socket, HDF5, pixel masks and run time
    action("-socket", socket_value),
    text_value("-socket_address", socket_address, sizeof socket_address),
    text_value("-hdf5dataset", hdf5_dataset_names[1], hdf5_dataset_name_size),
    action("-slab", slab_value),
    action("-slabs", slabs_value),
    action("-slab_combine", slab_combine_value),
    flag("-dectris_kludge", dectris_kludge),
    flag("-no_dectris_kludge", no_dectris_kludge),
    text_value("-pixel_mask_file", pixel_mask_file, sizeof pixel_mask_file),
    text_value("-pixel_mask_dataset", pixel_mask_dataset, sizeof pixel_mask_dataset),
    action("-pixelmap", pixelmap_value),
    action("-parallel", parallel_on, true),
};

const option_row* find_option(const char* arg)
{
    // The whole name must match, so an option cannot be shortened. The first matching row wins,
    // which would make a second row of the same name unreachable.
    for (const option_row& row : option_table)
        if (row.any_case ? !strcasecmp(arg, row.name) : !std::strcmp(arg, row.name)) return &row;
    return nullptr;
}

step missing_value(const option_row& row)
{
    return row.long_usage_if_missing ? step::long_usage : step::short_usage;
}

step apply_option(const option_row& row, arg_cursor& c)
{
    const char* v = nullptr;
    // The readers store a value only on success, so a refused one leaves the setting as it was.
    switch (row.kind) {
    case value_kind::flag:
        *row.int_setting = row.flag_value;
        break;
    case value_kind::accepted:
        break;
    case value_kind::int_n:
        if (!take(c, v) || !read_int(v, *row.int_setting)) return missing_value(row);
        break;
    case value_kind::int_x:
        if (!take(c, v) || !read_truncated_int(v, *row.int_setting)) return missing_value(row);
        break;
    case value_kind::double_x:
        if (!take(c, v) || !read_double(v, *row.double_setting)) return missing_value(row);
        break;
    case value_kind::text:
        // A longer text is refused rather than cut: a cut name names another file.
        if (!take(c, v) || !copy_text(row.text_setting, row.text_size, v)) return missing_value(row);
        break;
    case value_kind::action:
        // Returns at once, so the also_set step below serves only the kinds handled in this
        // switch.
        return row.action(c);
    }
    // Reached only when the value was accepted: "-distance 200" raises fix_distance, "-distance
    // abc" leaves it alone.
    if (row.also_set) *row.also_set = 1;
    return step::next;
}

step apply_argument(arg_cursor& c)
{
    const char* arg = c.argv[c.i];
    if (const option_row* row = find_option(arg)) return apply_option(*row, c);
    // The plain "-ps" option has a row in the table and was handled above, so only longer
    // arguments arrive here, such as the "-psn_..." that macOS adds when it launches a program.
    // They are reported and skipped.
    if (!std::strncmp(arg, "-ps", 3)) {
        report_warning("OSX Process Serial Number : %s\n", arg);
        return step::next;
    }
    report_warning("Unknown option: %s\n", arg);
    return step::short_usage;
}

bool is_qel_name(const char* name)
{
    return name_has_suffix(name, ".qel");
}

// A ".qel" name is a prediction file, anything else the image.
bool store_by_suffix(const char* name)
{
    return is_qel_name(name) ? copy_text(pred_filename, sizeof pred_filename, name)
                             : copy_text(image_filename, sizeof image_filename, name);
}

bool store_second_name(const char* name)
{
    // The second name fills whichever buffer the first left empty, whatever its own suffix: after
    // a.img it goes to pred_filename, after a .qel name to image_filename. In a standalone
    // conversion this puts the name to write into pred_filename.
    if (image_filename[0]) return copy_text(pred_filename, sizeof pred_filename, name);
    if (pred_filename[0]) return copy_text(image_filename, sizeof image_filename, name);
    // Reached when neither buffer holds a name, as after an empty first argument.
    return store_by_suffix(name);
}

// True when -sa needs a name to read and a name to write. With -find_peaks or -printheader the
// two-name rule does not apply.
bool standalone_conversion() { return standalone_mode && !find_peaks && !printheader; }

void print_standalone_names_error()
{
    report_warning(
                 "\nError. When running qelm in standalone (-sa) mode\n"
                 "the last two file names on the command line must be\n"
                 "the image to read and write, respectively. For example:\n\n"
                 "    qelm -sa test_1_001.img test_1_001.tif\n\n"
                 "This reads test_1_001.img and writes test_1_001.tif.\n\n");
}

// The first file name and at most one more argument end the walk.
parse_outcome take_file_names(const arg_cursor& c)
{
    // Counts the arguments behind the first name: for "qelm -sa a.img b.tif" argc is 4 and the
    // cursor is at 2, which gives 1. Outside a standalone conversion, arguments after the second
    // name are not read.
    int after = c.argc - c.i - 1;
    if (standalone_conversion() && after != 1) {
        print_standalone_names_error();
        return parse_outcome::fatal;
    }
    // A name longer than its buffer is refused: a cut path names another file.
    if (!store_by_suffix(c.argv[c.i])) return parse_outcome::short_usage;
    if (after >= 1 && !store_second_name(c.argv[c.i + 1])) return parse_outcome::short_usage;
    return parse_outcome::done;
}

void clear_text(char* buffer) { buffer[0] = '\0'; }

}  // namespace

std::vector<const char*> option_names()
{
    std::vector<const char*> names;
    // The pointers refer to the string literals in the table and stay valid for the whole run. The
    // names come in table order.
    for (const option_row& row : option_table) names.push_back(row.name);
    return names;
}

// ---------------------------------------------------------------- numbers

bool read_int(const char* text, int& value)
{
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    // Four refusals: no digits at all, a number too large for long, text after the number, and a
    // number that fits long but not int. Base 10 is fixed, so "010" is 10; "12.5" is refused
    // because of the rest after 12.
    if (end == text || errno == ERANGE || !only_blanks(end) || n < INT_MIN || n > INT_MAX) return false;
    value = static_cast<int>(n);
    return true;
}

bool read_double(const char* text, double& value)
{
    char* end = nullptr;
    double x = std::strtod(text, &end);
    // strtod returns infinity on overflow and also parses the words "inf" and "nan"; the finite
    // test refuses all of these, so errno is not needed.
    if (end == text || !only_blanks(end) || !std::isfinite(x)) return false;
    value = x;
    return true;
}

int is_number_list(const char* text)
{
    if (!text || !*text) return 0;
    bool digit = false;
    // This only sorts lists from names and options and does not prove that the numbers are well
    // formed: "1-2" passes and must still be parsed by the caller. "1e5" fails because of its
    // letter, and "-" fails because it has no digit.
    for (const char* p = text; *p; p++) {
        if (std::isdigit(static_cast<unsigned char>(*p)))
            digit = true;
        else if (!std::strchr("+,-.\"", *p) && !is_blank_char(*p))
            return 0;
    }
    return digit ? 1 : 0;
}

int check_regular_file(const char* path)
{
    if (is_regular_file(path)) return 1;
    // A null path is replaced because printing a null string with %s is undefined.
    return report_error("Not a regular file: %s", path ? path : "");
}

// ---------------------------------------------------------------- parse_options

void set_start_values(const char* invocation)
{
    // The prescan's choices (core/window_start.h), the geometry and the state of
    // the last load keep the values the program start or the prescan gave them.
    reset_run_modes();
    reset_file_names();
    reset_raw_layout();
    reset_geometry_rules();
    reset_display_settings();
    reset_series();
    reset_output_settings();
    reset_socket_settings();
    reset_prediction_settings();
    reset_background_settings();
    reset_pixel_mask();
    reset_user_values();
    // snprintf cuts a long invocation to the buffer and still ends it with a zero.
    std::snprintf(progname, sizeof progname, "%s", invocation ? invocation : "qelm");
    minval = 0;
    hist_offset = 0.0;
    hist_factor = 1.0;
    // Entry 1 is the one that -hdf5dataset fills.
    clear_text(hdf5_dataset_names[1]);
    file_type = format_none;
    is_mar345 = 0;
    smv_packed = 0;
}

void apply_environment()
{
    if (const char* show = std::getenv("QELM_SHOW_PIXELS")) {
        // ovf_value is written only when the text is a number, so the warning branch leaves the
        // start value in place. An -overload on the command line comes later and replaces this
        // one.
        if (read_truncated_int(show, ovf_value))
            fix_overload = 1;
        else
            report_warning("Warning: QELM_SHOW_PIXELS is not a number, ignored: %s\n", show);
    }
    // Being set is enough: the variable's value is not looked at, and even an empty one counts.
    if (std::getenv("NO_QELM_BEAM_CENTER")) use_beam_center_file = 0;
    // Has to stay ahead of the walk, or it would wipe out what -contrast, -contrast_min and
    // -contrast_max store.
    contrast_min = contrast_max = -9999;
}

parse_outcome walk_arguments(int argc, char** argv)
{
    // Starts at 1 because argument 0 is the program's own name.
    arg_cursor c{argc, argv, 1};
    for (; c.i < argc; c.i++) {
        // File names end the walk, so options typed after them are not applied. An empty argument
        // has no dash and is treated as a name too.
        if (argv[c.i][0] != '-') return take_file_names(c);
        step s = apply_argument(c);
        // Not an error: the walk ends early and goes through the same check as one that ran out of
        // arguments.
        if (s == step::stop) break;
        if (s == step::short_usage) return parse_outcome::short_usage;
        if (s == step::long_usage) return parse_outcome::long_usage;
        if (s == step::fatal) return parse_outcome::fatal;
        if (s == step::failed) return parse_outcome::failed;
    }
    // The arguments ran out before any file name.
    if (standalone_conversion()) {
        print_standalone_names_error();
        return parse_outcome::fatal;
    }
    return parse_outcome::done;
}

// An empty result means that the program goes on; a value means that the run ends here, with -1
// for a fatal option, 1 for a failed one and otherwise what the usage printer returned.
// display_msb_first below 0 leaves out the line about the display.
std::optional<int> parse_options(int argc, char** argv, int display_msb_first)
{
    // Must come first, since it would undo anything the environment or the arguments had set. argc
    // may be 0, and the program name then falls back to "qelm".
    set_start_values(argc > 0 ? argv[0] : nullptr);
    apply_environment();
    // Every usage the walk asks for follows an unknown option or a missing or
    // faulty value: a failed run.
    switch (walk_arguments(argc, argv)) {
    case parse_outcome::short_usage:
        return usage(1);
    case parse_outcome::long_usage:
        return usage_long(1);
    case parse_outcome::fatal:
        return -1;
    case parse_outcome::failed:
        return 1;
    case parse_outcome::done:
        break;
    }
    note_command_line_values();
    print_version();
    if (verbose) {
        trace(host_is_big_endian() ? "Machine is big-endian\n" : "Machine is little-endian\n");
        if (display_msb_first >= 0 && !standalone_mode)
            trace(display_msb_first ? "Display is big-endian\n" : "Display is little-endian\n");
    }
    // Waits until the walk is over, so that -pixel_mask_file and -pixel_mask_dataset are both in
    // place whichever was typed first.
    if (pixel_mask_file[0]) read_pixel_mask();
    // Runs only when no image was named; a named image is not loaded here.
    if (!image_filename[0]) load_image(nullptr, main_image);
    return std::nullopt;
}
