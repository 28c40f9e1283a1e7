// The rules a load follows for what it shows around the image: the image
// window's title, the Save window's file name, the next prediction file and
// the beam centre under a rotation or flip. Pure: no window, no settings.
#pragma once
#include <string>

// The last component of path without its extension: "dir/lyso_001.img.gz" -> "lyso_001".
std::string base_without_extension(const char* path);

// "Qelm - PATH"; then " (FRAMES)" when more than one frame was summed; then,
// for a file of more than one slab, " (FIRST/SLABS)" for one slab shown or
// " ( [FIRST-LAST]/SLABS)" for several (first_slab 0-based, shown 1-based).
std::string image_window_title(const char* path, int frames, int slabs, int first_slab, int thickness);

// Why thickness slabs from first_slab (0-based) do not fit a stack of total
// slabs, in the readers' words ("WARNING: Bad slab value. Range is 1 - 10",
// "WARNING: Bad slab thickness. Range is 1 - 10", "WARNING: current_slab +
// slab_thickness > total_slabs"); empty when they fit. With total 0 (no stack
// known) only a first slab below 1 ("Slab must be greater than 0") or a
// thickness below 1 ("Slabs must be greater than 0") is refused.
std::string slab_range_fault(int first_slab, int thickness, int total);

// "slab 3" for one slab, "slabs 3-4" for several (first_slab 0-based, shown
// 1-based), "slab 3 with 0 slabs" for a thickness below 1.
std::string slab_span_text(int first_slab, int thickness);

// The Save window's file name once new_image follows previous_image: "file.ps"
// becomes NEW.ps; a name whose base (base_without_extension) is the previous
// image's takes the new image's base and keeps its text from its first "."
// on. true with out set when the name changes, false when it stays.
bool follow_save_name(const std::string& name, const char* previous_image, const char* new_image,
                      std::string& out);

// The prediction file that belongs to new_image when prediction belonged to
// previous_image (the two share their base): prediction with the previous
// image's base replaced by the new one's. false when there is none: no
// previous image, a previous "image" that was itself a prediction file
// (extension "x" or "qel" after any compression suffix), other or empty
// bases, or a name that would not fit a file-name buffer.
bool next_prediction_name(const char* previous_image, const char* prediction, const char* new_image,
                          std::string& out);

// Moves the beam centre (x, y), image pixels, so that it stays on the same
// pixel once the image is rotated by angle degrees (0, 90, -90, 180, -180;
// others leave it) and then flipped by flips (bit 0 mirrors y, bit 1 x).
// width, height: the image's size after the rotation.
void move_beam_center(double& x, double& y, int width, int height, int angle, int flips);
