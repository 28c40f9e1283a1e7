// Choosing the image dataset of an HDF5 file: the pixel-mask dataset while the
// mask is read, then the candidate names of hdf5_dataset_names that the header
// text lists, then the first image-shaped dataset, then the first object.
#pragma once
#include <hdf5.h>

#include <string>

#include "hdf5/header_lines.h"

// What open_image_dataset gives when the image is in a data file that is not
// there (yet): a master file written before its data. The message is printed.
constexpr hid_t image_data_awaited = -2;

// Opens the chosen dataset of file. Returns its identifier, -1 after printing
// "Qelm: can not open HDF5 dataset.", or image_data_awaited (the caller
// closes the file).
hid_t open_image_dataset(hid_t file);

// The guess from the header text.
struct image_guess {
    std::string path;          // the dataset, or link to one, to open; empty when none
    std::string awaited_link;  // instead, when the first data link does not resolve: its path
    std::string awaited_file;  // and the data file it names
};

// The first multi-dimensional, non-compound dataset of hdf5_header (or packed
// image stored as opaque bytes), or the first link line whose target in file
// is such a dataset (a master file's data links). While the file has
// external links (to its frames), calibration beside the frames (a
// flatfield, a pixel mask, anything under detectorSpecific) is never the
// guess, and an external link that does not resolve ends the guess as awaited.
image_guess guess_image_dataset(hid_t file);
