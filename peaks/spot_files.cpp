// The text spot lists: the program's ".qel" lists and DPS peak lists.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/scan_coords.h"
#include "core/text.h"
#include "peaks/number_fields.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

namespace {

constexpr int line_bytes = 256;  // longer lines are read as several


int word_count(const char* s)
{
    int n = 0;
    for (bool in_word = false; *s; s++) {
        if (!is_space(*s) && !in_word) n++;
        in_word = !is_space(*s);
    }
    return n;
}

// One ".qel" line: "x y [value]" below four words, else "x y h k l"; false
// when it gives fewer than two numbers.
bool qel_item(const char* line, prediction_item& p)
{
    p = prediction_item{};
    float f[3] = {0, 0, 0};
    int32_t hkl[3] = {0, 0, 0};
    const int n = word_count(line) < 4 ? scan_fields(line, f, 3, nullptr, 0) : scan_fields(line, f, 2, hkl, 3);
    p.x = f[0], p.y = f[1], p.value = f[2];
    p.h = hkl[0], p.k = hkl[1], p.l = hkl[2];
    return n >= 2;
}

// The lines of a spot file, as read in pieces of at most line_bytes - 1
// characters, with the number of the line each piece belongs to.
struct line_reader {
    FILE* file;
    const char* path;
    char text[line_bytes];
    int number = 0;          // 1-based line of text
    bool line_ended = true;  // the piece before ended its line
};

bool next_piece(line_reader& r)
{
    if (!std::fgets(r.text, sizeof r.text, r.file)) return false;
    if (r.line_ended) r.number++;
    r.line_ended = std::strchr(r.text, '\n') != nullptr;
    return true;
}

// A position that is not a number can be neither drawn nor measured: its line
// is refused by number and the rest of the file is read.
bool position_usable(const line_reader& r, float x, float y)
{
    if (std::isfinite(x) && std::isfinite(y)) return true;
    report_warning("%s: line %d refused: the position is not a number.\n", r.path, r.number);
    return false;
}

bool read_qel(const char* path, FILE* file, prediction_list& list, bool image_pixels)
{
    line_reader line{file, path, {}};
    while (next_piece(line)) {
        prediction_item p;
        if (!qel_item(line.text, p) || !position_usable(line, p.x, p.y)) continue;
        if (!image_pixels) {
            double x = p.x, y = p.y;
            scan_px_to_pixel(p.x, p.y, &x, &y);
            p.x = float(x);
            p.y = float(y);
        }
        if (!append_prediction(list, p)) return false;
    }
    return true;
}

bool read_qel_user_pixels(const char* path, FILE* file, prediction_list& list)
{
    return read_qel(path, file, list, false);
}
bool read_qel_image_pixels(const char* path, FILE* file, prediction_list& list)
{
    return read_qel(path, file, list, true);
}

// A DPS peak list: a header line, then "row column [h k l]" lines in image pixels.
bool read_dps(const char* path, FILE* file, prediction_list& list)
{
    line_reader line{file, path, {}};
    if (!next_piece(line)) return true;
    while (next_piece(line)) {
        prediction_item p{};
        float row_column[2] = {0, 0};
        int32_t hkl[3] = {0, 0, 0};
        if (scan_fields(line.text, row_column, 2, hkl, 3) < 2 || !position_usable(line, row_column[1], row_column[0]))
            continue;
        p.y = row_column[0], p.x = row_column[1];
        p.h = hkl[0], p.k = hkl[1], p.l = hkl[2];
        if (!append_prediction(list, p)) return false;
    }
    return true;
}

}  // namespace

int load_spot_file(const char* path, prediction_list& list, int kind, bool image_pixels)
{
    if (kind == spot_kind_genfile) return run_spot_load(path, list, 5, read_genfile, false);
    if (kind == spot_kind_dps) return run_spot_load(path, list, 2, read_dps, true);
    return run_spot_load(path, list, 1, image_pixels ? read_qel_image_pixels : read_qel_user_pixels, true);
}

int load_dps_peaks(const char* path) { return load_spot_file(path, pred_list, spot_kind_dps); }
