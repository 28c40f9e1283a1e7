// What the Load window's fields name, without the toolkit: the path made of
// the Directory and File texts, what kind of file its name says it is, and
// the load that kind asks for.
#pragma once
#include <string>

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

// The Files, Slab and Slabs values the way a load reads them: each below 1
// becomes 1 (reset set to true so the field shows "1"); slab is counted from 1.
struct load_numbers {
    int group, slab, slabs;
    bool reset_group, reset_slab, reset_slabs;
};
load_numbers settle_load_numbers(int group, int slab, int slabs);

// The slab step of next (direction +1) or previous (-1) with "+Slabs":
// true with *next_slab set when the same file is shown at another group of
// slabs; false when the step leaves the file. Sums never overflow.
bool next_slab_in_file(int current, int step, int thickness, int total, int* next_slab);

// a + b held within the range of int.
int saturating_add(int a, int b);
