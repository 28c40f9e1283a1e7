/*
 * Joins the Directory and File texts into one path, chooses a loader from the path's ending and
 * runs it. load_path takes the joined path and switches on classify: the kinds with a telling name
 * return from the switch at once, and only an image goes on to look for the file on disk, first as
 * named and then compressed. The number rules and slab sums are separate helpers that keep no
 * state.
 */
#include "ui/load/load_path.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/file_names.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/text.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

namespace {

std::string last_component(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing regular file through the image loader.
int load_existing_image(const std::string& path)
{
    if (check_regular_file(path.c_str()) == -1) return -1;
    // Any result but -1 counts as loaded, so callers see only 0 or -1.
    return load_image(path.c_str(), main_image) == -1 ? -1 : 0;
}

}  // namespace

bool build_load_path(const std::string& directory, const std::string& file, std::string& path)
{
    std::string dir = trim_blanks(directory), name = trim_blanks(file);
    if (dir.empty())
        dir = "./";
    else if (dir.back() != '/')
        dir += '/';
    path = !name.empty() && name[0] == '/' ? name : dir + name;
    // The tilde is looked for after joining, so "~/run" as directory expands, while "~/a" as file
    // under "/data" stays "/data/~/a". Expansion can lengthen the path, so fits_name comes last.
    if (!path.empty() && path[0] == '~') expand_tilde(path);
    return fits_name(path);
}

load_kind classify(const std::string& path)
{
    if (ends_with(path, ".param")) return load_kind::parameters;
    // "a.xx" does not end in ".x", so both endings are tested.
    if (ends_with(path, ".x") || ends_with(path, ".xx")) return load_kind::denzo;
    if (ends_with(path, ".qel")) return load_kind::qel;
    if (ends_with(path, ".geom")) return load_kind::geom;
    if (last_component(path) == "peaks.file") return load_kind::dps_peaks;
    return load_kind::image;
}

int load_path(const std::string& path)
{
    const char* p = path.c_str();
    switch (classify(path)) {
    case load_kind::parameters:
        report_warning("Reading Parameter File: %s\n", p);
        return 0;
    case load_kind::denzo:
        report_warning("Reading Denzo \".x\" File: %s\n", p);
        return load_pred_file(p);
    case load_kind::qel:
        report_warning("Reading Qel \".qel\" File: %s\n", p);
        return load_spot_file(p, pred_list, spot_kind_qel);
    case load_kind::geom:
        report_warning("Reading Geom \".geom\" File: %s\n", p);
        pixelmap_filename[0] = '\0';
        report_warning("CrystFEL format no longer supported.\n");
        return -1;
    case load_kind::dps_peaks:
        report_warning("Reading DPS Peaks File: %s\n", p);
        return load_spot_file(p, pred_list, spot_kind_dps);
    case load_kind::image: break;
    }
    if (file_exists(p)) return load_existing_image(path);
    const std::string compressed = path + ".Z";
    // The two added characters can push a path that fitted over the limit, so it is measured
    // again.
    if (fits_name(compressed) && file_exists(compressed.c_str())) {
        if (check_regular_file(compressed.c_str()) == -1) return -1;
        if (load_image(compressed.c_str(), main_image) != -1) return 0;
        if (read_recognised) return -1;  // a failed image: its reader has said why
        if (load_pred_file_fallback(compressed.c_str()) != -1) return 0;
        return report_error("Unknown file type: %s", compressed.c_str());
    }
    return report_error("No such file: %s", p);
}

number_rule files_rule() { return whole_int_rule("Files", 1); }
number_rule slab_rule() { return whole_int_rule("Slab"); }
number_rule slabs_rule() { return whole_int_rule("Slabs"); }

number_rule stride_rule()
{
    number_rule rule = whole_int_rule("Stride");
    rule.nonzero = true;  // a stride of 0 would step to the same file again
    return rule;
}

bool next_slab_in_file(int current, int step, int thickness, int total, int* next_slab)
{
    // The sum is taken in long long so that it cannot overflow int. With thickness 4 and total 12,
    // a step of 4 from 4 gives 8 and passes, as 8 + 4 = 12; from 8 it gives 12 and fails, leaving
    // *next_slab unset.
    const long long next = static_cast<long long>(current) + step;
    if (next + thickness > total || next < INT_MIN) return false;
    *next_slab = int(next);
    return true;
}

int saturating_add(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    // Adding 1 to INT_MAX gives INT_MAX, not a negative number.
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}
