// The prediction file dispatch: one entry for every kind of prediction file,
// and the prediction file that follows the images of a series.
#include "peaks/predictions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/file_names.h"
#include "core/hooks.h"
#include "core/load_rules.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "core/run_modes.h"
#include "core/text.h"
#include "peaks/state.h"

namespace {

// The reader chosen by the file's first word: DPS peak lists begin "DPS-PF",
// anything else (an empty file too) is taken as DENZO predictions. opened
// false when the file cannot be opened (-1).
int load_by_first_word(const char* path, bool& opened)
{
    spot_open how;
    FILE* file = open_spot_file(path, how);
    opened = file != nullptr;
    if (how == spot_open::refused) return -1;
    if (!file) {
        report_warning("error: can not open: %s\n", path);
        return -1;
    }
    char word[7] = "";
    const bool has_word = std::fscanf(file, "%6s", word) == 1;
    std::fclose(file);
    if (has_word && std::strcmp(word, "DPS-PF") == 0) return load_dps_peaks(path);
    return load_denzo_x(path, pred_list);
}

}  // namespace

int load_pred_file(const char* path)
{
    if (path != pred_filename) std::snprintf(pred_filename, sizeof pred_filename, "%s", path);
    report_warning("Loading predictions from: %s\n", path);
    int result;
    if (name_has_suffix(path, ".qel")) {
        result = load_spot_file(path, pred_list, spot_kind_qel);
    } else if (name_has_suffix(path, ".gen")) {
        result = load_spot_file(path, pred_list, spot_kind_genfile);
    } else {
        bool opened = false;
        result = load_by_first_word(path, opened);
        if (!opened) return -1;
    }
    if (result == -1) {
        report_warning("bad prediction file: %s\n", path);
    } else if (pred_list.count > 0) {
        report_warning("Read %d spots.\n", pred_list.count);
        if (!loading_next_pred) {
            hooks.set_show_predictions_toggle();
            preds_shown = 1;
        }
    }
    return result;
}

int load_pred_file_fallback(const char* path)
{
    const std::string kept = pred_filename;
    const int result = load_pred_file(path);
    if (result == -1) std::snprintf(pred_filename, sizeof pred_filename, "%s", kept.c_str());
    return result;
}

void next_pred_file(const char* previous)
{
    if (verbose)
        trace("In next_pred_file. filename: %s pred_filename: %s\n", previous, pred_filename);
    std::string next;
    if (!next_prediction_name(previous, pred_filename, image_filename, next)) return;
    std::snprintf(pred_filename, sizeof pred_filename, "%s", next.c_str());
    loading_next_pred = 1;
    load_pred_file(pred_filename);
    loading_next_pred = 0;
}
