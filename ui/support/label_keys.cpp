/*
 * A label text becomes a key by character substitution, and a key is found by exact comparison in
 * the picture table or in one of two fixed lists. The bit routines enlarge a picture with ink
 * stored as 0, and invert_bits gives the ink-as-1 form that the X bitmap images are made from. No
 * state is kept between calls, and a null key counts as not found.
 */
#include "ui/support/label_keys.h"

#include <cctype>
#include <cstring>

namespace {

const char* const push_button_keys[] = {
    "XApply", "XAuto_", "XBackgroundWWW", "XClose", "XDisplayed", "XExitWWW", "XFind_Peaks", "XFix_Contrast_",
    "XHistogram", "XImage_HeaderWWW", "XList", "XLoad", "XLoadWWW", "XOriginal", "XPredictionsWWW",
    "XPropertiesWWW", "XSaveWWW", "XSettingsWWW", "XSort_Alphabetically", "XSort_by_Time", "XStatisticsWWW",
    "X__Background", "X__Control", "X__Histogram", "X__Image_Header", "X__Line", "X__Load", "X__Magnify",
    "X__Predictions", "X__Properties", "X__Qelm", "X__Save", "X__Settings", "X__Statistics",
    "Xmovie_pushButton", "Xmovie_reverse_pushButton", "XpushButton", "XpushButton1", "XpushButton3",
    "XpushButton4",
};

const char* const insensitive_keys[] = {
    "X1_", "X2_", "X4_", "X8_", "X16", "X32", "X64", "XSource", "X_File", "X_Calculate",
    "XBackground_File", "XDirectoryV", "XFileV", "XBackground_Calculation", "XLocal", "XSMoving_AverageT",
    "XRadial", "XSSymmetry_about_Beam_CenterT", "XAll_Slabs", "XThickV", "XSlabV", "XSlabs", "XSlabsV",
    "XYSlabs", "XStrideV", "X_Binary",
};

template <size_t N>
bool listed(const char* const (&keys)[N], const char* key)
{
    if (!key) return false;
    for (const char* k : keys)
        if (std::strcmp(k, key) == 0) return true;
    return false;
}

char key_character(char c)
{
    if (std::isspace(static_cast<unsigned char>(c))) return '_';
    // from and to pair up by position, so a character added to one needs its partner at the same
    // place in the other.
    static const char from[] = "/#%()+-.:<>";
    static const char to[] = "_RZSTYXWVQU";
    const char* p = std::strchr(from, c);
    return (p && c) ? to[p - from] : c;
}

bool bit_set(const label_bitmap& picture, int x, int y)
{
    const unsigned char* row = picture.bits + size_t(y) * ((picture.width + 7) / 8);
    return (row[x / 8] >> (x % 8)) & 1;
}

}  // namespace

void make_label_key(char* key)
{
    for (char* p = key; *p; p++) *p = key_character(*p);
}

void label_key_of_text(const char* text, char* key)
{
    key[0] = 'X';
    // Two bytes stay reserved for the leading "X" and the terminator. A null text gives the key
    // "X"; "Load..." gives "XLoadWWW".
    size_t n = text ? strnlen(text, label_key_size - 2) : 0;
    std::memcpy(key + 1, text, n);
    key[n + 1] = '\0';
    make_label_key(key);
}

int label_key_index(const char* key)
{
    if (!key) return -1;
    for (int i = 0; i < label_key_count; i++)
        if (std::strcmp(label_bitmaps[i].key, key) == 0) return i;
    return -1;
}

bool is_push_button_label(const char* key) { return listed(push_button_keys, key); }

bool has_insensitive_picture(const char* key) { return listed(insensitive_keys, key); }

std::vector<unsigned char> magnified_label_bits(const label_bitmap& picture)
{
    const int width = picture.width * label_magnification;
    const int height = picture.height * label_magnification;
    const size_t row_bytes = size_t(width + 7) / 8;
    // Every bit starts as background and ink only clears bits, so the padding at a row's end stays
    // 1 and turns 0 after invert_bits. A picture 5 pixels wide becomes 15 wide in 2-byte rows, and
    // its column 1 fills columns 3 to 5.
    std::vector<unsigned char> bits(row_bytes * height, 0xff);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (bit_set(picture, x / label_magnification, y / label_magnification))
                bits[y * row_bytes + x / 8] &= static_cast<unsigned char>(~(1u << (x % 8)));
    return bits;
}

void invert_bits(std::vector<unsigned char>& bits)
{
    for (unsigned char& b : bits) b = static_cast<unsigned char>(~b);
}
