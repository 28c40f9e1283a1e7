/*
 * Multiplies sizes under a limit, testing by division before each multiplication so that the
 * product cannot overflow.
 */
#include "core/checked_size.h"

bool checked_size(std::initializer_list<int64_t> factors, int64_t limit, int64_t& product)
{
    int64_t p = 1;
    for (int64_t f : factors) {
        // With a limit of 2^30 and p at 32768, a factor of 32769 is refused because the quotient
        // is 32767.
        if (f < 0 || (f > 0 && p > limit / f)) {
            product = 0;
            return false;
        }
        p *= f;
    }
    // Catches what the loop cannot, such as an empty list with limit 0, where p is still 1.
    if (p > limit) {
        product = 0;
        return false;
    }
    product = p;
    return true;
}

bool checked_pixels(int64_t width, int64_t height, int64_t& count)
{
    if (width <= 0 || height <= 0) {
        count = 0;
        return false;
    }
    return checked_size({width, height}, max_image_pixels, count);
}
