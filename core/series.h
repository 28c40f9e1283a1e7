// Series: frames summed per load, slabs of a multi-slab file, the stride of
// next/previous and the movie. Written from outside core only by the Load window
// (and the socket's commands for it). Flags hold 0 or 1.
#pragma once

extern int group_size;           // "-group": consecutive frames summed per load, at least 1
extern int step_stride;          // "-stride": files or slabs stepped per next/previous
extern int increment_slabs;      // 1 steps slabs rather than files
extern int sort_by_name;         // 1 sorts the file list by name
extern int use_scandir;          // "-scandir": directory listing by stat() instead of d_type
extern int info_dataset_chosen;  // 1 only while an Info-window dataset choice reloads the image
extern int current_slab;         // first slab shown, 0-based ("-slab" N gives N - 1)
extern int slab_thickness;       // "-slabs": slabs combined into one image
extern int slab_sum;             // 1 sums combined slabs, 0 averages them
extern int movie_delay;          // "-delay": pause between movie frames, microseconds
extern int movie_forward;        // 1 while a movie plays forward
extern int movie_reverse;        // 1 while a movie plays backward

// Writes the start values of every variable above.
void reset_series();
