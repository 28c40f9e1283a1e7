/*
 * Gathers spots from either the search's records or pred_list into a list of spot_line, formats
 * that list in memory and hands the text to replace_file. Both files are built from the same list,
 * which keeps their spots and order alike. peaks.file goes first, and a failure there ends the run
 * before peaks.qel is touched.
 */
#include "peaks/peak_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "peaks/state.h"

namespace {

// One line's numbers.
struct spot_line {
    float x;      // column
    float y;      // row
    float value;  // third number of a "peaks.qel" line
};

// "%1.2f" of the float range needs at most 42 characters a number.
constexpr size_t line_room = 160;

std::string dps_text(const std::vector<spot_line>& spots)
{
    std::string text = "DPS-PF A1.0\n";
    char line[line_room];
    for (const spot_line& s : spots) {
        // Row comes before column here, the reverse of peaks.qel: x 10, y 20.5 gives "20.50
        // 10.00".
        std::snprintf(line, sizeof line, "%1.2f %1.2f\n", s.y, s.x);
        text += line;
    }
    return text;
}

std::string qel_text(const std::vector<spot_line>& spots)
{
    std::string text;
    char line[line_room];
    for (const spot_line& s : spots) {
        std::snprintf(line, sizeof line, "%1.2f %1.2f %1.2f\n", s.x, s.y, s.value);
        text += line;
    }
    return text;
}

void say_not_written(const char* name, int error)
{
    // The error number arrives as a value, so this first warning cannot change it as it could
    // errno.
    report_warning("error: can not write %s\n", name);
    report_warning("%s: %s\n", name, std::strerror(error));
}

// Replaces name with text; a failure says so, a failed creation of
// "peaks.file" from the prediction list in its own words.
bool write_one(const char* name, const std::string& text, bool from_predictions)
{
    const replace_outcome done = replace_file(name, text);
    if (done.error == 0) return true;
    if (from_predictions && !done.opened && !std::strcmp(name, "peaks.file")) {
        report_warning("error: can not open file: %s\n", name);
    } else {
        say_not_written(name, done.error);
    }
    return false;
}

bool write_both(const std::vector<spot_line>& spots, bool from_predictions)
{
    if (!write_one("peaks.file", dps_text(spots), from_predictions)) return false;
    // Without peaks_qel the right side is not evaluated, and peaks.file alone decides the result.
    return !peaks_qel || write_one("peaks.qel", qel_text(spots), from_predictions);
}

}  // namespace

bool write_peak_search_files(const peak_record* records, int n)
{
    std::vector<spot_line> spots;
    // Strictly above 0: this drops rejected records (-9999) and also spots at exactly 0, which
    // write_peaks_files keeps.
    for (int i = 0; i < n; i++)
        if (records[i].row > 0 && records[i].column > 0)
            spots.push_back({records[i].column, records[i].row, records[i].isigma});
    return write_both(spots, false);
}

void write_peaks_files()
{
    std::vector<spot_line> spots;
    for (int i = 0; i < pred_list.count; i++) {
        const prediction_item& p = pred_list.items[i];
        if (p.x >= 0 && p.y >= 0) spots.push_back({p.x, p.y, p.value});
    }
    write_both(spots, true);
}
