/*
 * Builds the texts and names that change when another image is loaded, checks slab ranges and
 * carries the beam centre through a rotation and flips. The functions work on their arguments
 * alone and hand results back by value or through references, so the caller decides what to show
 * or store. The name functions share one idea of a base, obtained by running the path routines on
 * a copy. Slab indices arrive 0-based and are raised by one only in the text.
 */
#include "core/load_rules.h"

#include <cstdint>
#include <vector>

#include "core/names.h"
#include "core/paths.h"

namespace {

// Runs a shortening in-place path routine on a copy of text.
std::string transformed(const char* text, void (*routine)(char*))
{
    // The copied length includes the terminating null, so the routine gets a writable C string;
    // the buffer has no room for a longer result.
    std::vector<char> copy(text, text + std::char_traits<char>::length(text) + 1);
    routine(copy.data());
    return std::string(copy.data());
}

}  // namespace

std::string base_without_extension(const char* path) { return transformed(path, basename_no_ext); }

std::string image_window_title(const char* path, int frames, int slabs, int first_slab, int thickness)
{
    std::string title = std::string("Qelm - ") + path;
    if (frames > 1) title += " (" + std::to_string(frames) + ")";
    if (slabs > 1) {
        const std::string total = std::to_string(slabs);
        // With first_slab 2 and thickness 3 of 10 slabs the title ends in " ( [3-5]/10)": the
        // shift to 1-based and the inclusive end cancel out, so the last slab is first_slab +
        // thickness.
        if (thickness < 2)
            title += " (" + std::to_string(first_slab + 1) + "/" + total + ")";
        else
            title += " ( [" + std::to_string(first_slab + 1) + "-" +
                     std::to_string(first_slab + thickness) + "]/" + total + ")";
    }
    return title;
}

std::string slab_range_fault(int first_slab, int thickness, int total)
{
    const std::string range = " Range is 1 - " + std::to_string(total);
    if (total <= 0) {
        if (first_slab < 0) return "Slab must be greater than 0";
        return thickness < 1 ? "Slabs must be greater than 0" : "";
    }
    if (first_slab < 0 || first_slab >= total) return "WARNING: Bad slab value." + range;
    if (thickness < 1 || thickness > total) return "WARNING: Bad slab thickness." + range;
    // Each value can be in range while the sum is not: first_slab 8 with thickness 3 of 10 gives
    // 11. The sum is taken in 64 bits because two large ints could overflow.
    if (int64_t(first_slab) + thickness > total) return "WARNING: current_slab + slab_thickness > total_slabs";
    return "";
}

std::string slab_span_text(int first_slab, int thickness)
{
    const int64_t first = int64_t(first_slab) + 1;
    if (thickness == 1) return "slab " + std::to_string(first);
    if (thickness < 1) return "slab " + std::to_string(first) + " with " + std::to_string(thickness) + " slabs";
    return "slabs " + std::to_string(first) + "-" + std::to_string(first + thickness - 1);
}

bool follow_save_name(const std::string& name, const char* previous_image, const char* new_image,
                      std::string& out)
{
    const std::string new_base = base_without_extension(new_image);
    // This exact name follows any new image, whatever the previous one was called, so it is tested
    // before the bases are compared.
    if (name == "file.ps") {
        out = new_base + ".ps";
        return true;
    }
    if (base_without_extension(name.c_str()) != base_without_extension(previous_image)) return false;
    size_t dot = name.find('.');
    out = new_base + (dot == std::string::npos ? std::string() : name.substr(dot));
    return true;
}

bool next_prediction_name(const char* previous_image, const char* prediction, const char* new_image,
                          std::string& out)
{
    if (!previous_image[0] || !prediction[0]) return false;
    const std::string extension = transformed(previous_image, file_extension);
    if (extension == "x" || extension == "qel") return false;
    const std::string previous_base = base_without_extension(previous_image);
    if (previous_base.empty() || previous_base != base_without_extension(prediction)) return false;
    char replaced[name_buffer_bytes];
    const std::string new_base = base_without_extension(new_image);
    if (!substitute_string(prediction, previous_base.c_str(), new_base.c_str(), replaced, sizeof replaced))
        return false;
    out = replaced;
    return true;
}

void move_beam_center(double& x, double& y, int width, int height, int angle, int flips)
{
    // The old coordinates are kept because each rotated one is computed from the other. For angle
    // -90 and height 100, (10, 20) becomes (20, 89).
    const double w = width, h = height, ox = x, oy = y;
    if (angle == -90) {
        x = oy;
        y = h - 1 - ox;
    } else if (angle == 90) {
        x = w - 1 - oy;
        y = ox;
    } else if (angle == 180 || angle == -180) {
        x = w - 1 - ox;
        y = h - 1 - oy;
    }
    // The flips mirror the already rotated coordinates, so they have to come after the rotation.
    if (flips & 1) y = h - 1 - y;
    if (flips & 2) x = w - 1 - x;
}
