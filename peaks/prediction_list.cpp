// The load frame that every spot-file loader runs round its own reading.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"  // image_loaded
#include "core/settings.h"  // preds_shown, preds_loaded
#include "display/display.h"
#include "display/readout.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/image/beam_center.h"
#include "ui/load/state.h"  // movie_forward, movie_reverse
#include "ui/support/busy.h"
#include "ui/views/views.h"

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

bool movie_playing() { return movie_forward || movie_reverse; }

void draw_loaded_list()
{
    draw_predictions(-1);
    draw_beam_center(1);
    draw_pixel_readout(0, 0, 0, 0.0, -1.0);
    draw_magnify(-1000, -1000, 0, 0, 1);
}

void erase_predictions()
{
    preds_shown = 0;
    redisplay_main_image();
    if (loading_next_pred == 1) preds_shown = 1;
}

bool append_prediction(prediction_list& list, const prediction_item& item)
{
    if (list.count >= list.capacity) return false;  // an earlier growth failed
    list.items[list.count++] = item;
    if (list.count < list.capacity) return true;
    const size_t grown = size_t(list.capacity) + item_step;
    void* more = std::realloc(list.items, grown * sizeof(prediction_item));
    if (!more) {
        std::fputs("not enough memory for all reflections.\n", stderr);
        return false;
    }
    list.items = static_cast<prediction_item*>(more);
    list.capacity = int32_t(grown);
    return true;
}

int run_spot_load(const char* path, prediction_list& list, int kind_code, spot_reader read, bool say_count)
{
    FILE* file = std::fopen(path, "r");
    if (!file) {
        const int error = errno;
        std::fprintf(stderr, "error: can not open %s\n", path);
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(error));
        return -1;
    }
    const bool busy = !movie_playing();
    if (busy) show_busy();
    if (image_loaded && preds_shown && preds_loaded) erase_predictions();
    preds_loaded = 0;
    if (!reset_list(list)) {
        std::fputs("not enough memory for reflections.\n", stderr);
        std::fclose(file);
        if (busy) clear_busy();
        return 0;
    }
    if (!read(file, list)) {
        std::fclose(file);
        if (busy) clear_busy();
        return list.count;
    }
    if (say_count) std::fprintf(stderr, "%d spots.\n", list.count);
    std::fclose(file);
    if (list.count > 0) {
        if (!loading_next_pred) {
            set_show_predictions_toggle();
            preds_shown = 1;
        }
        preds_loaded = 1;
        pred_type = kind_code;
    }
    if (image_loaded && preds_shown && preds_loaded) draw_loaded_list();
    if (busy) clear_busy();
    return list.count;
}
