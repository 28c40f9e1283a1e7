/*
 * Keeps found spots in one growing global array, described together by peak_list, peak_count and
 * peak_capacity. start_peak_list empties it and append_peak fills it, while has_zero_pixels reads
 * only the image.
 */
#include "peaks/peak_records.h"

#include <cstdio>
#include <cstdlib>

#include "core/image.h"  // minval
#include "core/messages.h"
#include "peaks/state.h"

namespace {

constexpr int peak_list_step = 8192;  // records allocated at the start and added at each growth

// 1 when pixel (x, y) is at or below minval.
inline bool dead(const int32_t* data, int width, int x, int y) { return data[size_t(y) * width + x] <= minval; }

}  // namespace

bool start_peak_list()
{
    std::free(peak_list);
    peak_count = 0;
    // Zeroed before the allocation: if that fails, append_peak sees 0 >= 0 and refuses rather than
    // writing through a null pointer.
    peak_capacity = 0;
    peak_list = static_cast<peak_record*>(std::malloc(sizeof(peak_record) * peak_list_step));
    if (!peak_list) {
        report_warning("error: not enough memory for dps_peaksearch.\n");
        return false;
    }
    peak_capacity = peak_list_step;
    return true;
}

bool append_peak(const peak_record& r)
{
    if (peak_count >= peak_capacity) return false;  // an earlier growth failed
    peak_list[peak_count++] = r;
    if (peak_count < peak_capacity) return true;
    // Reached as soon as the array is full: the 8192nd record is stored, then room grows to 16384.
    // If growth fails, that record is kept although the call returns false.
    size_t grown = size_t(peak_capacity) + peak_list_step;
    // Held apart from peak_list because a failed realloc leaves the old block allocated.
    void* more = std::realloc(peak_list, sizeof(peak_record) * grown);
    if (!more) {
        report_warning("error: not enough memory for dps_peaksearch (%d spots).\n", peak_count);
        return false;
    }
    peak_list = static_cast<peak_record*>(more);
    peak_capacity = int(grown);
    return true;
}

int compare_isigma_desc(const void* first, const void* second)
{
    const float a = static_cast<const peak_record*>(first)->isigma;
    const float b = static_cast<const peak_record*>(second)->isigma;
    if (b > a) return 1;
    if (b < a) return -1;
    return 0;
}

int has_zero_pixels(const int32_t* data, int width, int x, int y)
{
    for (int j = y - 5; j <= y + 5; j++) {
        for (int i = x - 5; i <= x + 5; i++) {
            if (!dead(data, width, i, j)) continue;
            // One dead pixel or a touching pair does not count, as neither has two dead
            // neighbours; three in a row do, through the middle one.
            int around = 0;
            for (int dj = -1; dj <= 1; dj++)
                for (int di = -1; di <= 1; di++)
                    if ((di || dj) && dead(data, width, i + di, j + dj)) around++;
            if (around >= 2) return 1;
        }
    }
    return 0;
}
