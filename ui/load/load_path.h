// What the Load window's fields name, without the toolkit: the path made of
// the Directory and File texts, what kind of file its name says it is, the
// load that kind asks for, and what the number fields take.
#pragma once
#include <string>

#include "core/number_check.h"

// How a path is loaded, decided by its name alone.
enum class load_kind {
    parameters,  // ".param": announced, nothing loaded
    denzo,       // ".x" or ".xx": DENZO predictions
    qel,         // ".qel": a spot list
    geom,        // ".geom": a CrystFEL geometry, no longer read
    dps_peaks,   // "peaks.file": a DPS peak list
    image,       // anything else
};

// Joins the Directory and File texts (white space around each removed, blanks
// inside kept; "./" for an empty directory; a File beginning with "/" stands
// alone) and expands a leading "~". false when the path would be longer than
// 1023 characters.
bool build_load_path(const std::string& directory, const std::string& file, std::string& path);

// The kind of a path by its ending.
load_kind classify(const std::string& path);

// Loads path as its kind says: the prediction loaders, or the image loader
// for an existing regular file, else for its ".Z" form (then the prediction
// loader as second choice). -1 when nothing was loaded.
int load_path(const std::string& path);

// What the Load window's number fields take, as the socket's commands take
// them: a whole number within int; Files at least 1, Stride other than 0.
// Which slabs a stack holds is for slab_range_fault (core/load_rules.h).
number_rule files_rule();
number_rule slab_rule();
number_rule slabs_rule();
number_rule stride_rule();

// The slab step of next (direction +1) or previous (-1) with "+Slabs":
// true with *next_slab set when the same file is shown at another group of
// slabs; false when the step leaves the file. Sums never overflow.
bool next_slab_in_file(int current, int step, int thickness, int total, int* next_slab);

// a + b held within the range of int.
int saturating_add(int a, int b);
