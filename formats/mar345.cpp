// The text lines of a mar345 header: "KEY value" lines from byte 128 on, up
// to a line "END OF HEADER".
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/names.h"
#include "core/read.h"
#include "core/scan_coords.h"
#include "formats/mar.h"

namespace {

// The end line, also when the writer padded it with blanks.
bool is_end_line(const char* line)
{
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\r')) n--;
    return n == 13 && std::strncmp(line, "END OF HEADER", 13) == 0;
}

// DISTANCE and WAVELENGTH in mm and Angstrom; PIXEL "LENGTH 150 HEIGHT 150"
// in micrometres; CENTER "X 1150 Y 1150" in pixels.
void apply_key(const char* key, const char* value, image_record& record)
{
    if (strcasecmp(key, "DISTANCE") == 0) {
        if (!fix_distance) record.distance = float(std::strtod(value, nullptr));
    } else if (strcasecmp(key, "WAVELENGTH") == 0) {
        if (!fix_wavelength) record.lambda = float(std::strtod(value, nullptr));
    } else if (strcasecmp(key, "PIXEL") == 0) {
        double micrometres = 0;
        if (!fix_pixelsize && std::sscanf(value, "%*s %lf", &micrometres) == 1) {
            record.p_x = float(micrometres);
            pixelsize = micrometres / 1000.0;
        }
    } else if (strcasecmp(key, "CENTER") == 0) {
        double x = 0, y = 0;
        if (!fix_beam_center && std::sscanf(value, "%*s %lf %*s %lf", &x, &y) == 2) {
            beam_x_px = x;
            beam_y_px = y;
            beam_center_known = 1;
        }
    }
}

}  // namespace

void parse_mar345_header(const char* header, image_record& record)
{
    char text[image_header_area_bytes + 1];
    std::memcpy(text, header, image_header_area_bytes);
    text[image_header_area_bytes] = 0;
    char key[64], value[image_header_area_bytes];
    for (char* line = text + mar345_text_start; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = 0;
        if (is_end_line(line)) break;
        if (!is_blank(line)) {
            append_header_line(line);
            if (split_header_line(line, key, sizeof key, value, sizeof value) == 0)
                apply_key(key, value, record);
        }
        if (!end) break;
        line = end + 1;
    }
    if (beam_center_known) pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
}
