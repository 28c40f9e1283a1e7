/*
 * Pure arithmetic and text rules behind the pointer and key commands, with no X calls and no state
 * beyond the caller's buffer.
 */
#include "ui/input/command_rules.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

int append_typed_char(char* buffer, char c)
{
    if (c == ',') c = ' ';
    bool kept = (c >= '0' && c <= '9') || c == ' ' || c == '\t';
    size_t length = std::strlen(buffer);
    // At 255 characters the next one is refused, which leaves the last byte for the terminator.
    if (!kept || length >= size_t(typed_position_limit)) return 0;
    buffer[length] = c;
    buffer[length + 1] = '\0';
    return 1;
}

namespace {

// One whole number after blanks; false when there is none or it overflows int.
bool read_int(const char*& at, int* out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(at, &end, 10);
    if (end == at) return false;
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    at = end;
    *out = int(v);
    return true;
}

}  // namespace

int parse_typed_position(const char* buffer, int* x, int* y)
{
    *x = -1;
    *y = -1;
    const char* at = buffer;
    int a = -1, b = -1;
    if (!read_int(at, &a)) return 0;
    *x = a;
    // With "12" alone, x stays 12 and y stays -1. A failed read leaves at unmoved, so the scan
    // below sees the same text.
    if (!read_int(at, &b)) {
        // An overflowing second number spoils the whole entry.
        char* end = nullptr;
        std::strtol(at, &end, 10);
        if (end != at) *x = -1;
        return 0;
    }
    *y = b;
    return 1;
}

bool pan_position_allowed(int x, int y, int pixmap_w, int pixmap_h, int window_w, int window_h)
{
    return x >= 10 - pixmap_w && y >= 10 - pixmap_h && x <= window_w - 10 && y <= window_h - 10;
}

visible_rect visible_image_rect(int ox, int oy, int window_w, int window_h, double s)
{
    auto r = [](double v) { return int(std::nearbyint(v)); };
    // With ox = -100, s = 2 and a window 400 wide, x runs from 50 to 249.5, rounded to 250.
    return visible_rect{r(-ox / s), r(-oy / s), r((window_w - 1) / s - ox / s), r((window_h - 1) / s - oy / s)};
}

int histogram_plot_top(double contrast_max, double hist_offset, double hist_factor)
{
    double t = 2.0 * (contrast_max + hist_offset) * hist_factor;
    // The negated test also catches NaN, and the cap comes before the conversion because an
    // oversized double has no defined int value.
    if (!(t > 0)) return 0;
    return t >= 65535.0 ? 65535 : int(t);
}
