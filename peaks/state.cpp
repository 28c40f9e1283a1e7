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

void reset_peaks_state()
{
    std::free(pred_list.items);
    std::free(pred_list.spot_shape);
    reset_value(pred_list);
    pred_type = 0;
    loading_next_pred = 0;
    std::free(peak_list);
    peak_list = nullptr;
    peak_count = 0;
    peak_capacity = 0;
    ignore_ice_rings = 0;
    reset_value(ice_ring_radii);
    reset_value(qelm_circle);
    reset_value(qelm_ncircle);
    window_search_switches = {1, 1, 0};
}
