// The load frame that every spot-file loader runs round its own reading, and
// the list's growth and nearest-spot search.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "core/display_settings.h"
#include "core/hooks.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/prediction_settings.h"
#include "core/series.h"
#include "peaks/predictions.h"
#include "peaks/state.h"

namespace {

constexpr int item_step = 1024;  // items allocated at the start of a load and added at each growth

// Frees the items and spot shape of list and gives it 1024 empty items and a
// 7 x 7 box; false when the items cannot be allocated (the list is empty).
bool reset_list(prediction_list& list)
{
    std::free(list.items);
    std::free(list.spot_shape);
    list = prediction_list{};
    list.box_width = list.box_height = 7;
    list.items = static_cast<prediction_item*>(std::calloc(item_step, sizeof(prediction_item)));
    if (!list.items) return false;
    list.capacity = item_step;
    return true;
}

}  // namespace

FILE* open_spot_file(const char* path, spot_open& how)
{
    errno = 0;
    FILE* file = open_regular_file(path);
    if (!file) {
        // open_regular_file leaves EINVAL for a file that is there but not regular.
        how = errno == EINVAL ? spot_open::refused : spot_open::failed;
        if (how == spot_open::refused) report_warning("%s: not a regular file\n", path);
        return nullptr;
    }
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || int64_t(st.st_size) > max_spot_file_bytes) {
        report_warning("%s: larger than %lld bytes\n", path, static_cast<long long>(max_spot_file_bytes));
        std::fclose(file);
        how = spot_open::refused;
        return nullptr;
    }
    how = spot_open::opened;
    return file;
}

bool movie_playing() { return movie_forward || movie_reverse; }

void erase_predictions()
{
    preds_shown = 0;
    hooks.redisplay_picture();
    if (loading_next_pred == 1) preds_shown = 1;
}

bool append_prediction(prediction_list& list, const prediction_item& item)
{
    if (list.count >= list.capacity) return false;  // an earlier growth failed
    list.items[list.count++] = item;
    if (list.count < list.capacity) return true;
    // Steps of 1024 items at first, then of half the array (still whole
    // 1024s): a file of millions of spots copies each item a bounded number
    // of times as the array moves, not once per 1024 items read.
    const size_t step = size_t(item_step) * std::max<size_t>(1, size_t(list.capacity) / (2 * item_step));
    const size_t grown = size_t(list.capacity) + step;
    void* more = grown <= size_t(INT32_MAX) ? std::realloc(list.items, grown * sizeof(prediction_item)) : nullptr;
    if (!more) {
        report_warning("not enough memory for all reflections.\n");
        return false;
    }
    list.items = static_cast<prediction_item*>(more);
    list.capacity = int32_t(grown);
    return true;
}

int run_spot_load(const char* path, prediction_list& list, int kind_code, spot_reader read, bool say_count)
{
    spot_open how;
    FILE* file = open_spot_file(path, how);
    if (how == spot_open::refused) return -1;
    if (!file) {
        const int error = errno;
        report_warning("error: can not open %s\n", path);
        report_warning("%s: %s\n", path, std::strerror(error));
        return -1;
    }
    const bool busy = !movie_playing();
    if (busy) hooks.show_busy();
    if (image_loaded && preds_shown && preds_loaded) erase_predictions();
    preds_loaded = 0;
    if (!reset_list(list)) {
        report_warning("not enough memory for reflections.\n");
        std::fclose(file);
        if (busy) hooks.clear_busy();
        return 0;
    }
    if (!read(path, file, list)) {
        std::fclose(file);
        if (busy) hooks.clear_busy();
        return list.count;
    }
    if (say_count) report_warning("%d spots.\n", list.count);
    std::fclose(file);
    if (list.count > 0) {
        if (!loading_next_pred) {
            hooks.set_show_predictions_toggle();
            preds_shown = 1;
        }
        preds_loaded = 1;
        pred_type = kind_code;
    }
    if (image_loaded && preds_shown && preds_loaded) hooks.draw_loaded_predictions();
    if (busy) hooks.clear_busy();
    return list.count;
}

int nearest_spot(const prediction_list& list, double x, double y, double* distance)
{
    int best = -1;
    double best_distance = 1000000.0;
    for (int i = 0; i < list.count; i++) {
        const double dx = double(list.items[i].x) - x, dy = double(list.items[i].y) - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best_distance) best = i, best_distance = d;
    }
    *distance = best_distance;
    return best;
}

bool make_room_for_one(prediction_list& list)
{
    if (list.items && list.count < list.capacity) return true;
    const size_t grown = size_t(list.count) + item_step;
    void* more = std::realloc(list.items, grown * sizeof(prediction_item));
    if (!more) return false;
    list.items = static_cast<prediction_item*>(more);
    list.capacity = int32_t(grown);
    return true;
}
