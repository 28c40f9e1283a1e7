/*
 * Defines the shared prediction and peak-search state with its start values, and can put those
 * values back after releasing the memory the state owns.
 */
#include "peaks/state.h"

#include <cstdlib>

#include "core/start_values.h"

prediction_list pred_list = {};
int pred_type = 0;
int loading_next_pred = 0;
peak_record* peak_list = nullptr;
int peak_count = 0;
int peak_capacity = 0;
int ignore_ice_rings = 0;
uint16_t ice_ring_radii[ice_ring_table_size] = {};
circle_point* qelm_circle[circle_table_radii] = {};
int qelm_ncircle[circle_table_radii] = {};
peak_search_switches window_search_switches = {1, 1, 0};

namespace {
const start_snapshot starts(pred_list, pred_type, loading_next_pred, peak_list, peak_count, peak_capacity,
                            ignore_ice_rings, zero_start(ice_ring_radii), zero_start(qelm_circle),
                            zero_start(qelm_ncircle), window_search_switches);
}  // namespace

void reset_peaks_state()
{
    // Freeing comes before the restore, which overwrites these pointers; a list that was never
    // allocated is null, which free accepts.
    std::free(pred_list.items);
    std::free(pred_list.spot_shape);
    std::free(peak_list);
    starts.restore();
}
