/*
 * Checks the in-place byte swaps, the quarter and half turns and the mirror flips on small buffers
 * whose results can be worked out by hand. The swap table drives single swaps and chains of them
 * through one signature of buffer and byte count. The turn tests compare with a slow mapping kept
 * here, apart from the code under test, and then with the source image after turns that must
 * cancel out.
 */
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Swapping the bytes of each pair and then the pairs of each four reverses the four: 1 2 3 4
// becomes 2 1 4 3, then 4 3 2 1.
void swap16_then_halfwords(void* b, int64_t n) { swap_bytes_16(b, n); swap_halfwords_32(b, n); }
// The unit doubles at each step, so 1 to 8 goes to 2 1 4 3 6 5 8 7, then 4 3 2 1 8 7 6 5, then 8 7
// 6 5 4 3 2 1.
void reverse_all_64(void* b, int64_t n)
{
    swap_bytes_16(b, n);
    swap_halfwords_32(b, n);
    swap_words_64(b, n);
}

// The count is in bytes, not units. Bytes after the last whole unit keep their place, and a count
// of zero or less changes nothing.
TEST(ByteOrder, SwapsWholeUnitsAndLeavesTheRest)
{
    struct Case { const char* what; void (*swap)(void*, int64_t); int64_t count; bytes in, out; };
    // In the bits row each byte is mirrored by itself: 0xB4 is 10110100, which read backwards is
    // 00101101, or 0x2D.
    const Case cases[] = {
        {"16 over 5 bytes", swap_bytes_16, 5, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},
        {"16 over 1 byte", swap_bytes_16, 1, {1, 2}, {1, 2}},
        {"16 count below length", swap_bytes_16, 2, {1, 2, 3, 4}, {2, 1, 3, 4}},
        {"32", swap_bytes_32, 4, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"32 over 7 bytes", swap_bytes_32, 7, {1, 2, 3, 4, 5, 6, 7}, {4, 3, 2, 1, 5, 6, 7}},
        {"32 over 3 bytes", swap_bytes_32, 3, {1, 2, 3}, {1, 2, 3}},
        {"halfwords", swap_halfwords_32, 4, {1, 2, 3, 4}, {3, 4, 1, 2}},
        {"halfwords over 6", swap_halfwords_32, 6, {1, 2, 3, 4, 5, 6}, {3, 4, 1, 2, 5, 6}},
        {"16 then halfwords", swap16_then_halfwords, 8, {1, 2, 3, 4, 5, 6, 7, 8},
         {4, 3, 2, 1, 8, 7, 6, 5}},
        {"words 64", swap_words_64, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"words 64 over 12", swap_words_64, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {5, 6, 7, 8, 1, 2, 3, 4, 9, 10, 11, 12}},
        {"words 64 over 7", swap_words_64, 7, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
        {"all three reverse 8 bytes", reverse_all_64, 8, {1, 2, 3, 4, 5, 6, 7, 8},
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"bits", reverse_bits, 4, {0x01, 0x0F, 0x02, 0xB4}, {0x80, 0xF0, 0x40, 0x2D}},
        {"bits, count 0", reverse_bits, 0, {0x01}, {0x01}},
        {"negative count", swap_bytes_32, -4, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // One byte of lead-in makes every unit unaligned.
        bytes buffer = {0xEE};
        buffer.insert(buffer.end(), c.in.begin(), c.in.end());
        c.swap(buffer.data() + 1, c.count);
        EXPECT_EQ(bytes(buffer.begin() + 1, buffer.end()), c.out) << c.what;
        // The lead-in byte also shows whether a swap wrote before its start.
        EXPECT_EQ(buffer[0], 0xEE) << c.what;
    }
}

TEST(ByteOrder, SwapsAgreeWithSwap32)
{
    std::vector<uint32_t> a = {0x01020304u, 0xA0B0C0D0u, 0xFFFF0000u};
    std::vector<uint32_t> b = a;
    swap_bytes_32(a.data(), 12);
    swap16_then_halfwords(b.data(), 12);
    EXPECT_EQ(a, b);
    // The two ways could agree and both be wrong, so one value is pinned as well.
    EXPECT_EQ(a[0], 0x04030201u);
}

TEST(ByteOrder, SingleWordAndHost)
{
    int32_t word = 0x11223344;
    swap_halfwords(&word);
    EXPECT_EQ(word, 0x33441122);
    // This holds on a little-endian host only; elsewhere the test fails here.
    EXPECT_EQ(is_big_endian(), 0);
}

// The result of a turn straight from the mapping: result (row r, column c) of
// a result rw wide is the source pixel given by the angle.
std::vector<int32_t> turned(const std::vector<int32_t>& src, int w, int h, int angle)
{
    std::vector<int32_t> out(src.size());
    // Any angle but 90 and -90 counts as a half turn, which is the pixel list read backwards.
    if (angle != 90 && angle != -90) {
        for (size_t k = 0; k < src.size(); ++k) out[k] = src[src.size() - 1 - k];
        return out;
    }
    const int rw = h, rh = w;
    // For -90 the first result row is the last source column from the top down; for 90 it is the
    // first column from the bottom up. With 1 to 6 in an image 3 wide and 2 high, those rows are 3
    // 6 and 4 1.
    for (int r = 0; r < rh; ++r)
        for (int c = 0; c < rw; ++c)
            out[r * rw + c] = angle == -90 ? src[c * w + (w - 1 - r)] : src[(h - 1 - c) * w + r];
    return out;
}

// Numbers the pixels from 1, so no two are equal and a misplaced one shows.
std::vector<int32_t> ramp(int w, int h)
{
    std::vector<int32_t> v(static_cast<size_t>(w) * h);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

TEST(Rotate, SmallImageByEveryAngle)
{
    const std::vector<int32_t> src = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    struct Case { int angle; std::vector<int32_t> out; };
    const Case cases[] = {
        {-90, {3, 6, 2, 5, 1, 4}},
        {90, {4, 1, 5, 2, 6, 3}},
        {180, {6, 5, 4, 3, 2, 1}},
        {0, {6, 5, 4, 3, 2, 1}},  // any other angle turns half way
    };
    for (const Case& c : cases) {
        std::vector<int32_t> img = src;
        rotate_image_i32(img.data(), 3, 2, c.angle);
        EXPECT_EQ(img, c.out) << c.angle;
    }
    std::vector<uint16_t> u16 = {1, 2, 3, 4, 5, 6};
    // The 16-bit turn takes no angle and gives the -90 result.
    rotate_image_u16(u16.data(), 3, 2);
    EXPECT_EQ(u16, (std::vector<uint16_t>{3, 6, 2, 5, 1, 4}));
}

// Sizes: odd and even squares (in place), 1 x 1, and oblong images, one large
// enough to cross the copy's 64-pixel blocks.
const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {3, 2}, {2, 3},
                        {1, 5}, {7, 4}, {130, 67}, {64, 64}, {65, 65}};

TEST(Rotate, MatchesTheMappingOnAllSizes)
{
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        const std::vector<int32_t> src = ramp(w, h);
        for (int angle : {-90, 90, 180}) {
            std::vector<int32_t> img = src;
            rotate_image_i32(img.data(), w, h, angle);
            EXPECT_EQ(img, turned(src, w, h, angle)) << w << "x" << h << " by " << angle;
        }
        // The largest size has 130 x 67 = 8710 pixels, so the numbers fit in 16 bits and nothing
        // is lost.
        std::vector<uint16_t> u16(src.begin(), src.end());
        rotate_image_u16(u16.data(), w, h);
        const std::vector<int32_t> expect = turned(src, w, h, -90);
        EXPECT_EQ(std::vector<int32_t>(u16.begin(), u16.end()), expect) << w << "x" << h;
    }
}

// A quarter turn of an oblong image needs a copy as large as the image. When
// that cannot be had the turn fails with a message and leaves the image as it
// was, so that the load fails instead of the run ending. The size claimed is
// far beyond any address space: the copy is refused before a pixel is read.
TEST(Rotate, QuarterTurnWithoutMemoryForTheCopyFails)
{
    // The sides differ by one because a square image would turn in place and need no copy. They
    // claim almost 2^60 pixels while the vector holds six, so touching pixels before the refusal
    // could run past its end.
    const int wide = 1 << 30, high = (1 << 30) - 1;
    const std::vector<int32_t> src = ramp(3, 2);
    for (int angle : {-90, 90}) {
        std::vector<int32_t> img = src;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rotate_image_i32(img.data(), wide, high, angle), -1) << angle;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not enough memory (tried to allocate "),
                  std::string::npos);
        EXPECT_EQ(img, src) << angle;
    }
    std::vector<uint16_t> u16(src.begin(), src.end()), u16_src = u16;
    testing::internal::CaptureStderr();
    EXPECT_EQ(rotate_image_u16(u16.data(), high, wide), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(u16, u16_src);
    // Square images and half turns need no copy.
    std::vector<int32_t> square = ramp(4, 4);
    EXPECT_EQ(rotate_image_i32(square.data(), 4, 4, 90), 1);
    EXPECT_EQ(rotate_image_i32(square.data(), 4, 4, 180), 1);
}

TEST(Rotate, FourTurnsAndTwoFlipsAreTheIdentity)
{
    for (const auto& s : sizes) {
        const int w0 = s[0], h0 = s[1];
        const std::vector<int32_t> src = ramp(w0, h0);
        for (int angle : {-90, 90}) {
            std::vector<int32_t> img = src;
            int w = w0, h = h0;
            for (int i = 0; i < 4; ++i) {
                rotate_image_i32(img.data(), w, h, angle);
                // A quarter turn exchanges the sides, so the next call must get them swapped.
                std::swap(w, h);
            }
            EXPECT_EQ(img, src) << w0 << "x" << h0 << " by " << angle;
        }
        std::vector<int32_t> img = src;
        rotate_image_i32(img.data(), w0, h0, 90);
        rotate_image_i32(img.data(), h0, w0, -90);
        EXPECT_EQ(img, src) << w0 << "x" << h0 << " 90 then -90";
        rotate_image_i32(img.data(), w0, h0, 180);
        rotate_image_i32(img.data(), w0, h0, 180);
        EXPECT_EQ(img, src) << w0 << "x" << h0 << " two half turns";
        std::vector<uint16_t> u16(src.begin(), src.end()), u16_src = u16;
        int w = w0, h = h0;
        for (int i = 0; i < 4; ++i) {
            rotate_image_u16(u16.data(), w, h);
            std::swap(w, h);
        }
        EXPECT_EQ(u16, u16_src) << w0 << "x" << h0 << " u16";
        for (int axis : {1, 2}) {
            flip_image(img.data(), w0, h0, axis);
            // At width 1 a left-right mirror changes nothing, so the check that pixels moved is
            // left out there.
            if (w0 > 1 && axis == 2) {
                EXPECT_NE(img, src);
            }
            flip_image(img.data(), w0, h0, axis);
            EXPECT_EQ(img, src) << w0 << "x" << h0 << " flip " << axis;
        }
    }
}

TEST(Flip, MirrorsAboutEitherAxis)
{
    struct Case { int w, h, axis; std::vector<int32_t> in, out; };
    // Axis 2 reverses each row, axis 1 the order of the rows. An odd size keeps its middle: in the
    // 3 x 3 case the column 2, 5, 8 does not move.
    const Case cases[] = {
        {3, 2, 2, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {3, 2, 1, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
        {3, 2, 0, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},  // any axis but 2: top-bottom
        {1, 3, 1, {1, 2, 3}, {3, 2, 1}},                    // middle row stays
        {2, 3, 2, {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}},
        {3, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> img = c.in;
        flip_image(img.data(), c.w, c.h, c.axis);
        EXPECT_EQ(img, c.out) << c.w << "x" << c.h << " axis " << c.axis;
    }
}

}  // namespace
