/*
 * Rewrites X font names as plain strings, without touching the display. The scaling functions
 * share one routine that finds the size field and splices in the new number; the buffer versions
 * wrap it for fixed arrays.
 */
#include "display/font_names.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string scaled_font_name(const std::string& name, double factor)
{
    size_t start = std::string::npos;
    for (size_t i = 0; i + 1 < name.size(); i++)
        if (name[i] == '-' && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
            start = i + 1;
            break;
        }
    if (start == std::string::npos) return name;
    // The whole field up to the next dash or the end is replaced, even if strtod reads just its
    // leading digits.
    size_t end = name.find('-', start);
    if (end == std::string::npos) end = name.size();
    // Font sizes are a few digits; anything longer is clamped rather than overflowed.
    double v = std::strtod(name.substr(start, end - start).c_str(), nullptr);
    if (v > 1e9) v = 1e9;
    // Adding 0.5 before truncating rounds halves up: 105 at factor 2.5 gives 262.5 and becomes
    // 263.
    long scaled = long(std::trunc(std::trunc(v) * factor + 0.5));
    return name.substr(0, start) + std::to_string(scaled) + name.substr(end);
}

void scale_font_name_by(char* name, size_t capacity, double factor)
{
    if (!name || capacity == 0) return;
    std::string scaled = scaled_font_name(name, factor);
    std::snprintf(name, capacity, "%s", scaled.c_str());
}

void scale_font_name(char* name, size_t capacity) { scale_font_name_by(name, capacity, 3.0); }

std::string substitute_string(const std::string& source, const std::string& pattern,
                              const std::string& replacement)
{
    // An empty pattern would match without advancing i, and the loop would never end.
    if (pattern.empty()) return source;
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        if (source.size() - i < pattern.size()) {
            out.append(source, i, std::string::npos);
            break;
        }
        if (source.compare(i, pattern.size(), pattern) == 0) {
            // The replacement goes straight to out and is not searched again, so it may contain
            // the pattern.
            out += replacement;
            i += pattern.size();
        } else {
            out += source[i++];
        }
    }
    return out;
}
