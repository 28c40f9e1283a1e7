#include "core/series.h"

int group_size = 1;
int step_stride = 1;
int increment_slabs = 0;
int sort_by_name = 1;
int use_scandir = 0;
int info_dataset_chosen = 0;
int current_slab = 0;
int slab_thickness = 1;
int slab_sum = 1;
int movie_delay = 0;
int movie_forward = 0;
int movie_reverse = 0;

void reset_series()
{
    group_size = 1;
    step_stride = 1;
    increment_slabs = 0;
    sort_by_name = 1;
    use_scandir = 0;
    info_dataset_chosen = 0;
    current_slab = 0;
    slab_thickness = 1;
    slab_sum = 1;
    movie_delay = 0;
    movie_forward = 0;
    movie_reverse = 0;
}
