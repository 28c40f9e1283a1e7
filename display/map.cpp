/*
 * Turns image values into display pixels of 1, 2 or 4 bytes under the contrast limits cmin and
 * cmax. data_to_pixel picks a member by the size of the limits and by bytes_per_pixel;
 * data_to_pixel_padsmooth stands in front of it and takes the weak-data members when that mode is
 * on and the scale is not 1. The members are thin wrappers that join a table of trace names with a
 * loop from map_impl.h. The dplinux functions are separate entries for callers that bring their
 * own lookup table.
 */
#include "display/map.h"

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/map_impl.h"
#include "display/state.h"

using namespace map_detail;

namespace {

// Trace texts and arithmetic forms of each member. Case rows: data-range
// table, contrast-range table, direct; columns: O and U, U only, O only, neither.
const member_names t8_names = {"Called data_to_pixel_t8\n",
                               {{"Case 0", "Case 1", "Case 0", "Case 1"},
                                {"Case 2", "Case 2", "Case 2", "Case 2"},
                                {"Case 3", "Case 4", "Case 3", "Case 4"}},
                               false, true};
// Columns one and three share a label, as do two and four, so the trace tells whether O applies
// but not U. Case numbers start afresh in each table, so a case can be placed only with the name
// of its member.
const member_names t16_names = {"Called data_to_pixel_t16\n",
                                {{"Case 0", "Case 1", "Case 0", "Case 1"},
                                 {"Case 2", "Case 3", "Case 2", "Case 3"},
                                 {"Case 4", "Case 5", "Case 4", "Case 5"}},
                                false, false};
// Twelve distinct labels give both row and column: Case 7 is the contrast-range table with O only.
const member_names t24_names = {"Called data_to_pixel_t24\n",
                                {{"Case 1", "Case 2", "Case 3", "Case 4"},
                                 {"Case 5", "Case 6", "Case 7", "Case 8"},
                                 {"Case 9", "Case 10", "Case 11", "Case 12"}},
                                true, false};
// The "a" marks the columns without U: Case 2a is the contrast-range table with O only.
const member_names t24_par_names = {"Called data_to_pixel_t24_par\n",
                                    {{"Case 0", "Case 1", "Case 0a", "Case 1a"},
                                     {"Case 2", "Case 3", "Case 2a", "Case 3a"},
                                     {"Case 4", "Case 5", "Case 4a", "Case 5a"}},
                                    true, false};
const member_names t8_double_names = {"Called data_to_pixel_t8_double\n",
                                      {{"Case 0", "Case 1", "Case 0", "Case 1"},
                                       {"Case 2", "Case 2", "Case 2", "Case 2"},
                                       {"Case 3", "Case 4", "Case 3", "Case 4"}},
                                      true, true};
const member_names t16_double_names = {"Called data_to_pixel_t16_double\n",
                                       {{"Case 0", "Case 1", "Case 0", "Case 1"},
                                        {"Case 2", "Case 3", "Case 2", "Case 3"},
                                        {"Case 4", "Case 5", "Case 4", "Case 5"}},
                                       true, true};
// Numbered like the 2-byte tables and not like t24_names: Case 5 is the direct form without O
// here, but the contrast-range table with O and U there.
const member_names t24_double_names = {"Called data_to_pixel_t24_double\n",
                                       {{"Case 0", "Case 1", "Case 0", "Case 1"},
                                        {"Case 2", "Case 3", "Case 2", "Case 3"},
                                        {"Case 4", "Case 5", "Case 4", "Case 5"}},
                                       true, true};
// Weak-data members: row 0 the padded table (or the only form), row 1 direct.
const member_names t24_padsmooth_names = {"Called data_to_pixel_t24_padsmooth\n",
                                          {{"Case 1", "Case 2", "Case 3", "Case 4"},
                                           {"Case 5", "Case 6", "Case 7", "Case 8"},
                                           {"", "", "", ""}},
                                          false, false};
const member_names t16_padsmooth_names = {"Called data_to_pixel_t16_padsmooth\n",
                                          {{"Case 4", "Case 5", "Case 4", "Case 5"},
                                           {"", "", "", ""},
                                           {"", "", "", ""}},
                                          false, false};
const member_names t8_padsmooth_names = {"Called data_to_pixel_t8_padsmooth\n",
                                         {{"Case 3", "Case 4", "Case 5", "Case 6"},
                                          {"", "", "", ""},
                                          {"", "", "", ""}},
                                         false, false};

// Limits beyond this magnitude (the most negative int included) would let
// v - cmin overflow 32 bits; the double-precision members take them.
bool needs_double(int limit) { return limit > 1000000000 || limit < -1000000000; }

}  // namespace

// bytes_per_pixel alone decides the element type of pixels, and any value but 1 and 2 selects 32
// bits, so the buffer must be allocated for that width. The colour table argument is not passed
// on; handing in another table does not change the result.
void data_to_pixel(const int32_t* data, void* pixels, int width, int height, int cmin, int cmax,
                   const unsigned long* /*color_pixels*/, int n)
{
    // With both limits within 1000000000 either way, cmax - cmin is at most 2000000000 and fits a
    // 32-bit int. Beyond that, v = 2000000000 and cmin = -2000000000 differ by 4000000000, which
    // does not.
    if (needs_double(cmin) || needs_double(cmax)) {
        if (bytes_per_pixel == 1)
            data_to_pixel_t8_double(data, static_cast<uint8_t*>(pixels), width, height, cmin, cmax, n);
        else if (bytes_per_pixel == 2)
            data_to_pixel_t16_double(data, static_cast<uint16_t*>(pixels), width, height, cmin, cmax,
                                     n);
        else
            data_to_pixel_t24_double(data, static_cast<uint32_t*>(pixels), width, height, cmin, cmax,
                                     n);
        return;
    }
    if (bytes_per_pixel == 1)
        data_to_pixel_t8(data, static_cast<uint8_t*>(pixels), width, height, cmin, cmax, n);
    else if (bytes_per_pixel == 2)
        data_to_pixel_t16(data, static_cast<uint16_t*>(pixels), width, height, cmin, cmax, n);
    else
        data_to_pixel_t24(data, static_cast<uint32_t*>(pixels), width, height, cmin, cmax, n);
}

void data_to_pixel_padsmooth(const int32_t* data, void* pixels, int width, int height, int cmin,
                             int cmax, const unsigned long* cell_pixels, int n)
{
    // At scale 1.0, or with weak_data other than 1, the plain mapping runs, including its switch
    // to double arithmetic for large limits.
    if (weak_data != 1 || scale_factor == 1.0) {
        data_to_pixel(data, pixels, width, height, cmin, cmax, cell_pixels, n);
    } else if (bytes_per_pixel == 1) {
        data_to_pixel_t8_padsmooth(data, static_cast<uint8_t*>(pixels), width, height, cmin, cmax, n);
    } else if (bytes_per_pixel == 2) {
        data_to_pixel_t16_padsmooth(data, static_cast<uint16_t*>(pixels), width, height, cmin, cmax,
                                    n);
    } else {
        data_to_pixel_t24_padsmooth(data, static_cast<uint32_t*>(pixels), width, height, cmin, cmax,
                                    n);
    }
}

void data_to_pixel_t8(const int32_t* data, uint8_t* pixels, int width, int height, int cmin,
                      int cmax, int n)
{
    map_values(t8_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t16(const int32_t* data, uint16_t* pixels, int width, int height, int cmin,
                       int cmax, int n)
{
    map_values(t16_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t24(const int32_t* data, uint32_t* pixels, int width, int height, int cmin,
                       int cmax, int n)
{
    // The switch sits here, so callers of data_to_pixel get the parallel loop without asking,
    // while a direct call to the _par member runs it whatever the flag says. The 1 and 2-byte
    // members do not test parallel.
    if (parallel == 1) return data_to_pixel_t24_par(data, pixels, width, height, cmin, cmax, n);
    map_values(t24_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t24_par(const int32_t* data, uint32_t* pixels, int width, int height, int cmin,
                           int cmax, int n)
{
    map_values_parallel(t24_par_names, data, pixels, width, height, cmin, cmax, n);
}

// The double parameters carry the limits into double arithmetic; 32-bit ints convert to them
// without loss.
void data_to_pixel_t8_double(const int32_t* data, uint8_t* pixels, int width, int height,
                             double cmin, double cmax, int n)
{
    map_values(t8_double_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t16_double(const int32_t* data, uint16_t* pixels, int width, int height,
                              double cmin, double cmax, int n)
{
    map_values(t16_double_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t24_double(const int32_t* data, uint32_t* pixels, int width, int height,
                              double cmin, double cmax, int n)
{
    // Unlike data_to_pixel_t24, this member does not look at parallel: large limits go through
    // map_values in either mode.
    map_values(t24_double_names, data, pixels, width, height, cmin, cmax, n);
}

// The 1 and 2-byte weak-data members share map_padded_float_values, while the 4-byte one uses
// map_padded_values, so a change to one loop does not reach all three widths.
void data_to_pixel_t8_padsmooth(const int32_t* data, uint8_t* pixels, int width, int height,
                                int cmin, int cmax, int n)
{
    map_padded_float_values(t8_padsmooth_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t16_padsmooth(const int32_t* data, uint16_t* pixels, int width, int height,
                                 int cmin, int cmax, int n)
{
    map_padded_float_values(t16_padsmooth_names, data, pixels, width, height, cmin, cmax, n);
}

void data_to_pixel_t24_padsmooth(const int32_t* data, uint32_t* pixels, int width, int height,
                                 int cmin, int cmax, int n)
{
    map_padded_values(t24_padsmooth_names, data, pixels, width, height, cmin, cmax, n);
}

// The table has the pixels' own element type, so it must be built for the display's pixel size.
// Its length is not passed, which leaves the caller to keep every index taken from data within it.
void dplinux_t8(uint8_t* pixels, const int32_t* data, const uint8_t* table, int n)
{
    if (debug) trace("Called dplinux_t8\n");
    lookup_loop(pixels, data, table, n);
}

void dplinux_t16(uint16_t* pixels, const int32_t* data, const uint16_t* table, int n)
{
    if (debug) trace("Called dplinux_t16\n");
    lookup_loop(pixels, data, table, n);
}

void dplinux_t24(uint32_t* pixels, const int32_t* data, const uint32_t* table, int n)
{
    // Returns before the trace, so a debug run reports the _par name alone.
    if (parallel == 1) return dplinux_t24_par(pixels, data, table, n);
    if (debug) {
        trace("Called dplinux_t24 n=%d\n", n);
    }
    lookup_loop(pixels, data, table, n);
}

void dplinux_t24_par(uint32_t* pixels, const int32_t* data, const uint32_t* table, int n)
{
    if (debug) {
        trace("Called dplinux_t24_par n=%d\n", n);
    }
    // The same lookup_loop call as in dplinux_t24; the two entries differ in their trace text, not
    // in the mapping.
    lookup_loop(pixels, data, table, n);
}
