/*
 * Numbers become text through snprintf, so a result too long for the buffer is cut and still
 * terminated when size is above 0.
 */
#include "ui/support/number_text.h"

#include <cmath>
#include <cstdio>

void format_int(char* out, size_t size, int value) { std::snprintf(out, size, "%d", value); }

void format_number(char* out, size_t size, double value)
{
    if (value > 99999.0)
        std::snprintf(out, size, "%1.0f", value);
    else if (value > 9999.0)
        std::snprintf(out, size, "%1.1f", value);
    else
        std::snprintf(out, size, "%1.2f", value);
}

void format_float2(char* out, size_t size, double value) { std::snprintf(out, size, "%1.2f", value); }

void format_float4(char* out, size_t size, double value) { std::snprintf(out, size, "%1.4f", value); }

void format_exp(char* out, size_t size, double value) { std::snprintf(out, size, "%1.1e", value); }

void format_general(char* out, size_t size, double value) { std::snprintf(out, size, "%.5g", value); }

// The integer part is taken as a double, so values beyond the int range count
// their digits like any other (no undefined conversion to int).
int fixed_width(double value, int digits)
{
    double whole = std::trunc(value);
    // The negated test also catches not-a-number, which fails every comparison.
    if (!(whole >= 1.0) || digits <= 0) return 1;
    int width = 0;
    // The bound on width also ends the loop for infinity, which division by 10 never reduces.
    while (whole >= 1.0 && width <= digits) {
        whole = std::trunc(whole / 10.0);
        width++;
    }
    return width;
}

void format_fixed(char* out, size_t size, double value, int digits)
{
    int width = fixed_width(value, digits);
    // 123.456 with 5 digits has width 3 and 2 decimals, giving "123.46". 123456 with 4 digits
    // stops at width 5 with no decimals, yet prints whole, since a printf width is only a minimum.
    int precision = digits - width > 0 ? digits - width : 0;
    std::snprintf(out, size, "%*.*f", width, precision, value);
}
