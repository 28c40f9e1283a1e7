#include "display/expand.h"

#include <algorithm>
#include <cmath>

#include "display/expand_impl.h"

using expand_detail::expand_picture;

void expand_picture_t8(const uint8_t* src, int sw, int sh, uint8_t* dst, int ow, int oh, double s,
                       std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }
void expand_picture_t16(const uint16_t* src, int sw, int sh, uint16_t* dst, int ow, int oh, double s,
                        std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }
void expand_picture_t24(const uint32_t* src, int sw, int sh, uint32_t* dst, int ow, int oh, double s,
                        std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }

namespace {

constexpr int64_t fixed_one = 65536;   // 1.0 in 16.16
constexpr int64_t fixed_room = 32000;  // largest coordinate the server's 16.16 arithmetic is given
constexpr int64_t fine_steps = 8192;   // sample points stay 4 fixed-point steps from pixel edges

int64_t common_divisor(int64_t a, int64_t b)
{
    while (b) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Whether expand_picture's source index of every i below count is
// floor(1000 i / per_mille): the client's single-precision quotient agrees
// with the exact one, also where the quotient is a whole number.
bool client_agrees(int count, int limit, float s, int64_t per_mille)
{
    for (int i = 0; i < count; i++)
        if (expand_detail::source_index(i, s, limit) != int64_t(1000) * i / per_mille) return false;
    return true;
}

}  // namespace

// With S = 1000 s and g = gcd(1000, S), 1000 i is a multiple of g below or at
// each multiple of S, so the point (1000 i + g / 2) / S lies g / (2 S) inside
// the source pixel floor(1000 i / S). Both numerator and divisor are divided
// by a power of two, which keeps them exact in 16.16 and the numerator small.
bool exact_zoom_transform(double scale, int src_width, int src_height, int out_width, int out_height,
                          zoom_transform& t)
{
    const float s = float(scale);
    if (!(s > 1.0f) || src_width <= 0 || src_height <= 0 || out_width <= 0 || out_height <= 0) return false;
    const int64_t per_mille = std::llround(double(s) * 1000.0);
    const int64_t g = common_divisor(1000, per_mille);
    if (per_mille / g > fine_steps) return false;
    const int64_t last = std::max(out_width, out_height);
    int shift = 0;
    while (shift <= 15 && (1000 * last + g) >> shift > fixed_room) shift++;
    if (shift > 15 || (per_mille >> shift) > fixed_room) return false;
    if (!client_agrees(out_width, src_width, s, per_mille) || !client_agrees(out_height, src_height, s, per_mille))
        return false;
    t.scale = int32_t(1000 * fixed_one >> shift);
    t.offset = int32_t((g - 1000) * (fixed_one / 2) >> shift);  // (g / 2 - 500) / 2^shift
    t.divisor = int32_t(per_mille * fixed_one >> shift);
    return true;
}
