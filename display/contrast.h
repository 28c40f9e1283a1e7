// Automatic contrast: contrast_min and contrast_max from a value histogram
// (binning hist_offset, hist_factor). Degenerate histograms give fixed
// values; nothing here reports an error. The value 0 and the masked value
// (-slab_thickness for summed slabs, else -1) never count towards a limit:
// their bins are zeroed while a limit is computed and restored afterwards.
#pragma once
#include <cstdint>

struct image_record;

// The value above which a fraction of the thresholded counts lies (8e-4 for
// automatic contrast and plots); a negative fraction stops at the highest bin
// whose count exceeds half the threshold.
int contrast_max_from_histogram(int32_t* hist, int nbins, double fraction);
// The value just below the foot of the background peak.
int contrast_min_from_histogram(int32_t* hist, int nbins);
// The value just past the upper flank of the background peak (older rule).
int background_edge_from_histogram(int32_t* hist, int nbins);
// Percentages of the counted pixels (bins holding 5 or more) at or below
// contrast_min and above contrast_max.
void compute_clip_percent(const int32_t* hist, int nbins, float* below, float* above);

// Sets contrast_min and contrast_max for the image just loaded (nx x ny values
// of image->Idata), keeping limits the user fixed, and shows them in the
// Control window. cap bounds the older rule's maximum; recompute = 1 forces a
// new histogram.
void auto_contrast(image_record* image, int cap, int recompute);

// Counts the region_width x region_height rectangle at (x0, y0) of an
// image_width x image_height image (copied into region, cells outside the
// image as 0) into magnify_histogram, saving its binning in plot_hist_offset
// and plot_hist_factor and making it current_histogram. Returns the number of
// bins the Line window shows, twice the bin of the region's upper contrast
// limit and at most 65536; 0 when the region is empty.
int count_magnify_histogram(const int32_t* image, int image_width, int image_height, int x0,
                            int y0, int region_width, int region_height, int32_t* region);
