/*
 * Holds the series globals and restores their start values on request through one snapshot object.
 */
#include "core/series.h"

#include "core/start_values.h"

int group_size = 1;
int step_stride = 1;
int increment_slabs = 0;
int sort_by_name = 1;
int use_scandir = 0;
int info_dataset_chosen = 0;
int current_slab = 0;
int slab_thickness = 1;
// Sum and average agree while slab_thickness is 1.
int slab_sum = 1;
int movie_delay = 0;
int movie_forward = 0;
int movie_reverse = 0;

namespace {
// A variable left out of this list is not reset by reset_series.
const start_snapshot starts(group_size, step_stride, increment_slabs, sort_by_name, use_scandir, info_dataset_chosen,
                            current_slab, slab_thickness, slab_sum, movie_delay, movie_forward, movie_reverse);
}  // namespace

void reset_series()
{
    starts.restore();
}
